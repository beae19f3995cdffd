#pragma once
// Transient graphics of the document window, all drawn in not-XOR mode with the XorColor
// pen (colour index 22) so that drawing a shape twice removes it: the pick box of a snap
// point, the highlight list of candidate shapes, and the rubber band, the preview of what
// the running command is about to make.
//
// Rubber-band flags (handled in the order start inputs, erase, draw):
//   0x02 start: take the point as the (first) fixed point; most kinds become current
//   0x04 second point: two-stage kinds take the point as the second fixed point, become current
//   0x08 direction: kind 24 takes x as its direction, kind 29 x and y as its angles
//   0x10 radius: kinds 26 and 27 take x as the radius and become current
//   0x20 erase: remove the remembered shape
//   0x40 draw: draw the shape for the point and remember it
// Each kind keeps its fixed inputs and the shape it drew last once for the whole program.
// The erase draws that remembered shape itself, so a preview always comes off the screen
// exactly as it went on, whatever changed in between (the command's angle, the entered
// points, the command id). The window calls DrawRubberBand with 0x60 on a mouse move, 0x40
// after a full redraw (which has wiped the screen) and 0x20 alone when a suspended command
// resumes (which puts the remembered shape back).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/Records.h"
#include "render/DisplayList.h"

class TMDIChild;

// (DrawPickBox: docwindow/Input.h; ClearHighlights, PushHighlight's list, DrawHighlights,
// DrawRubberBand, EraseRubberBand: docwindow/Dispatcher.h, all defined in RubberBand.cpp.)

// Appends a shape to the window's highlight list (code 1 segment x1, y1, x2, y2; 2 full
// circle cx, cy, r; 3 arc cx, cy, r, start, end; another code is kept but never drawn);
// ignored when 8 are held.
void PushHighlight(TMDIChild* W, int32_t code, double v0, double v1, double v2, double v3, double v4);

// ---------------------------------------------------------------- the kinds
// Each takes the window, the point and the flags, and the further fixed inputs of its kind
// with the start flag (ignored otherwise). These setters store the kind and its inputs; the
// shape is drawn by the routine registered for the kind: the document window registers the
// kinds the engine itself uses (2 the line, 4 the rectangle, 5 the zoom rectangle), the
// drawing commands theirs (commands/draw/RubberBandsDraw.cpp) and the dimensions theirs
// (dimensions/RubberBandsDimension.cpp). A kind whose family is not in the program draws
// nothing.
void RubberBandLine(TMDIChild* W, double x, double y, int flags);                // 2
void RubberBandOrthoLine(TMDIChild* W, double x, double y, int flags);           // 3
void RubberBandRectangle(TMDIChild* W, double x, double y, int flags);           // 4
void RubberBandZoomRectangle(TMDIChild* W, double x, double y, int flags);       // 5
void RubberBandCentredRectangle(TMDIChild* W, double x, double y, int flags);    // 6
void RubberBandAspectRectangle(TMDIChild* W, double x, double y, int flags);     // 7
void RubberBandLineAtAngle(TMDIChild* W, double x, double y, int flags);         // 8
void RubberBandCurve(TMDIChild* W, double x, double y, int flags);               // 9
void RubberBandCurvePoint(TMDIChild* W, double x, double y, int flags);          // 10
void RubberBandCircleByCentre(TMDIChild* W, double x, double y, int flags);      // 11
void RubberBandCircleByDiameter(TMDIChild* W, double x, double y, int flags);    // 13
void RubberBandCircleBy3Points(TMDIChild* W, double x, double y, int flags);     // 14
void RubberBandArcRadius(TMDIChild* W, double x, double y, int flags, double start = 0.0,
                         double end = 0.0);  // 15: centre (x, y) with the start flag
void RubberBandMoveCircle(TMDIChild* W, double x, double y, int flags, double radius = 0.0, double start = 0.0,
                          double end = 0.0);  // 16: the present centre with the start flag
void RubberBandArcBy3Points(TMDIChild* W, double x, double y, int flags);        // 17
void RubberBandMoveDimension(TMDIChild* W, double x, double y, int flags, int32_t element = -1);  // 18
void RubberBandAnnotation(TMDIChild* W, double x, double y, int flags, int32_t element = -1);     // 19
void RubberBandSymbol(TMDIChild* W, double x, double y, int flags, double angle = 0.0, double scale = 1.0);  // 20
void RubberBandMoveSymbol(TMDIChild* W, double x, double y, int flags, int32_t element = -1);      // 21
void RubberBandLengthDimension(TMDIChild* W, double x, double y, int flags);     // 23
void RubberBandLinearDimension(TMDIChild* W, double x, double y, int flags);     // 24
void RubberBandChamferDimension(TMDIChild* W, double x, double y, int flags);    // 25
void RubberBandDiameterDimension(TMDIChild* W, double x, double y, int flags);   // 26
void RubberBandRadiusDimension(TMDIChild* W, double x, double y, int flags);     // 27
void RubberBandAngleDimension(TMDIChild* W, double x, double y, int flags);      // 29
void RubberBandCoordinateDimension(TMDIChild* W, double x, double y, int flags); // 30
void RubberBandProgressiveDimension(TMDIChild* W, double x, double y, int flags);  // 31

// Every kind registers its routine here (the families from their own files, 22 the paste
// preview, 40 the milling tool band); DrawRubberBand calls it with the window's point and the
// flags, a setter above with its own point and flags after storing the inputs. A null routine
// unregisters the kind.
using TRubberBandRoutine = void (*)(TMDIChild* W, double x, double y, int flags);
void RegisterRubberBandKind(int32_t kind, TRubberBandRoutine routine);
// Registers a kind at program start from the family's own file (see TCommandRegistrar).
struct TRubberBandRegistrar {
  TRubberBandRegistrar(int32_t kind, TRubberBandRoutine routine) { RegisterRubberBandKind(kind, routine); }
};

// ---------------------------------------------------------------- for the kinds' routines
// What one call of a kind drew: segments, arcs (full circles as 0 .. 2 pi), exploded
// display-list entries, texts and a curve through pass points.
struct TRubberBandText {
  double X = 0, Y = 0, Angle = 0, Height = 0;
  std::string Text, Font;
  bool Multi = false;
  int32_t Longest = 0, Lines = 0, Align = 0;
  bool Slant = false;
};
struct TRubberBandShape {
  std::vector<std::array<double, 4>> Segments;
  std::vector<std::array<double, 5>> Arcs;
  std::vector<tgDrawBuf> Entries;
  std::vector<TRubberBandText> Texts;
  std::vector<tgDPoint> Curve;
  bool CurveClosed = false;

  bool Empty() const {
    return Segments.empty() && Arcs.empty() && Entries.empty() && Texts.empty() && Curve.size() < 2;
  }
  void Clear() { *this = TRubberBandShape(); }
  void Segment(double x1, double y1, double x2, double y2) { Segments.push_back({x1, y1, x2, y2}); }
  void Arc(double cx, double cy, double r, double a0, double a1) { Arcs.push_back({cx, cy, r, a0, a1}); }
  // The four sides in the order DrawWorldRectangle draws them.
  void Rectangle(double x1, double y1, double x2, double y2) {
    Segment(x1, y1, x2, y1);
    Segment(x2, y1, x2, y2);
    Segment(x1, y2, x2, y2);
    Segment(x1, y1, x1, y2);
  }
};

// The fixed inputs a kind's setter stored.
struct TRubberBandInputs {
  tgDPoint A{0, 0}, B{0, 0};
  double Theta = 0, Radius = 0, Start = 0, End = 0;
  int32_t Source = -1;  // kinds 18, 19, 21: the element the preview was copied from
  std::string File;     // kinds 20, 21: the symbol file
};
const TRubberBandInputs& RubberBandInputs(int32_t kind);

// The erase and draw steps every kind shares (flags 0x20 and 0x40): the remembered shape
// comes off (or back when a suspended command resumes), then `compute(px, py, shape)` fills
// the shape for the point, which is drawn and remembered when it answers true.
using TRubberBandCompute = std::function<bool(double px, double py, TRubberBandShape& s)>;
void RubberBandEraseAndDraw(TMDIChild* W, int32_t kind, int flags, double px, double py,
                            const TRubberBandCompute& compute, int32_t lineType = 0);
// Forgets the kind's remembered shape (the screen holds none of it).
void ForgetRubberBandShape(int32_t kind);
// Draws a shape with the current pen and mode.
void DrawRubberBandShape(TMDIChild* W, const TRubberBandShape& s, int32_t lineType);

// The symbol file kind 20 previews (the symbol placement command sets it before the start;
// the main window's chosen symbol file when it has not).
void SetSymbolPreviewFile(const std::string& file);

// Whether the kind's remembered shape is on the screen now, and its segments (x1, y1, x2, y2)
// and arcs (cx, cy, r, start, end; full circles 0 .. 2 pi) (tests).
bool RubberBandShown(int32_t kind);
struct TRubberBandOutline {
  std::vector<std::array<double, 4>> Segments;
  std::vector<std::array<double, 5>> Arcs;
  size_t Entries = 0, Texts = 0, CurvePoints = 0;
};
TRubberBandOutline RubberBandRemembered(int32_t kind);
// Forgets every kind's remembered state (tests; a new program run starts so).
void ResetRubberBands();
