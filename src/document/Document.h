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
  // Operation codes of a tgUndo record. A step is one record of code 0, 1 or 2, or any
  // number of records that all carry the same code 10, 11 or 12.
  enum : uint8_t {
    kUndoAdded = 0,
    kUndoDeleted = 1,
    kUndoChanged = 2,  // the image holds the state before the change
    kUndoAddedMany = 10,
    kUndoDeletedMany = 11,
    kUndoChangedMany = 12,
  };
  // Both logs grow by this many records at a time.
  static constexpr int32_t kUndoGrowth = 1000;

  // Empties both logs and zeroes their step numbers and counts.
  void ResetUndo();
  // Records the element's current record under the running step. False (no record) for an
  // index outside the element store, so an adder's -1 can be passed straight in.
  bool RecordUndo(uint8_t op, int32_t index);
  // As RecordUndo, with the image supplied by the caller (kept before the element changed).
  bool RecordUndoFromCopy(uint8_t op, int32_t index, const tgDrawBase& image);
  // RecordUndo on the redo log.
  bool RecordRedo(uint8_t op, int32_t index);
  // Ends the running step; the document counts as changed. The redo log stays as it is.
  void CloseUndoStep();
  // Takes back the last closed step; beeps when there is none.
  void Undo();
  // Re-applies the last undone step; beeps when there is none.
  void Redo();

  // What undo and redo need from the upper layers; the document alone does nothing.
  // Draws element `index` in colour index `color` (17, the background, erases it).
  virtual void UndoDrawElement(int32_t index, int32_t color) {}
  // Restarts the running command (dispatcher event -1) after the elements changed under it.
  virtual void UndoRestartCommand() {}

  // ---------------------------------------------------------------- pages and layers
  // Pages and layers are identified by position, so every structural change renumbers the
  // Page and Layer fields of the elements. None of these records undo or redraws; the
  // callers reset the undo logs, refresh the grids and redraw. A page or layer number out
  // of range (negative ones included) shows its message and changes nothing.

  // Appends a page ("Page<n>" when the name is empty) with the defaults of the settings and
  // one layer "Layer0"; CurrentLayer becomes 0. Returns the new page's index.
  int32_t AddPage(const std::string& name);
  // Deletes page n (the current page) and its elements; the page after it, or the new last
  // page, becomes current.
  bool DeletePage(int32_t n);
  // Moves page `from` to position `to`, which becomes current with layer 0.
  void MovePage(int32_t from, int32_t to);
  // Appends a copy of page n with copies of its live elements; -1 for a bad index.
  int32_t CopyPage(int32_t n);
  // Appends a layer ("Layer<n>" when the name is empty) to the current page; returns its index.
  int32_t AddLayer(const std::string& name);
  // Deletes layer n (the current layer) of the current page and its elements.
  bool DeleteLayer(int32_t n);
  // Deletes every layer after layer 0 of the current page without live elements; layer 0
  // becomes current. Resets the undo logs when it deleted any.
  void DeleteEmptyLayers();
  // Moves layer `from` of the current page to position `to`, which becomes current.
  void MoveLayer(int32_t from, int32_t to);
  // Adds a copy of the current layer (its name + "1") with copies of its live elements and
  // makes it current.
  void CopyLayer();
  // Sets Visible of page n; returns the page, or null for a bad index.
  tgPage* SetPageVisible(int32_t n, uint8_t value);
  int32_t PageCount() const;
  // Sets Visible of layer n of the current page; returns the layer, or null for a bad index.
  tgLayer* SetLayerVisible(int32_t n, uint8_t value);
  // Number of layers of the current page.
  int32_t LayerCount() const;
  // Deletes live elements whose page or layer does not exist, with one warning.
  void PurgeOutOfRangeElements();
  // ---------------------------------------------------------------- hooks for the upper layers
  // The page and layer operations and the undo refresh the main window's grids and redraw
  // through these; the document alone does nothing.
  virtual void RefreshPageGrid() {}
  virtual void RefreshLayerGrid() {}
  virtual void ShowPageProperties() {}
};
