#pragma once
// TCADPanel: the preview panel. It owns a small drawing (the store of TPanelStore), paints it
// scaled into its client area through the canvas interface, and lets the user look at it:
// panning with the middle button, zooming about the cursor with the wheel, the cursor's world
// coordinates as its hint, and fitting the whole drawing (AutoScale). It has no editing.
//
// This class is the panel's state and logic without any window: the Qt widget
// (exchange/qt/CADPanelWidget.h) attaches its image's canvas, passes its size and mouse on,
// and shows the picture. Headless users (the main window's conversion buffer, the settings'
// 24 x 24 symbol icons, tests) attach any canvas of the right size, call SetSize, and read the
// picture after AutoScale or Paint.
//
// View: at Scale 1 one world millimetre is 1/0.28 pixels; world (x, y) lies at
// (x k + cx + offX, -y k + cy + offY) with k = Scale / 0.28, rounded half away from zero.
// Everything painted is clipped to the clip rectangle in doubles before it reaches the
// canvas, so coordinates of any size paint in bounded time.
#include <cstdint>
#include <memory>
#include <string>

#include "document/ElementSink.h"
#include "exchange/PanelStore.h"
#include "platform/Canvas.h"

struct TDxfReadInfo;
class TStrokeCollection;
namespace truetype {
class TOutlineFont;
}

// The font of the stroke text: a face name (CP932; a family fontconfig resolves, or a font
// file's path) and a size in points, which the strokes do not use (they are always taken at
// 1024 points).
struct TPanelFont {
  std::string Name = "Arial";
  int32_t Size = 28;
};

class TCADPanel : public TPanelStore {
 public:
  TCADPanel();

  // ------------------------------------------------------------------ properties
  bool MouseAction = true;               // panning, wheel zoom and hint; off: every resize refits
  bool ShowGrid = true;
  platform::Colour GridColor = 0xC0C0C0;  // silver
  platform::Colour Color = 0xF0F0F0;      // background (the face colour of panels)
  int32_t BevelWidth = 1;
  double Scale = 1.0;
  int32_t DimRound = 2;  // kept for callers; the panel's drawing does not use it
  std::string TitlePath, SymbolPath;
  float Version = 2.07f;
  double DimScale() const { return dimScale_; }
  // Sets the size factor of the annotation drawing and the sizes derived from it.
  void SetDimScale(double scale);

  // ------------------------------------------------------------------ stroke text
  // (exchange/CADPanelTrueType.cpp) The setters ignore values outside their ranges: Precision
  // 1..10, the others 50..150 (percent).
  const TPanelFont& TTFont() const { return ttFont_; }
  void SetTTFont(const TPanelFont& font);
  int32_t Precision() const { return precision_; }
  void SetPrecision(int32_t v);
  int32_t TTInterval() const { return ttInterval_; }
  void SetTTInterval(int32_t v);
  int32_t TTXfac() const { return ttXfac_; }
  void SetTTXfac(int32_t v);
  int32_t TTYfac() const { return ttYfac_; }
  void SetTTYfac(int32_t v);
  // The strokes of one character (a 16-bit code unit) in TTFont, or null: no font, or no
  // outline (a space).
  std::unique_ptr<TStrokeCollection> GlyphStrokes(uint16_t ch);
  // Adds the text's strokes as lines (line type 0, width 1, colour 0, layer "0"), one glyph
  // unit 0.1 mm at 100 %, each character placed by its ink width times TTInterval and TTXfac.
  // A character without an outline keeps its advance width; a font without outlines ends
  // the text. Nothing is cleared first.
  void AddTrueTypeText(const std::u16string& text);
  // How far the pen moves after a glyph whose ink (or advance) is `width` device units wide.
  double TrueTypePitch(double width) const;

  // ------------------------------------------------------------------ surface and size
  // The canvas painted on (not owned); null paints nowhere.
  void AttachCanvas(platform::Canvas* canvas) { canvas_ = canvas; }
  platform::Canvas* GetCanvas() { return canvas_ ? canvas_ : &none_; }
  // The client size changed: clip rectangle and centre follow; without MouseAction the drawing
  // is refitted (not painted).
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // ------------------------------------------------------------------ view
  // A zoom factor outside 0.00001..10000 is refused with a beep in Report (false); otherwise the world
  // point under the centre stays there.
  bool SetViewScale(double scale);
  void WorldToScreen(double x, double y, int32_t& sx, int32_t& sy) const;
  void ScreenToWorld(int32_t sx, int32_t sy, double& x, double& y) const;
  int32_t OffsetX() const { return offX_; }
  int32_t OffsetY() const { return offY_; }
  int32_t CentreX() const { return cx_; }
  int32_t CentreY() const { return cy_; }
  // Fits the drawing into the clip rectangle (nothing for an empty store).
  void FitExtents();
  // FitExtents and Paint, so the picture is ready when it returns.
  void AutoScale();
  void Paint();

  // ------------------------------------------------------------------ mouse
  enum class Button { Left, Middle, Right };
  void MouseDown(Button b, int32_t x, int32_t y);
  // Updates the hint; drags the view while the middle button is held (painting at once).
  void MouseMove(int32_t x, int32_t y);
  void MouseUp(Button b, int32_t x, int32_t y);
  bool Panning() const { return panning_; }
  // One zoom step of 1.5 per notch (120 units of angle delta; smaller deltas of a touchpad
  // add up), about the mouse point. False (not handled) when the mouse is outside the client
  // area or MouseAction is off.
  bool MouseWheel(int32_t delta, int32_t x, int32_t y);
  const std::string& Hint() const { return hint_; }
  static std::string CoordinateHint(double x, double y);

  // ------------------------------------------------------------------ reading files
  // Reads a DXF file into the store (adding; callers clear first). Answers what the reader
  // said (LoadDxfFile); `info` (optional) tells how many characters code page 932 lacked.
  TReadResult LoadDxf(const std::string& path, TDxfReadInfo* info = nullptr);
  // Reads a JWW drawing (exchange/JwwLoad.h) or an SXF feature-comment file
  // (exchange/SxfReader.h) into the store, adding; both leave ExtMinX/ExtMinY at 0, and the
  // SXF reader sets DimScale to 1 after any file it opened.
  TReadResult LoadJww(const std::string& path);
  TReadResult LoadSxf(const std::string& path);

  // ------------------------------------------------------------------ drawing operations
  // World coordinates, with the current pen; clipped.
  void DrawPoint(double x, double y);
  void DrawLine(double x1, double y1, double x2, double y2);
  void DrawCircle(double cx, double cy, double r);
  void DrawArc(double cx, double cy, double r, double start, double end);
  void DrawEllipse(double cx, double cy, double axisAngle, double a, double b, double start, double end);
  // A filled quadrilateral with the current brush and pen.
  void FillQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  void DrawText(const std::string& text, double x, double y, double angle, double height);
  void DrawCurve(const TArrayDPoint& pts, bool closed);
  // Screen coordinates: a move (draw false) or a clipped line from the last point.
  void PolylineTo(bool draw, double sx, double sy);

  static platform::Colour ColorOf(int32_t index);

  // ------------------------------------------------------------------ annotations
  void DrawArrowLine(int code, double x1, double y1, double x2, double y2);
  bool ReadableAngle(double x1, double y1, double x2, double y2, double& angle) const;
  double DrawDimLine(int code1, int code2, double e1x, double e1y, double e2x, double e2y, double rx, double ry,
                     double textLength);
  void DrawDimArc(int code1, int code2, double mx, double my, double a1, double a2, double rx, double ry,
                  double halfText);
  void DrawAnnotation(const TDrawBase& e);

 private:
  struct Sizes {
    double gap, overshoot, outside, arrowLength, arrowHalf, textGap, charWidth, textHeight;
  };
  double K() const { return Scale / 0.28; }
  double SX(double x) const { return x * K() + cx_ + offX_; }
  double SY(double y) const { return -K() * y + cy_ + offY_; }
  void ScreenLine(double x1, double y1, double x2, double y2);
  void ScreenPolygon(const double* xs, const double* ys, int n);
  void PaintEntity(const TDrawBase& e);
  void Terminator(int code, double px, double py, double ux, double uy, double strokeAngle);
  void AnnotationText(const std::string& text, double x, double y, double angle);

  platform::Canvas* canvas_ = nullptr;
  platform::Canvas none_;
  int32_t width_ = 185, height_ = 41;
  double clipL_ = 0, clipT_ = 0, clipR_ = 185, clipB_ = 41;
  int32_t cx_ = 92, cy_ = 22, offX_ = 0, offY_ = 0;
  double gridStep_ = 10.0;
  double dimScale_ = 1.0;
  Sizes sz_{};
  // Pan and wheel.
  bool panning_ = false;
  int32_t lastX_ = 0, lastY_ = 0;
  int32_t wheelRest_ = 0;
  std::string hint_;
  // Stroke text.
  TPanelFont ttFont_;
  int32_t precision_ = 5, ttInterval_ = 120, ttXfac_ = 100, ttYfac_ = 100;
  std::shared_ptr<truetype::TOutlineFont> outline_;  // opened for ttFont_ on first use
  truetype::TOutlineFont& OutlineFont();
  // The polyline's last point (screen, doubles).
  double lastPX_ = 0, lastPY_ = 0;
};
