#pragma once
// What an adder of the document (document/Document.h) is given: the pen of the new element
// and a description of one element kind, with a field per value the element is made from.
// The fields keep the order in which the element stores them, so a caller may fill them
// by name, e.g.
//   doc.AddLine({color, lineType, width}, {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2});
// Angles are radians, lengths world units; the rules each kind applies to its values
// (refusals, folding, defaults) are the adder's, described beside it.
#include <cstdint>
#include <span>
#include <string>

#include "document/Records.h"

// Colour, line type and width of a new element. A kind that has a fixed line type or width
// (points, texts, annotations) takes only what it uses from the pen.
struct TPen {
  int32_t Color = 0;
  int32_t LineType = 0;
  int32_t Width = 1;
};

// ---------------------------------------------------------------- drawing kinds

struct TPointDesc {
  double X = 0, Y = 0;
};

struct TLineDesc {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TCircleDesc {
  double Cx = 0, Cy = 0, R = 0;
};

struct TArcDesc {
  double Cx = 0, Cy = 0, R = 0;
  double Start = 0, End = 0;
};

struct TSymbolDesc {
  double X = 0, Y = 0, Angle = 0, Scale = 1;
  std::string File;
};

// Axes are full lengths; Start and End are parameter angles.
struct TEllipseDesc {
  double Cx = 0, Cy = 0, Rotation = 0, Major = 0, Minor = 0;
  double Start = 0, End = 0;
};

// The first Count points of Points form the curve.
struct TSplineDesc {
  const tgDPoint* Points = nullptr;
  int32_t Count = 0;
  bool Closed = false;
};

// The segments are copied into the document.
struct THatchDesc {
  std::span<const tgP2> Segments;
};

struct TPictureDesc {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t Dpi = 0, PixelWidth = 0, PixelHeight = 0;
  std::string Path;
};

// ---------------------------------------------------------------- dimensions
// (Px, Py) is where the dimension text sits; Value, Lower and Upper are the dimension text
// and its tolerances. The int fields are the attribute bytes of the element.

struct TLinearDimDesc {
  double Px = 0, Py = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Direction = 0;
  int Oblique = 0, Term1 = 0, Term2 = 0, Hide1 = 0, Hide2 = 0, Slant = 0;
  std::string Value, Lower, Upper;
};

struct TDiameterDimDesc {
  double Px = 0, Py = 0, Cx = 0, Cy = 0, R = 0;
  int Term1 = 0, Term2 = 0, Slant = 0;
  std::string Value, Lower, Upper;
};

struct TLeaderCircleDimDesc {
  double Px = 0, Py = 0, Cx = 0, Cy = 0, R = 0;
  int Term1 = 0, Term2 = 0, Slant = 0;
  std::string Value, Lower, Upper;
};

struct TRadiusDimDesc {
  double Px = 0, Py = 0, Cx = 0, Cy = 0, R = 0, StartDistance = 0;
  int Term = 0, Inner = 0, Slant = 0;
  std::string Value, Lower, Upper;
};

struct TChamferDimDesc {
  double Px = 0, Py = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Term = 0, Slant = 0;
  std::string Value, Lower, Upper;
};

struct TAngleDimDesc {
  double Px = 0, Py = 0, Vx = 0, Vy = 0, Angle1 = 0, Angle2 = 0, Dist1 = 0, Dist2 = 0;
  int Term1 = 0, Term2 = 0, Hide1 = 0, Hide2 = 0, Slant = 0;
  std::string Value, Lower, Upper;
};

// No value text: Lower and Upper are the shelf lines.
struct TCoordinateDimDesc {
  double Px = 0, Py = 0, Mx = 0, My = 0;
  int Term = 0, Slant = 0;
  std::string Lower, Upper;
};

struct TBaselineDimDesc {
  double Tx = 0, Ty = 0, Mx = 0, My = 0, Ex = 0, Ey = 0;
  int Slant = 0;
  std::string Value, Lower, Upper;
};

struct TProgressiveDimDesc {
  double Tx = 0, Ty = 0, Mx = 0, My = 0, Ex = 0, Ey = 0;
  int Slant = 0;
  std::string Value, Lower, Upper;
};

// ---------------------------------------------------------------- texts and notes

struct TTextDesc {
  double X = 0, Y = 0, Angle = 0, Height = 0;
  std::string Text, Font;
  int Slant = 0;
};

// Align: 0 left, 1 centre, 2 right.
struct TMultiTextDesc {
  double X = 0, Y = 0, Angle = 0, Height = 0;
  std::string Text, Font;
  int Align = 0, Slant = 0;
};

struct TArrowTextDesc {
  double Tx = 0, Ty = 0, Px = 0, Py = 0;
  std::string Text;
  int Term = 0, Slant = 0;
};

struct TArrow1LineDesc {
  double Tx = 0, Ty = 0, Px = 0, Py = 0;
  int Term = 0;
};

struct TArrow2LineDesc {
  double Tx = 0, Ty = 0, Px = 0, Py = 0, Bx = 0, By = 0;
  int Term = 0;
};

struct TArrow3LineDesc {
  double Tx = 0, Ty = 0, Px = 0, Py = 0, B1x = 0, B1y = 0, B2x = 0, B2y = 0;
  int Term = 0;
};

struct TBalloonDesc {
  double Cx = 0, Cy = 0, Px = 0, Py = 0, R = 0;
  std::string Text;
  int Term = 0, Slant = 0;
};

struct TGeometricToleranceDesc {
  double Fx = 0, Fy = 0, Px = 0, Py = 0, Sx = 0, Sy = 0;
  std::string Text;
  int Term = 0, Slant = 0;
};

// ---------------------------------------------------------------- surface marks

struct TRoughnessDesc {
  int MarkKind = 0;
  double Px = 0, Py = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TFinishDesc {
  int MarkKind = 0;
  double Px = 0, Py = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
