#pragma once
// What a reader writes to and what it gives back.
//
// A reader of a foreign drawing (DXF, later JWW, SXF, NC) hands every entity it reads to an
// element sink, one Add<Kind> per kind; a kind a sink has no use for falls to the do-nothing
// default. The preview panel's store is such a sink, and so is an import into a document.
//
// The native readers (ZU8, RA7) put records straight into reserved slots, on several threads
// for a large file: they write to the element store itself, through the store-level calls of
// TDocument (ReserveStore, AppendElement, AppendString, AddPage), not through a call per
// element kind.
//
// Every reader returns what it has to tell the user as a TReport (document/Report.h); the
// caller shows it. A reader shows nothing and asks nothing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "document/Report.h"

// What a reader gives back: whether it read the drawing, and its messages in the order the
// user sees them.
struct TReadResult {
  bool Ok = false;
  TReport Report;
  // The group count the status bar shows after a drawing whose records carry groups was
  // opened (-1: the status bar is left alone).
  int32_t Groups = -1;
  operator bool() const { return Ok; }
};

// One point of a polyline, hatch outline or curve handed to a sink.
struct TSinkPoint {
  double X = 0, Y = 0;
};

// The pen an entity is handed over with: its colour (the reader's colour index), line type and
// width as the reader gave them, and the name of its layer (CP932).
struct TSinkPen {
  uint8_t Color = 0;
  uint8_t LineType = 0;
  uint8_t Width = 0;
  std::string_view Layer;
};

// The receiving end of a foreign reader. Each Add answers whether the sink took the entity;
// a sink that is full answers Full() and the reader stops. Angles are in radians.
class TElementSink {
 public:
  virtual ~TElementSink() = default;
  virtual bool Full() const { return false; }
  virtual void AddLayer(std::string_view /*name*/) {}
  virtual bool AddPoint(const TSinkPen&, double /*x*/, double /*y*/) { return false; }
  virtual bool AddLine(const TSinkPen&, double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/) { return false; }
  virtual bool AddCircle(const TSinkPen&, double /*cx*/, double /*cy*/, double /*r*/) { return false; }
  virtual bool AddArc(const TSinkPen&, double /*cx*/, double /*cy*/, double /*r*/, double /*start*/,
                      double /*end*/) {
    return false;
  }
  virtual bool AddEllipse(const TSinkPen&, double /*cx*/, double /*cy*/, double /*axisAngle*/, double /*axis1*/,
                          double /*axis2*/, double /*start*/, double /*end*/) {
    return false;
  }
  // A filled outline of four corners.
  virtual bool AddSolid(const TSinkPen&, const TSinkPoint (&/*corners*/)[4]) { return false; }
  virtual bool AddHatch(const TSinkPen&, std::span<const TSinkPoint> /*outline*/) { return false; }
  // A smooth curve through the points.
  virtual bool AddCurve(const TSinkPen&, std::span<const TSinkPoint> /*points*/, bool /*closed*/) { return false; }
  virtual bool AddText(const TSinkPen&, std::string_view /*text*/, double /*x*/, double /*y*/, double /*angle*/,
                       double /*height*/) {
    return false;
  }
};
