#pragma once
// The view layer of a document window: the view transform, the window's canvas, the
// display list and the drawing of elements. A view shows one document (Doc), which it does
// not own; it installs itself as the document's painter, so that the adders' draw flag and
// undo draw on it. The document window TMDIChild is both a TDocument and its TDocView.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/Document.h"
#include "platform/Canvas.h"
#include "render/DisplayList.h"
#include "render/ViewOptions.h"

class TDocView : public TElementPainter {
 public:
  explicit TDocView(TDocument& doc);
  virtual ~TDocView();
  TDocView(const TDocView&) = delete;
  TDocView& operator=(const TDocView&) = delete;

  // The document shown.
  TDocument& Doc;

  // ---------------------------------------------------------------- view transform and zoom
  // (render/ViewTransform.cpp, render/ViewHistory.cpp) World millimetres (y up) map onto
  // client pixels (y down): pixel = world x Zoom x PixelsPerMm + (centre + pan).
  static constexpr double PixelsPerMm = 3.571428571428571;  // a screen pixel counts as 0.28 mm
  static constexpr double kMinZoom = 0.00001;
  static constexpr double kMaxZoom = 10000.0;
  int32_t PanX = 0, PanY = 0;        // pan offset in pixels, added to the window centre
  int32_t CentreX = 0, CentreY = 0;  // half the client width and height
  double Zoom = 1.0;
  double GridStep = 10.0;            // grid spacing in mm; 0 or less (or not a number): no grid
  double ClipLeft = 0.0, ClipTop = 0.0, ClipRight = 0.0, ClipBottom = 0.0;  // pixels
  int32_t ClientWidth = 0, ClientHeight = 0;  // the client area in pixels
  // Takes a client area of the given size: clip rectangle one pixel in from the left and the
  // right and bottom edges, centre at half the size (as a resized window has it).
  void SizeClientArea(int32_t clientWidth, int32_t clientHeight);
  // Dimension metrics (SetDimMetrics): annotation sizes in mm for the page being drawn.
  double MetricArrowLen = 0.0, MetricArrowHalfWidth = 0.0, MetricDotRadius = 0.0, MetricOutLen = 0.0,
         MetricOverLen = 0.0, MetricSpace = 0.0, MetricTextShift = 0.0, MetricCharHalf = 0.0,
         MetricCharSize = 0.0, MetricTolCharSize = 0.0;
  // View history: the views shown before pans and zooms, 32 back and 32 forward.
  struct tgView {
    int32_t PanX, PanY;
    double Zoom;
  };
  static constexpr int kViewHistorySize = 32;
  tgView ViewBack[kViewHistorySize]{};
  int32_t ViewBackCount = 0;
  tgView ViewForward[kViewHistorySize]{};
  int32_t ViewForwardCount = 0;
  std::string ScaleText;  // what ShowScale last put on the main window's ScaleButton
  // Shows the scale text on the main window (installed by the window; empty: not shown).
  std::function<void(const std::string& text)> ScaleShown;

  // Pixels are doubles moved 0.5 away from zero, so that truncation rounds half away.
  void WorldToScreen(double x, double y, double& px, double& py) const;
  void WorldToScreenExact(double x, double y, double& px, double& py) const;
  void ScreenToWorld(int32_t px, int32_t py, double& x, double& y) const;
  void ScreenToWorldOnGrid(int32_t px, int32_t py, double& x, double& y) const;
  // The world point under the mouse cursor; false (and the window centre) without a window.
  bool CursorToWorld(double& x, double& y) const;
  // Out-code against the clip rectangle: 1 left, 2 right, 4 above, 8 below; 0 inside.
  uint8_t ClipOutCode(double px, double py) const;
  // Clips a pixel segment to the clip rectangle; the ends may come back exchanged.
  bool ClipSegment(double& x1, double& y1, double& x2, double& y2) const;
  void ClipRectToWorld(double& x1, double& y1, double& x2, double& y2) const;
  // Zoom about the window centre; refuses (with a beep) what lies outside kMinZoom..kMaxZoom.
  bool SetZoom(double z);
  void BringPointIntoView(double x, double y);
  void FitViewToPaper();
  // What FitViewToPaper shows: the current page's paper widened to every visible element on
  // that page that has a finite extent point (xmin, ymin, xmax, ymax). False without a
  // current page.
  bool PaperFitBox(double box[4]) const;
  // The elements one thread measures at a time for PaperFitBox; a drawing of more than one
  // such run is measured by helper threads as well.
  int32_t FitRunElements = 65536;
  void SetDimMetrics(double k);
  void PushViewHistory();
  void ViewUndo();
  void ViewRedo();
  // Shows "S <zoom>" on the main window's ScaleButton (through ScaleShown).
  void ShowScale();
  // What the view asks of its window, set by the window's widget (empty without one): the
  // mouse cursor in client pixels, and a repaint of the window on the screen.
  std::function<bool(int32_t& x, int32_t& y)> CursorClientPos;
  std::function<void()> RequestRepaint;
  // The full redraw of the window (installed by the element drawing); RedrawView calls it, or
  // without one clears the window to the background colour.
  std::function<void(bool direct)> RedrawHook;
  void RedrawView(bool direct);

  // ---------------------------------------------------------------- canvas, pens and primitives
  // (render/Pens.cpp, render/Primitives.cpp) Every drawing routine draws on DrawCanvas with
  // the current pen; it is the window's own canvas or an off-screen one, never null.
  platform::Canvas NoCanvas;  // draws nothing: the canvas of a window without a surface
  platform::Canvas* DrawCanvas = &NoCanvas;
  platform::Canvas* WindowCanvas = &NoCanvas;
  // Makes a canvas the window's own (and the one drawn on); null gives a canvas that draws
  // nothing.
  void SetWindowCanvas(platform::Canvas* canvas);
  int32_t PenColour = 0;    // colour index 0..28
  int32_t PenLineType = 0;  // 0..5 (construction lines are drawn solid)
  int32_t PenWidth = 1;     // pixels
  int32_t DashPhase = 0;    // pixel steps taken in the dash pattern
  bool DashPenDown = false;
  // The dash walk's pen position (whole pixels, kept in doubles so that far points never
  // pass through a 32-bit integer) and where it last put the canvas pen.
  double PatternX = 0.0, PatternY = 0.0;
  platform::DevPoint PatternCanvasPos{};
  double PolylineLastX = 0.0, PolylineLastY = 0.0;  // previous vertex of PolylineStep

  void SetDrawPen(int32_t colour, int32_t lineType, int32_t width) override;
  // The pen SetDrawPen makes of an element's colour, line type and width: {PenColour,
  // PenLineType, PenWidth} as it leaves them.
  struct TPenValues {
    int32_t Colour = 0, LineType = 0, Width = 1;
  };
  TPenValues PenFor(int32_t colour, int32_t lineType, int32_t width) const;
  void PatternMoveTo(double x, double y);
  void PatternLineTo(double x, double y);
  bool PolylineStep(double x, double y, bool start);
  // PatternMoveTo to the first point and PatternLineTo to each further one; the same drawing,
  // made in one canvas call where the pen allows (thin lines near the window).
  void PatternRun(const tgDPoint* pts, size_t count);
  // PolylineStep with the start flag to the first point and without it to each further one;
  // true when any step drew. The same drawing, in one canvas call where every point is inside
  // the window and the pen allows.
  bool PolylineRun(const tgDPoint* pts, size_t count);
  bool DrawPixelLine(double x1, double y1, double x2, double y2);
  // An element smaller than a pixel on the screen: one pixel of the pen at (x, y) in pixels
  // (a dot of its width for a wider pen), as a circle below a pixel's radius has always been
  // drawn; false when that pixel is outside the clip rectangle.
  bool DrawPixelDot(double x, double y);
  bool DrawWorldPoint(double x, double y) override;
  bool DrawWorldLine(double x1, double y1, double x2, double y2) override;
  void DrawWorldRectangle(double x1, double y1, double x2, double y2);
  bool DrawWorldArc(double cx, double cy, double r, double a0, double a1) override;
  // DrawWorldArc of a whole turn (from 0 to 2 pi), its ends' sines and cosines known.
  bool DrawWorldCircle(double cx, double cy, double r);
  // DrawWorldArc with the sines and cosines of its ends given (s0, c0, s1, c1: those of a0 and
  // a1, which must then span one turn at most), or computed (null).
  bool DrawArcWithEnds(double cx, double cy, double r, double a0, double a1, const double* ends);
  bool DrawWorldEllipse(double cx, double cy, double axisAngle, double major, double minor, double a0,
                        double a1) override;
  bool DrawCurveElement(int32_t block, int32_t count, bool closed) override;
  bool DrawHatchElement(int32_t list) override;
  void DrawSquareMarker(double x, double y);
  void DrawSnapMarker(double x, double y);
  void DrawEnteredPointMarker(double x, double y);
  void DrawWorldDot(double x, double y, int32_t colour);

  // ---------------------------------------------------------------- text, display list and redraw
  // (render/TextDraw.cpp, render/DisplayListDraw.cpp, render/Redraw.cpp; the layout rules in
  // render/TextDraw.h, the list in render/DisplayList.h)
  //
  // Texts. Heights are millimetres multiplied by the current page's dimension scale; the
  // anchor is the bottom-left corner of the first character cell. The font colour is the
  // current pen's; with PenColour 17 the text's cells are painted in the background colour
  // (erasing it). Too small (under 4 pixels), too large (over 1000) or drawn in not-XOR mode
  // (rubber bands), a text is shown as its outline box. True when something was drawn.
  // The dimension scale of the current page (1 without a page, or for a scale that is not a
  // positive number).
  double PageDimScale() const;
  // A label `pixelHeight` pixels high, 3 pixels right of and above the point, in a colour index.
  void DrawWorldLabel(double x, double y, int32_t pixelHeight, int32_t colour, const std::string& text);
  // A one-line text in the settings' font.
  bool DrawWorldText(double x, double y, double angle, double height, const std::string& text, bool italic);
  bool DrawTextElement(double x, double y, double angle, double height, const std::string& text,
                       const std::string& font, bool slant) override;
  // Horizontal whatever the angle; (x, y) is the top-left corner; `longest` the byte length of
  // the longest line, `lines` the line count, align 0 left, 1 centre, 2 right.
  bool DrawMultiTextElement(double x, double y, double angle, double height, const std::string& text,
                            const std::string& font, int32_t longest, int32_t lines, int32_t align,
                            bool slant) override;
  // An image element: its picture file stretched into the rectangle between the corners and
  // framed in the current pen (render/ImageDraw.cpp). Erasing (PenColour 17) fills the
  // rectangle with the background; in not-XOR mode only the frame is drawn; a picture that
  // cannot be read shows its path in red. False when it lies beyond the window, when erased,
  // and for a file that is neither a bitmap nor a JPEG picture.
  bool DrawImageElement(double x1, double y1, double x2, double y2, int32_t pixelWidth, int32_t pixelHeight,
                        const std::string& path) override;

  // The display list of the window (see render/DisplayList.h).
  TDisplayList DisplayList;
  int32_t DisplayCount() const { return DisplayList.Count(); }
  void ClearDisplayList() override;
  // Appends an entry with the current pen (PenColour, PenLineType, PenWidth).
  void AddToDisplayList(int32_t kind, double c0, double c1, double c2, double c3, double c4, double c5, double c6,
                        double c7, const std::string& text = {}, uint8_t textAttr = 0);
  // The same with a pen of the caller's, the view's left as it is.
  void AddToDisplayListWithPen(int32_t colour, int32_t lineType, int32_t width, int32_t kind, double c0, double c1,
                               double c2, double c3, double c4, const std::string& text = {}, uint8_t textAttr = 0,
                               double c5 = 0, double c6 = 0, double c7 = 0);
  // The list the explosions below (and ClearDisplayList, AddToDisplayList) fill on this
  // thread: DisplayList, or the list of a TDisplayListTarget living on this thread.
  TDisplayList& ExplosionList();
  // The pen the explosions below take as the current one on this thread: the view's, or the
  // one a TExplosionPen living on this thread gives.
  TPenValues ExplosionPen() const;
  // Inside a TExplosionPen: marks it WouldDraw and answers true (the symbol explosion then
  // draws nothing); elsewhere false.
  static bool SymbolDrawnAtOnceHere();
  // Draws every entry with its own pen; true when any was visible. An entry of an unknown
  // kind, and a text entry without text, draws nothing.
  bool DrawDisplayList() override;
  // The same for entries [begin, end) of another list (the display list is left as it is).
  bool DrawDisplayEntries(const tgDrawBuf* begin, const tgDrawBuf* end);
  // Empties the list and explodes annotation element `index` into it with its kind's drawer
  // (none yet for a kind whose drawer is not built: the list stays empty).
  void AnnotationToDisplayList(int32_t index) override;
  // Empties the list and explodes a placed symbol into it from its file (render/SymbolDraw.cpp);
  // flag 1 keeps the current colour on every part (the symbol rubber bands). The parts' pens
  // go into the list only: the view's pen is read, never changed.
  //
  // Both explosions read the view (its dimension metrics, its document's elements, strings
  // and current page, its pen) and the settings, and write only the list they fill (symbol
  // files are found through caches that several threads may ask at once): several threads
  // may explode elements of one view at the same time, each into a list of its own (a
  // TDisplayListTarget), while no one changes the view, its document or the settings.
  void SymbolToDisplayList(double x, double y, double angle, double scale, const std::string& file,
                           int32_t flag) override;

  // Full redraw and single elements (render/Redraw.cpp).
  // The off-screen picture of off-screen redraws and how to show it on the window: when both
  // are set, RedrawAll(false) draws on OffscreenCanvas and then calls CopyOffscreen with the
  // client size; otherwise it draws on the window canvas, whose picture the widget shows only
  // once the redraw is over, so no half-drawn state is seen either way.
  platform::Canvas* OffscreenCanvas = nullptr;
  std::function<void(int32_t width, int32_t height)> CopyOffscreen;
  // direct: draw on the window canvas; otherwise off-screen (above). Installed as RedrawHook.
  void RedrawAll(bool direct);
  // A document of at least this many elements is redrawn through its canvas's BandedFront
  // (painted by several threads) where the canvas offers one; below it threads do not pay.
  int32_t BandedRedrawMinElements = 20000;
  // What the redraw shows besides the drawing: the owner of the window sets these values
  // (RefreshViewOptions, called at the start of every full redraw and print).
  TViewOptions Options;
  virtual void RefreshViewOptions() {}
  // What a window that takes input adds to a redraw: the pan cursor (no hourglass while
  // panning), the element held under the mouse (drawn last, by the hover), the local
  // origin, the overlays drawn before the picture is shown, and what is drawn on the shown
  // picture after it (the rubber band, the crosshair). Nothing for a plain view.
  virtual bool PanCursorShown() const { return false; }
  virtual int32_t HeldElementIndex() const { return -1; }
  virtual bool LocalOriginShown() const { return false; }
  virtual tgDPoint LocalOriginPoint() const { return {0.0, 0.0}; }
  virtual void DrawRedrawOverlays() {}
  virtual void AfterRedraw() {}
  // Draws element i in colour index `colour` whatever its page, layer or state: its own colour
  // shows it, 17 erases it, 21 and the other role colours highlight it; a selected element
  // is drawn in 20 unless the colour is 17 or 21. highlight: line type 0 and a pen one pixel
  // wider than the element's, in `colour`.
  void DrawElement(int32_t index, int32_t colour, bool highlight);
  void UndoDrawElement(int32_t index, int32_t color) override;
  // Erases element i (drawn in the background colour 17) and draws again, clipped to the
  // pixels it covered, whatever it uncovered there: the grid, the title frame and every other
  // shown element that crosses its box, in the order and colours of a full redraw. Undo,
  // redo and every command that removes or moves an element erase through this.
  void EraseElement(int32_t index);
  // Draws again, clipped to the screen rectangle [x0, x1) x [y0, y1), what a full redraw
  // shows there, leaving out element `skip` (-1: none).
  void RepaintRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t skip);
  // Whether a full redraw draws element i in `pass` (0 the pages and layers behind, 1 the
  // current layer) and in which colour index.
  bool RedrawColour(int32_t i, int pass, int32_t held, const TViewOptions& options, int32_t& colour) const;
  // Sets the pen for element i of a full redraw or a repaint, and the brush to the background
  // colour that such a redraw starts every element with (filled arrow heads and dots leave
  // their colour in the brush; a curve's pass-point marks are filled with it).
  void SetRedrawPen(int32_t i, int32_t colour);
  // The grid points (GridStep) within the clip rectangle; none closer than 3 pixels.
  void DrawViewGrid();
  // The local-origin mark at the window's LocalOrigin: drawn (true) or erased (false).
  void DrawOriginMark(bool show);
  // "G" and the current work-offset number at a world point (colour 12 shown, 17 erased).
  void DrawWorkOffsetLabel(double x, double y, bool show);
  // The current work-offset number, program-wide (54..59; the CAM side's G54..G59 buttons).
  static int32_t WorkOffsetNumber;
  // Draws element i with the current pen by its kind and answers whether anything showed;
  // `unknown` tells a kind that has no drawing (nothing is drawn for it).
  bool DrawElementByKind(int32_t index, bool& unknown);
  // Whether DrawElementByKind would draw element i with nothing shown and nothing changed,
  // whatever the pen: no canvas call, and the pen position, the pattern walk and the display
  // list left as they were (points, lines, circles, arcs, ellipses below a pixel, hatches and
  // texts wholly beyond one edge of the clip rectangle, or with nothing to draw). False where
  // that is not told cheaply, and for the other kinds. The full redraw passes such elements
  // over without setting their pens (render::ShapeShortcuts).
  bool ElementBeyondEdge(int32_t index) const;
  // String i of the document's pool, or an empty one for an index outside it (a damaged file).
  const std::string& PooledString(int32_t i) const;
  // The parts of ElementBeyondEdge that the text routines share (render/TextDraw.cpp): true
  // when the routine would return at once, drawing nothing.
  bool OneLineTextBeyondEdge(double x, double y, double angle, double height, size_t bytes) const;
  bool MultiTextBeyondEdge(double x, double y, double height, int32_t longest, int32_t lines, size_t bytes) const;
  // Set once an element of a kind without drawing has been reported: the report comes once
  // per document, not for every such element on every redraw.
  bool UnknownKindReported = false;

 private:
  bool InstallRedrawHook();
  bool redrawHookInstalled_ = InstallRedrawHook();  // RedrawAll becomes RedrawHook

 public:

  // ---------------------------------------------------------------- title frame and printing
  // (render/TitleFrameDraw.cpp; the file reader render/TitleFrame.h; printing render/Print*.h)
  // Draws the current page's paper outline (setting ShowPaperSize, dotted) and its title
  // frame, read afresh from its *.WK8 file in the title-frame folder, in colour index
  // `colour`, and refills FramePoints with the frame's point records placed on the drawing.
  // A missing or foreign file draws no frame and shows nothing.
  void DrawTitleFrame(int32_t colour);
};

// While one lives, the display-list work of every view on the thread that made it
// (ClearDisplayList, AddToDisplayList, and so the explosions of symbols and annotations)
// goes to `list` instead of the view's DisplayList. Scopes nest; each puts back the target
// it found.
class TDisplayListTarget {
 public:
  explicit TDisplayListTarget(TDisplayList& list);
  ~TDisplayListTarget();
  TDisplayListTarget(const TDisplayListTarget&) = delete;
  TDisplayListTarget& operator=(const TDisplayListTarget&) = delete;

 private:
  TDisplayList* previous_;
};

// While one lives, the explosions on the thread that made it take `pen` as the view's current
// pen (a helper thread exploding elements ahead of the redraw, for the pen each will be drawn
// with), and a symbol whose file is no symbol file, which would draw its path on the canvas
// at once, adds nothing and sets WouldDraw instead. Scopes nest; each puts back what it found.
class TExplosionPen {
 public:
  explicit TExplosionPen(const TDocView::TPenValues& pen);
  ~TExplosionPen();
  TExplosionPen(const TExplosionPen&) = delete;
  TExplosionPen& operator=(const TExplosionPen&) = delete;
  const TDocView::TPenValues Pen;
  bool WouldDraw = false;

 private:
  TExplosionPen* previous_;
};

// The transform and the out-code are asked for every point drawn: they are defined here, where
// every drawer sees them whole.
inline void TDocView::WorldToScreenExact(double x, double y, double& px, double& py) const {
  // The centre plus the pan, added as integers first (in 64 bits: a pan pushed to the limit
  // of 32 bits does not wrap).
  const double s = Zoom * PixelsPerMm;
  px = x * s + double(int64_t(CentreX) + int64_t(PanX));
  py = -y * s + double(int64_t(CentreY) + int64_t(PanY));
}

inline void TDocView::WorldToScreen(double x, double y, double& px, double& py) const {
  WorldToScreenExact(x, y, px, py);
  px = px >= 0 ? px + 0.5 : px - 0.5;
  py = py >= 0 ? py + 0.5 : py - 0.5;
}

inline uint8_t TDocView::ClipOutCode(double px, double py) const {
  // A coordinate that is not a number lies nowhere: outside on both axes.
  if (std::isnan(px) || std::isnan(py)) return 1 | 4;
  uint8_t c = 0;
  if (px < ClipLeft)
    c |= 1;
  else if (px > ClipRight)
    c |= 2;
  if (py < ClipTop) c |= 4;
  if (py > ClipBottom) c |= 8;
  return c;
}
