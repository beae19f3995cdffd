#include "exchange/DxfReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <vector>

#include "exchange/DxfPairs.h"
#include "exchange/DxfText.h"
#include "exchange/PanelGeometry.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "base/FileErrors.h"
#include "base/MessageTable.h"

using CADPanel::kPi;
using CADPanel::kTwoPi;

std::string ReportText(const TReport& report) {
  std::string text;
  for (const TReportMessage& m : report.Messages) {
    if (m.BeepOnly) continue;
    if (!text.empty()) text += "\n";
    text += m.Text;
  }
  return text;
}

int32_t PanelColorFromDxf(int32_t c) {
  switch (c) {
    case 1: return 2;
    case 2: return 5;
    case 3: return 3;
    case 4: return 7;
    case 5: return 4;
    case 6: return 6;
    case 7: return 8;
    case 8: return 1;
    case 30:
    case 40: return 11;
    case 112: return 12;
    case 132: return 13;
    case 134: return 4;
    default: return (c >= 9 && c <= 16) ? c : 1;
  }
}

int32_t LineTypeFromDxfName(std::string_view name) {
  const std::string u = platform::UpperCase(name);
  static const struct {
    const char* key;
    int32_t type;
  } kTable[] = {{"SOLID", 0},      {"CONTINUOUS", 0}, {"HIDDEN", 1}, {"DASHED", 1},
                {"DASHDOTDOT", 4}, {"DASHDOT", 3},    {"DASHE", 1},  {"CENTER", 3},
                {"DOT", 2},        {"DIVIDE", 4},     {"PHANTOM", 4}};
  for (const auto& t : kTable)
    if (u.find(t.key) != std::string::npos) return t.type;
  return 0;
}

namespace {

// Attribute values not yet resolved.
constexpr int32_t kByLayer = -1;
constexpr int32_t kByBlock = -2;
constexpr int kMaxNesting = 16;

// x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  void Apply(double& x, double& y) const {
    const double nx = a * x + b * y + tx;
    y = c * x + d * y + ty;
    x = nx;
  }
  void ApplyVector(double& x, double& y) const {
    const double nx = a * x + b * y;
    y = c * x + d * y;
    x = nx;
  }
  // this after m.
  Affine After(const Affine& m) const {
    Affine r;
    r.a = a * m.a + b * m.c;
    r.b = a * m.b + b * m.d;
    r.c = c * m.a + d * m.c;
    r.d = c * m.b + d * m.d;
    r.tx = a * m.tx + b * m.ty + tx;
    r.ty = c * m.tx + d * m.ty + ty;
    return r;
  }
  double Det() const { return a * d - b * c; }
  static Affine Mirror() { return {-1, 0, 0, 1, 0, 0}; }
  static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
};

enum class PrimKind : uint8_t { Point, Line, Conic, Solid, Hatch, Curve, Text, Insert };

// One piece of geometry as read, before its attributes are resolved: what an entity of the
// ENTITIES section adds at once, and what a block keeps until it is inserted.
struct Prim {
  PrimKind kind = PrimKind::Point;
  int32_t color = kByLayer;
  int32_t lineType = kByLayer;
  std::string layer;
  double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};  // conic: centre, U, V (conjugate semi-diameters)
  double t0 = 0, t1 = 0;                            // conic parameter range
  bool full = false;                                // conic: the whole curve
  double angle = 0, height = 0;                     // text
  TArrayDPoint pts;                                 // hatch, curve
  bool closed = false;
  std::string text;  // text; block name of an insert
  Affine m;          // insert: block coordinates to the parent's
};

// Resolved attributes of an insert, which its block's pieces inherit.
struct Context {
  int32_t color = 0;
  int32_t lineType = 0;
  std::string layer;
};

struct LayerEntry {
  int32_t color = 0;
  int32_t lineType = 0;
};

using SyntaxError = dxfpairs::TSyntaxError;
struct StoreFull {
  int32_t line;
};

using dxfpairs::KeywordIs;
using dxfpairs::ParseReal;
using dxfpairs::SameLetters;
using dxfpairs::Trim;
using Pair = dxfpairs::TPair;

std::string UpperKey(std::string_view s) { return platform::UpperCase(Trim(s)); }

// The arc of a bulged segment from P1 to P2, as a conic piece.
void BulgeArc(double x1, double y1, double x2, double y2, double bulge, Prim& p) {
  const double theta = 4.0 * std::atan(bulge);
  const double len = CADPanel::Distance(x1, y1, x2, y2);
  double ux, uy;
  CADPanel::UnitVector(x1, y1, x2, y2, ux, uy);
  const double r = std::fabs((len / 2.0) / std::sin(theta / 2.0));
  const double mx = x1 + len / 2.0 * ux, my = y1 + len / 2.0 * uy;
  double h = r * std::cos(theta / 2.0);
  if (bulge < 0) h = -h;
  const double qx = mx - h * uy, qy = my + h * ux;
  double start, end;
  if (bulge > 0) {
    start = CADPanel::DirectionAngle(qx, qy, x1, y1);
    end = CADPanel::DirectionAngle(qx, qy, x2, y2);
  } else {
    start = CADPanel::DirectionAngle(qx, qy, x2, y2);
    end = CADPanel::DirectionAngle(qx, qy, x1, y1);
  }
  CADPanel::NormalizeArcAngles(start, end);
  p.kind = PrimKind::Conic;
  p.x[0] = qx, p.y[0] = qy;
  p.x[1] = r, p.y[1] = 0;
  p.x[2] = 0, p.y[2] = r;
  p.t0 = start, p.t1 = end;
  p.full = false;
}

// Appends the points of an arc from a0 to a1 (radians, counter-clockwise when ccw, else
// clockwise) to a polygon, without its end point.
void FlattenArc(double cx, double cy, double rx, double ry, double axis, double a0, double a1, bool ccw,
                TArrayDPoint& out) {
  double span = ccw ? a1 - a0 : a0 - a1;
  span = std::fmod(span, kTwoPi);
  if (span <= 0) span += kTwoPi;
  int n = static_cast<int>(std::ceil(span / (kPi / 18.0)));
  if (n < 2) n = 2;
  const double ca = std::cos(axis), sa = std::sin(axis);
  for (int k = 0; k < n; ++k) {
    const double t = a0 + (ccw ? 1 : -1) * span * k / n;
    const double px = rx * std::cos(t), py = ry * std::sin(t);
    out.push_back({cx + ca * px - sa * py, cy + sa * px + ca * py});
  }
}

class Reader {
 public:
  Reader(std::string_view bytes, TPanelStore& store, TDxfReadInfo& info)
      : store_(store), info_(info), in_(bytes) {}

  TReadResult Run();

 private:
  // ------------------------------------------------------------------ pairs
  // The next pair; false at the end of the file (also after a code line without its value).
  bool NextPair(Pair& p) {
    const bool ok = in_.Next(p);
    line_ = in_.Line();
    if (in_.Truncated()) truncated_ = true;
    return ok;
  }
  void PushBack(const Pair& p) { in_.PushBack(p); }

  // Reads the groups of an entity up to the next code 0 (left for the caller) into groups_.
  // False when the file ended first.
  bool CollectGroups() {
    const bool complete = dxfpairs::CollectEntityGroups(in_, groups_);
    line_ = in_.Line();
    if (!complete) truncated_ = true;
    return complete;
  }

  static double Real(const Pair& p) { return dxfpairs::Real(p); }
  static int32_t Int(const Pair& p) { return dxfpairs::Int(p); }

  std::string Decode(std::string_view raw) { return decoder_.Decode(raw); }

  // ------------------------------------------------------------------ sections
  void ReadHeader();
  void ReadTables();
  void ReadBlocks();
  void ReadEntities();

  // Reads one entity whose name was just read; its pieces go to `out`. An INSERT or DIMENSION
  // becomes one insert piece.
  void ReadEntity(std::string_view name, std::vector<Prim>& out);
  void ReadPolyline(Prim& attrs, std::vector<Prim>& out);
  void ReadHatch(Prim& base, std::vector<Prim>& out);
  void Segments(const std::vector<std::array<double, 3>>& vs, bool closed, const Prim& attrs,
                std::vector<Prim>& out);

  // ------------------------------------------------------------------ output
  // Adds a piece to the store, placed by `m` (null: as it is) inside an insert `ctx` (null:
  // the drawing itself).
  void Emit(const Prim& p, const Affine* m, const Context* ctx, int depth);
  void AddConic(const Prim& p, const Affine* m, uint8_t lineType, uint8_t width, uint8_t color,
                const std::string& layer);
  void Check() {
    if (store_.Full()) throw StoreFull{line_};
  }

  TPanelStore& store_;
  TDxfReadInfo& info_;
  dxfpairs::TPairReader in_;
  int32_t line_ = 0;
  bool truncated_ = false;
  std::vector<Pair> groups_;
  dxftext::Decoder decoder_;
  std::unordered_map<std::string, LayerEntry> layers_;
  // Blocks by upper-cased name.
  std::unordered_map<std::string, std::vector<Prim>> blocks_;
  std::vector<const std::vector<Prim>*> expanding_;
  std::vector<Prim> scratch_;
  int64_t budget_ = 0;
  std::string lastLayerName_;
  const LayerEntry* lastLayerEntry_ = nullptr;
  static inline const LayerEntry kNoLayer{};
};

TReadResult Reader::Run() {
  budget_ = info_.ExpansionBudget;
  std::string error;
  int32_t errorId = 0;
  try {
    Pair p;
    while (NextPair(p)) {
      if (p.code != 2) continue;
      if (KeywordIs(p.value, "HEADER")) ReadHeader();
      else if (KeywordIs(p.value, "TABLES")) ReadTables();
      else if (KeywordIs(p.value, "BLOCKS")) ReadBlocks();
      else if (KeywordIs(p.value, "ENTITIES")) ReadEntities();
    }
    if (truncated_) throw SyntaxError{line_};
  } catch (const SyntaxError& e) {
    error = "DXF Syntax Error Line is : " + std::to_string(e.line);
  } catch (const StoreFull& e) {
    errorId = kMsgDxfTooLarge;
    error = LookupMessage(kMsgDxfTooLarge) + " : " + std::to_string(e.line);
  }
  info_.ReplacedChars += decoder_.Replaced();
  TReadResult read;
  read.Ok = error.empty();
  // The store's beep when it filled up comes before the text that says so.
  read.Report.Append(store_.Report);
  store_.Report = {};
  if (!error.empty()) read.Report.Add(errorId, std::move(error));
  return read;
}

void Reader::ReadHeader() {
  Pair p;
  std::string variable;
  while (NextPair(p)) {
    if (p.code == 0 && KeywordIs(p.value, "ENDSEC")) return;
    if (p.code == 9) {
      variable.assign(Trim(p.value));
    } else if (variable == "$EXTMIN") {
      if (p.code == 10) store_.ExtMinX = Real(p);
      else if (p.code == 20) store_.ExtMinY = Real(p);
    } else if (variable == "$ACADVER" && p.code == 1) {
      decoder_.SetVersion(Trim(p.value));
    } else if (variable == "$DWGCODEPAGE" && p.code == 3) {
      decoder_.SetCodePage(Trim(p.value));
    }
  }
  truncated_ = true;
}

void Reader::ReadTables() {
  Pair p;
  bool inLayer = false;
  std::string name;
  LayerEntry entry;
  auto finish = [&] {
    if (!inLayer) return;
    layers_[name] = entry;
    lastLayerEntry_ = nullptr;
    if (store_.FindOrAddLayer(name) < 0) throw StoreFull{line_};
    inLayer = false;
  };
  while (NextPair(p)) {
    if (p.code == 0) {
      finish();
      if (KeywordIs(p.value, "ENDSEC")) return;
      if (KeywordIs(p.value, "LAYER")) {
        inLayer = true;
        name.clear();
        entry = LayerEntry{};
      }
      continue;
    }
    if (!inLayer) continue;
    if (p.code == 2) {
      name = Decode(p.value);
    } else if (p.code == 6) {
      entry.lineType = LineTypeFromDxfName(p.value);
    } else if (p.code == 62) {
      // A negative colour marks a layer switched off; its entities keep the colour itself.
      const int32_t c = Int(p);
      entry.color = PanelColorFromDxf(c == INT32_MIN ? 1 : std::abs(c));
    }
  }
  truncated_ = true;
}

void Reader::ReadEntities() {
  Pair p;
  while (NextPair(p)) {
    if (p.code != 0) continue;
    if (KeywordIs(p.value, "ENDSEC")) return;
    scratch_.clear();
    ReadEntity(p.value, scratch_);
    for (const Prim& prim : scratch_) Emit(prim, nullptr, nullptr, 0);
  }
  truncated_ = true;
}

void Reader::ReadBlocks() {
  Pair p;
  std::vector<Prim>* block = &blocks_[std::string()];
  double baseX = 0, baseY = 0;
  std::vector<Prim> pieces;
  while (NextPair(p)) {
    if (p.code != 0) continue;
    if (KeywordIs(p.value, "ENDSEC")) return;
    if (KeywordIs(p.value, "BLOCK")) {
      if (!CollectGroups()) break;
      std::string name;
      baseX = baseY = 0;
      for (const Pair& g : groups_) {
        if (g.code == 2) name = UpperKey(g.value);
        else if (g.code == 10) baseX = Real(g);
        else if (g.code == 20) baseY = Real(g);
      }
      block = &blocks_[name];
      continue;
    }
    if (KeywordIs(p.value, "ENDBLK")) continue;  // its groups are skipped as loose pairs
    pieces.clear();
    ReadEntity(p.value, pieces);
    // Pieces are kept relative to the block's base point.
    const Affine base = Affine::Translate(-baseX, -baseY);
    for (Prim& prim : pieces) {
      switch (prim.kind) {
        case PrimKind::Conic:
          prim.x[0] -= baseX, prim.y[0] -= baseY;
          break;
        case PrimKind::Hatch:
        case PrimKind::Curve:
          for (TDPoint& q : prim.pts) q.X -= baseX, q.Y -= baseY;
          break;
        case PrimKind::Insert:
          prim.m = base.After(prim.m);
          break;
        default:
          for (int k = 0; k < 4; ++k) prim.x[k] -= baseX, prim.y[k] -= baseY;
          break;
      }
      block->push_back(std::move(prim));
    }
  }
  truncated_ = true;
}

// ---------------------------------------------------------------------------- entities

void Reader::ReadEntity(std::string_view rawName, std::vector<Prim>& out) {
  std::string_view name = rawName;
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  enum K { None, Point, Line, Solid, Circle, Arc, Ellipse, Hatch, Spline, Text, MText, Insert, Dimension, Poly, LwPoly };
  K k = None;
  if (name == "POINT") k = Point;
  else if (name == "LINE") k = Line;
  else if (name == "SOLID") k = Solid;
  else if (name == "CIRCLE") k = Circle;
  else if (name == "ARC") k = Arc;
  else if (name == "ELLIPSE") k = Ellipse;
  else if (name == "HATCH") k = Hatch;
  else if (name == "SPLINE") k = Spline;
  else if (name == "TEXT" || name == "ATTRIB") k = Text;
  else if (name == "MTEXT") k = MText;
  else if (name == "INSERT") k = Insert;
  else if (name == "DIMENSION") k = Dimension;
  else if (name == "POLYLINE") k = Poly;
  else if (name == "LWPOLYLINE") k = LwPoly;
  const bool complete = CollectGroups();
  if (k == None) return;
  // An entity cut off by the end of the file is not added; a reference still places what it has.
  if (!complete && k != Insert && k != Dimension) return;

  Prim p;
  p.layer = "0";
  bool paperSpace = false, mirrored = false;
  double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
  bool has[4] = {false, false, false, false};
  double r = 0, a50 = 0, a51 = 0, d41 = 0, d42 = 0, ratio = 1, height = 0;
  bool has41 = false, has42 = false, has50 = false;
  int32_t flags = 0;
  std::string text, text3;
  std::string_view blockName;
  std::vector<std::array<double, 3>> vertices;  // LWPOLYLINE
  TArrayDPoint control, fit;

  if (k == Hatch) {
    // The boundary has a structure of its own; attributes first.
    for (const Pair& g : groups_) {
      if (g.code == 8) p.layer = Decode(g.value);
      else if (g.code == 62) {
        const int32_t c = Int(g);
        p.color = c == 0 ? kByBlock : c == 256 ? kByLayer : PanelColorFromDxf(c);
      } else if (g.code == 67) paperSpace = Int(g) != 0;
      else if (g.code == 230) mirrored = Real(g) < 0;
    }
    if (paperSpace) return;
    p.kind = PrimKind::Hatch;
    const size_t before = out.size();
    ReadHatch(p, out);
    if (out.size() == before) return;
    if (mirrored && !out.empty())
      for (TDPoint& pt : out.back().pts) pt.X = -pt.X;
    return;
  }

  for (const Pair& g : groups_) {
    switch (g.code) {
      case 8: p.layer = Decode(g.value); break;
      case 6:
        p.lineType = SameLetters(g.value, "BYLAYER")   ? kByLayer
                     : SameLetters(g.value, "BYBLOCK") ? kByBlock
                                                       : LineTypeFromDxfName(g.value);
        break;
      case 62: {
        const int32_t c = Int(g);
        p.color = c == 0 ? kByBlock : c == 256 ? kByLayer : PanelColorFromDxf(c);
        break;
      }
      case 67: paperSpace = Int(g) != 0; break;
      case 230: mirrored = Real(g) < 0; break;
      case 10: case 11: case 12: case 13: {
        const int i = g.code - 10;
        x[i] = Real(g);
        has[i] = true;
        if (k == LwPoly && i == 0) vertices.push_back({x[0], 0, 0});
        if (k == Spline && i == 0) control.push_back({x[0], 0});
        if (k == Spline && i == 1) fit.push_back({x[1], 0});
        break;
      }
      case 20: case 21: case 22: case 23: {
        const int i = g.code - 20;
        y[i] = Real(g);
        if (k == LwPoly && i == 0 && !vertices.empty()) vertices.back()[1] = y[0];
        if (k == Spline && i == 0 && !control.empty()) control.back().Y = y[0];
        if (k == Spline && i == 1 && !fit.empty()) fit.back().Y = y[1];
        break;
      }
      case 40:
        if (k == Ellipse) ratio = Real(g);
        else if (k == Text || k == MText) height = Real(g);
        else if (k == Circle || k == Arc) r = Real(g);
        break;
      case 41:
        if (k == Ellipse || k == Insert) d41 = Real(g), has41 = true;
        break;
      case 42:
        if (k == Ellipse || k == Insert) d42 = Real(g), has42 = true;
        else if (k == LwPoly && !vertices.empty()) vertices.back()[2] = Real(g);
        break;
      case 50:
        if (k == Arc || k == Text || k == MText || k == Insert) a50 = Real(g), has50 = true;
        break;
      case 51:
        if (k == Arc) a51 = Real(g);
        break;
      case 70:
        if (k == LwPoly || k == Spline || k == Poly) flags = Int(g);
        break;
      case 1:
        if (k == Text || k == MText) text.assign(g.value);
        break;
      case 3:
        if (k == MText) text3.append(g.value);
        break;
      case 2:
        if (k == Insert || k == Dimension) blockName = g.value;
        break;
      default: break;
    }
  }
  if (paperSpace) {
    if (k == Poly) {
      std::vector<Prim> dropped;  // its vertices are passed over
      ReadPolyline(p, dropped);
    }
    return;
  }

  const size_t first = out.size();
  switch (k) {
    case Point:
      p.kind = PrimKind::Point;
      p.x[0] = x[0], p.y[0] = y[0];
      out.push_back(std::move(p));
      return;  // world coordinates
    case Line:
      p.kind = PrimKind::Line;
      p.x[0] = x[0], p.y[0] = y[0], p.x[1] = x[1], p.y[1] = y[1];
      out.push_back(std::move(p));
      return;  // world coordinates
    case Solid:
      p.kind = PrimKind::Solid;
      if (!has[3]) x[3] = x[2], y[3] = y[2];  // a triangle repeats its third corner
      // The file gives the third and fourth corner crosswise.
      p.x[0] = x[0], p.y[0] = y[0], p.x[1] = x[1], p.y[1] = y[1];
      p.x[2] = x[3], p.y[2] = y[3], p.x[3] = x[2], p.y[3] = y[2];
      out.push_back(std::move(p));
      break;
    case Circle:
    case Arc: {
      p.kind = PrimKind::Conic;
      p.x[0] = x[0], p.y[0] = y[0];
      p.x[1] = r, p.y[1] = 0, p.x[2] = 0, p.y[2] = r;
      if (k == Circle) {
        p.full = true, p.t0 = 0, p.t1 = kTwoPi;
      } else {
        // Counter-clockwise from 50 to 51; equal angles make the whole circle.
        double span = std::fmod(a51 - a50, 360.0);
        if (span <= 0) span += 360.0;
        double s = std::fmod(a50, 360.0);
        if (s < 0) s += 360.0;
        double e = s + span;
        if (e > 360.0) s -= 360.0, e -= 360.0;
        p.t0 = s * kPi / 180.0, p.t1 = e * kPi / 180.0;
      }
      out.push_back(std::move(p));
      break;
    }
    case Ellipse: {
      p.kind = PrimKind::Conic;
      p.x[0] = x[0], p.y[0] = y[0];
      p.x[1] = x[1], p.y[1] = y[1];
      // The second axis is turned from the first about the extrusion direction.
      const double s = mirrored ? -1.0 : 1.0;
      p.x[2] = -s * y[1] * ratio, p.y[2] = s * x[1] * ratio;
      const double t0 = has41 ? d41 : 0, t1 = has42 ? d42 : kTwoPi;
      double span = std::fmod(t1 - t0, kTwoPi);
      if (span <= 0) span += kTwoPi;
      double a = std::fmod(t0, kTwoPi);
      if (a < 0) a += kTwoPi;
      p.t0 = a, p.t1 = a + span;
      p.full = span >= kTwoPi;
      out.push_back(std::move(p));
      return;  // world coordinates
    }
    case Spline: {
      // Through the control points; a spline given by its fit points alone goes through those.
      TArrayDPoint& src = control.empty() ? fit : control;
      for (const TDPoint& q : src)
        if (p.pts.empty() || !(p.pts.back() == q)) p.pts.push_back(q);
      if (p.pts.size() >= 2 && p.pts.front() == p.pts.back()) p.pts.pop_back();
      if (p.pts.size() < 3) return;
      p.kind = PrimKind::Curve;
      p.closed = (flags & 1) != 0;
      out.push_back(std::move(p));
      return;  // world coordinates
    }
    case Text:
    case MText: {
      p.kind = PrimKind::Text;
      p.lineType = 0;
      std::string value = dxftext::ConvertSpecialChars(Decode(k == MText ? text3 + text : text));
      if (k == MText) value = dxftext::RemoveWidthCodes(value);
      p.text = std::move(value);
      p.x[0] = x[0], p.y[0] = y[0];
      p.height = height;
      p.angle = has50 ? a50 * kPi / 180.0 : 0.0;
      if (k == MText && has[1]) p.angle = std::atan2(y[1], x[1]);
      out.push_back(std::move(p));
      if (k == MText) return;  // world coordinates
      break;
    }
    case LwPoly:
      Segments(vertices, (flags & 1) != 0, p, out);
      break;
    case Poly:
      ReadPolyline(p, out);
      break;
    case Insert:
    case Dimension: {
      p.kind = PrimKind::Insert;
      p.text.assign(blockName);
      if (k == Insert) {
        const double sx = has41 ? d41 : 1.0, sy = has42 ? d42 : 1.0;
        const double rho = has50 ? a50 * kPi / 180.0 : 0.0;
        const double c = std::cos(rho), s = std::sin(rho);
        // Scaled in block coordinates, then turned, then moved.
        p.m = Affine{c * sx, -s * sy, s * sx, c * sy, x[0], y[0]};
      }
      out.push_back(std::move(p));
      if (k == Dimension) return;  // its block is drawn where it stands
      break;
    }
    default:
      return;
  }
  if (mirrored) {
    // Entities in an object coordinate system seen from below: x runs the other way.
    const Affine m = Affine::Mirror();
    for (size_t i = first; i < out.size(); ++i) {
      Prim& q = out[i];
      switch (q.kind) {
        case PrimKind::Conic:
          m.Apply(q.x[0], q.y[0]);
          m.ApplyVector(q.x[1], q.y[1]);
          m.ApplyVector(q.x[2], q.y[2]);
          break;
        case PrimKind::Text:
          q.x[0] = -q.x[0];
          q.angle = kPi - q.angle;
          break;
        case PrimKind::Insert:
          q.m = m.After(q.m);
          break;
        default:
          for (int j = 0; j < 4; ++j) q.x[j] = -q.x[j];
          break;
      }
    }
  }
}

void Reader::Segments(const std::vector<std::array<double, 3>>& vs, bool closed, const Prim& attrs,
                      std::vector<Prim>& out) {
  const size_t n = vs.size();
  if (n == 0) return;
  auto segment = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    Prim q;
    q.color = attrs.color;
    q.lineType = attrs.lineType;
    q.layer = attrs.layer;
    if (a[2] == 0.0) {
      q.kind = PrimKind::Line;
      q.x[0] = a[0], q.y[0] = a[1], q.x[1] = b[0], q.y[1] = b[1];
    } else {
      BulgeArc(a[0], a[1], b[0], b[1], a[2], q);
    }
    out.push_back(std::move(q));
  };
  for (size_t i = 1; i < n; ++i) segment(vs[i - 1], vs[i]);
  if (closed) segment(vs[n - 1], vs[0]);
}

void Reader::ReadPolyline(Prim& attrs, std::vector<Prim>& out) {
  int32_t flags = 0;
  for (const Pair& g : groups_)
    if (g.code == 70) flags = Int(g);
  std::vector<std::array<double, 3>> vs;
  Pair p;
  while (NextPair(p)) {
    if (p.code != 0) continue;
    if (KeywordIs(p.value, "VERTEX")) {
      if (!CollectGroups()) break;
      std::array<double, 3> v{0, 0, 0};
      int32_t vertexFlags = 0;
      for (const Pair& g : groups_) {
        if (g.code == 10) v[0] = Real(g);
        else if (g.code == 20) v[1] = Real(g);
        else if (g.code == 42) v[2] = Real(g);
        else if (g.code == 70) vertexFlags = Int(g);
      }
      // The frame of a spline-fit polyline (16) and the face records of a polyface mesh (128
      // without a position of their own) are no points of the outline.
      if ((vertexFlags & 16) || ((vertexFlags & 128) && !(vertexFlags & 64))) continue;
      vs.push_back(v);
      continue;
    }
    if (KeywordIs(p.value, "SEQEND")) {
      CollectGroups();
    } else {
      // A polyline without its SEQEND ends at the next entity, which is read as usual.
      PushBack(p);
    }
    Segments(vs, (flags & 1) != 0, attrs, out);
    return;
  }
  truncated_ = true;  // the file ended inside the polyline: nothing of it is added
}

void Reader::ReadHatch(Prim& base, std::vector<Prim>& out) {
  // Only the first boundary path is used: a polygon of the edges' start points, arcs flattened.
  TArrayDPoint pts;
  bool elevation = true;   // the first 10/20 pair is the elevation point
  bool polylinePath = false, inPath = false;
  int32_t edge = 0;
  double ex[2] = {0, 0}, ey[2] = {0, 0}, er = 0, e50 = 0, e51 = 0;
  std::vector<std::array<double, 3>> poly;  // a polyline path with its bulges
  auto flushEdge = [&](bool ccw) {
    // A clockwise edge stores its angles negated: it runs from -50 down to -51.
    const double a0 = (ccw ? e50 : -e50) * kPi / 180.0, a1 = (ccw ? e51 : -e51) * kPi / 180.0;
    if (edge == 2) {
      FlattenArc(ex[0], ey[0], er, er, 0, a0, a1, ccw, pts);
    } else if (edge == 3) {
      const double major = std::hypot(ex[1], ey[1]);
      FlattenArc(ex[0], ey[0], major, major * er, std::atan2(ey[1], ex[1]), a0, a1, ccw, pts);
    }
    edge = 0;
  };
  for (const Pair& g : groups_) {
    if (g.code == 97 && inPath) break;
    switch (g.code) {
      case 92:
        polylinePath = (Int(g) & 2) != 0;
        inPath = true;
        break;
      case 72:
        if (inPath && !polylinePath) {
          edge = Int(g);
        }
        break;
      case 10:
        if (elevation) break;
        if (polylinePath) poly.push_back({Real(g), 0, 0});
        else ex[0] = Real(g);
        break;
      case 20:
        if (elevation) {
          elevation = false;
          break;
        }
        if (polylinePath) {
          if (!poly.empty()) poly.back()[1] = Real(g);
        } else {
          ey[0] = Real(g);
          if (edge == 1 || edge == 4) pts.push_back({ex[0], ey[0]});
        }
        break;
      case 11: ex[1] = Real(g); break;
      case 21: ey[1] = Real(g); break;
      case 40: er = Real(g); break;
      case 50: e50 = Real(g); break;
      case 51: e51 = Real(g); break;
      case 73:
        if (inPath && !polylinePath && (edge == 2 || edge == 3)) flushEdge(Int(g) != 0);
        break;
      case 42:
        if (polylinePath && !poly.empty()) poly.back()[2] = Real(g);
        break;
      default: break;
    }
  }
  if (polylinePath) {
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& b = poly[(i + 1) % poly.size()];
      pts.push_back({a[0], a[1]});
      if (a[2] != 0.0 && poly.size() > 1) {
        Prim arc;
        BulgeArc(a[0], a[1], b[0], b[1], a[2], arc);
        TArrayDPoint more;
        const bool ccw = a[2] > 0;
        FlattenArc(arc.x[0], arc.y[0], arc.x[1], arc.x[1], 0, ccw ? arc.t0 : arc.t1, ccw ? arc.t1 : arc.t0, ccw,
                   more);
        pts.insert(pts.end(), more.begin() + 1, more.end());
      }
    }
  }
  // Points repeated one after the other (the end of one edge drawn twice) are taken once.
  for (const TDPoint& q : pts)
    if (base.pts.empty() || !(base.pts.back() == q)) base.pts.push_back(q);
  if (base.pts.size() >= 2 && base.pts.front() == base.pts.back()) base.pts.pop_back();
  if (base.pts.empty()) return;
  out.push_back(std::move(base));
}

// ---------------------------------------------------------------------------- output

void Reader::AddConic(const Prim& p, const Affine* m, uint8_t lineType, uint8_t width, uint8_t color,
                      const std::string& layer) {
  double cx = p.x[0], cy = p.y[0], ux = p.x[1], uy = p.y[1], vx = p.x[2], vy = p.y[2];
  if (m) {
    m->Apply(cx, cy);
    m->ApplyVector(ux, uy);
    m->ApplyVector(vx, vy);
  }
  // Principal axes from the conjugate semi-diameters U, V: P(t) = cos t U + sin t V.
  const double uv = ux * vx + uy * vy;
  const double phi = 0.5 * std::atan2(2.0 * uv, (ux * ux + uy * uy) - (vx * vx + vy * vy));
  const double c = std::cos(phi), s = std::sin(phi);
  const double ax = c * ux + s * vx, ay = c * uy + s * vy;
  const double bx = -s * ux + c * vx, by = -s * uy + c * vy;
  const double a = std::hypot(ax, ay), b = std::hypot(bx, by);
  double axis = std::atan2(ay, ax);
  double s0 = p.t0 - phi, s1 = p.t1 - phi;
  if (ax * by - ay * bx < 0) {  // runs clockwise: the parameter turns round
    const double t = s0;
    s0 = -s1;
    s1 = -t;
  }
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  const bool circle = std::fabs(a - b) <= 1e-9 * std::max(a, b);
  if (circle) {
    if (p.full) {
      store_.AddCircle(lineType, width, cx, cy, a, color, layer);
      return;
    }
    double start = axis + s0, end = axis + s1;
    if (m && (end > kTwoPi || end < 0)) {
      const double k = std::floor(end / kTwoPi);
      start -= k * kTwoPi;
      end -= k * kTwoPi;
    }
    store_.AddArc(lineType, width, cx, cy, a, start, end, color, layer);
    return;
  }
  if (axis < 0) axis += kTwoPi;
  if (p.full) s1 = s0 + kTwoPi;
  if (s0 < 0 || s0 >= kTwoPi) {
    const double k = std::floor(s0 / kTwoPi);
    s0 -= k * kTwoPi;
    s1 -= k * kTwoPi;
  }
  store_.AddEllipse(lineType, width, cx, cy, axis, a, b, s0, s1, color, layer);
}

void Reader::Emit(const Prim& p, const Affine* m, const Context* ctx, int depth) {
  // Pieces on layer 0 inside a block take the insert's layer; by-layer values come from the
  // layer the piece ends up on, by-block values from the insert.
  const std::string& layer = (ctx && p.layer == "0") ? ctx->layer : p.layer;
  const LayerEntry* entry = nullptr;
  if (p.color == kByLayer || p.lineType == kByLayer) {
    // Drawings keep long runs on one layer: the last answer is asked first.
    if (!(lastLayerEntry_ && layer == lastLayerName_)) {
      auto it = layers_.find(layer);
      lastLayerName_ = layer;
      lastLayerEntry_ = it != layers_.end() ? &it->second : &kNoLayer;
    }
    if (lastLayerEntry_ != &kNoLayer) entry = lastLayerEntry_;
  }
  int32_t color = p.color, lineType = p.lineType;
  if (color == kByLayer) color = entry ? entry->color : 0;
  else if (color == kByBlock) color = ctx ? ctx->color : PanelColorFromDxf(7);
  if (lineType == kByLayer) lineType = entry ? entry->lineType : 0;
  else if (lineType == kByBlock) lineType = ctx ? ctx->lineType : 0;
  const uint8_t col = static_cast<uint8_t>(color), lt = static_cast<uint8_t>(lineType);
  const uint8_t width = ctx ? 0 : 1;

  auto place = [&](double& x, double& y) {
    if (m) m->Apply(x, y);
  };
  switch (p.kind) {
    case PrimKind::Point: {
      double x = p.x[0], y = p.y[0];
      place(x, y);
      store_.AddPoint(col, layer, x, y);
      break;
    }
    case PrimKind::Line: {
      double x1 = p.x[0], y1 = p.y[0], x2 = p.x[1], y2 = p.y[1];
      place(x1, y1);
      place(x2, y2);
      store_.AddLine(lt, width, x1, y1, x2, y2, col, layer);
      break;
    }
    case PrimKind::Conic:
      AddConic(p, m, lt, width, col, layer);
      break;
    case PrimKind::Solid: {
      double x[4], y[4];
      for (int k = 0; k < 4; ++k) x[k] = p.x[k], y[k] = p.y[k], place(x[k], y[k]);
      store_.AddSolid(col, layer, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
      break;
    }
    case PrimKind::Hatch:
    case PrimKind::Curve: {
      if (!m) {
        if (p.kind == PrimKind::Hatch) store_.AddHatch(p.pts, col, layer);
        else store_.AddPolyline(p.pts, p.closed, lt, width, col, layer);
        break;
      }
      TArrayDPoint pts = p.pts;
      for (TDPoint& q : pts) place(q.X, q.Y);
      if (p.kind == PrimKind::Hatch) store_.AddHatch(pts, col, layer);
      else store_.AddPolyline(pts, p.closed, lt, width, col, layer);
      break;
    }
    case PrimKind::Text: {
      double x = p.x[0], y = p.y[0], angle = p.angle, height = p.height;
      if (m) {
        place(x, y);
        double dx = std::cos(angle), dy = std::sin(angle);
        m->ApplyVector(dx, dy);
        const double len = std::hypot(dx, dy);
        // The height is measured across the base line, which the placement may stretch.
        if (len > 0) {
          height = height * std::fabs(m->Det()) / len;
          angle = std::atan2(dy, dx);
        }
      }
      store_.AddText(col, p.text, x, y, angle, height, layer);
      break;
    }
    case PrimKind::Insert: {
      auto it = blocks_.find(UpperKey(p.text));
      if (it == blocks_.end() || depth >= kMaxNesting) break;
      const std::vector<Prim>* block = &it->second;
      for (const auto* open : expanding_)
        if (open == block) return;  // a block that contains itself
      const Affine placed = m ? m->After(p.m) : p.m;
      Context inner{color, lineType, layer};
      expanding_.push_back(block);
      for (size_t i = 0; i < block->size(); ++i) {
        if (--budget_ < 0) {
          expanding_.pop_back();
          throw StoreFull{line_};
        }
        Emit((*block)[i], &placed, &inner, depth + 1);
      }
      expanding_.pop_back();
      return;
    }
  }
  Check();
}

}  // namespace

TReadResult LoadDxfBytes(std::string_view bytes, TPanelStore& store, TDxfReadInfo* info) {
  TDxfReadInfo local;
  TDxfReadInfo& in = info ? *info : local;
  store.ExtMinX = 0;
  store.ExtMinY = 0;
  // Room for a drawing of this size at once instead of growing step by step (an entity takes
  // 130 bytes of a file at the least); only address space until it is used.
  const size_t guess = std::min<size_t>(bytes.size() / 130, 50'000'000);
  store.Reserve(static_cast<int32_t>(guess), static_cast<int32_t>(2 * guess));
  Reader reader(bytes, store, in);
  return reader.Run();
}

namespace {

}  // namespace

TReadResult LoadDxfFile(const std::string& path, TPanelStore& store, TDxfReadInfo* info) {
  const std::string resolved = platform::ResolvePath(path);
  // Read in pieces with plain reads, not mapped: a file cut short while it is read gives a
  // read error instead of a signal. A piece of nothing but zero bytes is no text of a DXF
  // (a sparse or zero-filled file): the reading stops there instead of taking the whole size.
  std::string bytes;
  size_t checked = 0;
  int32_t lines = 1;
  bool zeros = false;
  const platform::TFileRead r =
      platform::ReadRegularFile(resolved, bytes, UINT64_MAX, [&](std::string_view soFar) {
        const std::string_view piece = soFar.substr(checked);
        checked = soFar.size();
        zeros = !piece.empty() && piece.find_first_not_of('\0') == std::string_view::npos;
        if (!zeros) lines += int32_t(std::count(piece.begin(), piece.end(), '\n'));
        return !zeros;
      });
  if (zeros) {
    TReadResult read;
    read.Report.Add(0, "DXF Syntax Error Line is : " + std::to_string(lines));
    return read;
  }
  if (!r.Ok) {
    TReadResult read;
    if (r.Error == ENOENT)
      read.Report.Add(0, path + "Is Not Found...");
    else
      read.Report.Add(0, FileFailureText(platform::Utf8ToCp932("ファイルが開けませんでした！"), resolved, r.Error));
    return read;
  }
  return LoadDxfBytes(bytes, store, info);
}
