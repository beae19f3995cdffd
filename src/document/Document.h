#pragma once
// The drawing document: every element of every page, the pages with their layers, the
// string pool, the curve and hatch blocks, the undo and redo logs and the header.
//
// The program's document window owns exactly one document and every command works on the
// window it is given, so the window class TMDIChild (docwindow/MDIChild.h) derives from
// this class through the view layer (render/DocView.h): TDocument <- TDocView <- TMDIChild.
// Methods declared here are the document window's own methods; they are written as members
// of TDocument so that the document is built, changed and tested without any view.
#include <cstdint>
#include <string>
#include <vector>

#include "document/Records.h"

class TDocument {
 public:
  TDocument();
  virtual ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  // ---------------------------------------------------------------- element store
  std::vector<tgDrawBase> Elements;  // its size is the capacity; the first ElementCount are in use
  int32_t ElementCount = 0;
  std::vector<tgPage> Pages;
  std::vector<tgP100> CurveBlocks;
  std::vector<tgP2Array> HatchLists;
  std::vector<std::string> StringPool;  // its size is the capacity
  int32_t StringCount = 0;
  tgDocHeader DocHeader{};
  std::vector<tgDPoint> FramePoints;
  int32_t GroupCount = 0;
  int32_t CurrentPage = 0;
  int32_t CurrentLayer = 0;
  uint8_t Modified = 0;

  // ---------------------------------------------------------------- undo and redo logs
  std::vector<tgUndo> UndoList;  // its size is the capacity
  int32_t UndoCount = 0;
  int32_t UndoStep = 0;
  std::vector<tgUndo> RedoList;
  int32_t RedoCount = 0;
  int32_t RedoStep = 0;

  // ---------------------------------------------------------------- element store operations
  // (declarations follow in this block)

  // ---------------------------------------------------------------- adders

  // ---------------------------------------------------------------- undo and redo

  // ---------------------------------------------------------------- pages and layers

  // ---------------------------------------------------------------- hooks for the upper layers
  // The page and layer operations and the undo refresh the main window's grids and redraw
  // through these; the document alone does nothing.
  virtual void RefreshPageGrid() {}
  virtual void RefreshLayerGrid() {}
  virtual void ShowPageProperties() {}
};
