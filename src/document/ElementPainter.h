#pragma once
// What a document asks of whoever shows it while it changes: the drawing of a new element
// for an adder's draw flag, and of an element that undo or redo takes away or brings back.
// The view installs itself (TDocument::Painter, render/DocView.h); a document without one
// draws nothing and every new element counts as not shown, as does every call a painter
// does not take over here. Colours are colour-table
// indices; coordinates world millimetres.
#include <cstdint>
#include <string>

class TElementPainter {
 public:
  virtual void SetDrawPen(int32_t color, int32_t lineType, int32_t width) {}
  virtual bool DrawWorldPoint(double x, double y) { return false; }
  virtual bool DrawWorldLine(double x1, double y1, double x2, double y2) { return false; }
  virtual bool DrawWorldArc(double cx, double cy, double r, double start, double end) { return false; }
  virtual bool DrawWorldEllipse(double cx, double cy, double rotation, double major, double minor, double start,
                                double end) { return false; }
  virtual bool DrawCurveElement(int32_t block, int32_t count, bool closed) { return false; }
  virtual bool DrawHatchElement(int32_t list) { return false; }
  // font "" means the settings' font.
  virtual bool DrawTextElement(double x, double y, double angle, double height, const std::string& text,
                               const std::string& font, bool slant) { return false; }
  virtual bool DrawMultiTextElement(double x, double y, double angle, double height, const std::string& text,
                                    const std::string& font, int32_t longest, int32_t lines, int32_t align,
                                    bool slant) { return false; }
  virtual bool DrawImageElement(double x1, double y1, double x2, double y2, int32_t pixelWidth,
                                int32_t pixelHeight, const std::string& path) { return false; }
  // Empties the display list and fills it with the symbol file's primitives (flag 0 here).
  virtual void SymbolToDisplayList(double x, double y, double angle, double scale, const std::string& file,
                                   int32_t flag) {}
  // Empties the display list (the annotation adders do so before exploding an element).
  virtual void ClearDisplayList() {}
  // Explodes annotation element `index` (kinds 16 to 49) into the display list.
  virtual void AnnotationToDisplayList(int32_t index) {}
  // Draws the display list; true when anything showed.
  virtual bool DrawDisplayList() { return false; }
  // Undo and redo: element `index` in colour index `color` (17, the background, erases it).
  virtual void UndoDrawElement(int32_t index, int32_t color) {}

 protected:
  ~TElementPainter() = default;
};
