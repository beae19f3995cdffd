#pragma once
// Projection of a flat drawing into a wire-frame view. The layers of the current page
// describe a solid: a layer named "XY,level[,thickness]", "XZ,..." or "YZ,..." places its
// points, lines, circles and arcs as a plan in that coordinate plane (extruded when a
// thickness is given); a layer named "ZR,start,sweep,step", "XR,..." or "YR,..." turns its
// profile about that axis in steps. The scene is rotated by the three view angles and
// projected onto the view plane; the result is points and lines in a panel store, which the
// projection dialog shows and can copy into a new page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/Report.h"

class TDocument;
class TPanelStore;

// The view the dialog sets.
struct TProjectionView {
  double RotX = 0, RotY = 0, RotZ = 0;  // radians
  int32_t ArcDivAngle = 10;             // whole degrees, positive
  bool ShowSweep = true;                // sweep lines at ends and quadrant points
  bool ShowArcSweep = false;            // plane views: also at every division point
};

// What one run made: the number of entities in the store (the axes counted) and the
// messages to show (a bad number in a view layer, revolved parameters out of range).
struct TProjectionRun {
  int32_t Count = 0;
  TReport Report;
};

// The eye's distance on the +Z axis; far enough that ordinary drawings are projected in
// parallel.
inline constexpr double kEyeDistance = 1e10;

// Rotations in place by `a` radians, and the perspective divide.
void RotateAboutX(double& y, double& z, double a);
void RotateAboutY(double& x, double& z, double a);
void RotateAboutZ(double& x, double& y, double a);
void PerspectiveDivide(double x, double y, double z, double& X, double& Y);
// The view transform of one scene point: rotated about X, Y and Z, then divided.
void ProjectPoint(const TProjectionView& view, double x, double y, double z, double& X, double& Y);

// A layer name split as comma text: fields separated by a comma or by blanks (bytes up to
// and including the space), a field in double quotes may hold both (a doubled quote stands
// for one), two commas in a row or a comma at the end give an empty field.
std::vector<std::string> SplitCommaText(std::string_view text);

// Rebuilds `panel` from the current page of `doc`: empties it, adds the three axes (colours
// 4, 3, 2 for X, Y, Z) and the projection of every view layer in colour 0 on "Layer0".
TProjectionRun ProjectDrawing(const TDocument& doc, const TProjectionView& view, TPanelStore& panel);

// "Projection " and the three view angles in degrees, shortest form, separated by ", ".
std::string ProjectionPageName(const TProjectionView& view);

// Copies the points and lines of `panel` into a new page of `doc` named `pageName`, which
// becomes the current page: pens from the panel colours (colour - 1, the settings' black
// and white conversions and out-of-range pens going to the automatic pen), line types as
// stored, width 1. The document is marked modified. Returns the new page's index.
int32_t CopyProjectionToPage(TDocument& doc, const TPanelStore& panel, const std::string& pageName,
                             bool draw = false);
