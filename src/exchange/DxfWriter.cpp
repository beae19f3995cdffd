#include "exchange/DxfWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "base/FileErrors.h"
#include "base/Config.h"
#include "base/MessageTable.h"
#include "document/Geometry.h"
#include "platform/Paths.h"
#include "render/DisplayList.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "render/TitleFrame.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One value per line, whatever a text holds: control characters become blanks. (Bytes below
// 0x20 are never the second byte of a double-byte character, so a cut cannot happen.)
std::string OneLine(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

// "%.12f" in the C locale, whatever the user's locale is.
std::string Real(double v) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 12);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000000000");
}

class TDxfOut {
 public:
  TDxfOut(TDocView& v) : v_(v) {}
  std::string Text;
  std::string Layer = "NULL";
  int32_t Colour = 8;
  int32_t LineType = 0;

  void Group(const char* code, const std::string& value) {
    Text += code;
    Text += "\r\n";
    Text += value;
    Text += "\r\n";
  }
  void Point(double x, double y) {
    Group("  0", "POINT");
    Group("  8", Layer);
    Group(" 10", Real(x));
    Group(" 20", Real(y));
    Group(" 62", std::to_string(Colour));
  }
  void Line(double x1, double y1, double x2, double y2) {
    Group("  0", "LINE");
    Head();
    Group(" 10", Real(x1));
    Group(" 20", Real(y1));
    Group(" 11", Real(x2));
    Group(" 21", Real(y2));
  }
  void Circle(double cx, double cy, double r) {
    Group("  0", "CIRCLE");
    Head();
    Group(" 10", Real(cx));
    Group(" 20", Real(cy));
    Group(" 40", Real(r));
  }
  void Arc(double cx, double cy, double r, double start, double end) {
    Group("  0", "ARC");
    Head();
    Group(" 10", Real(cx));
    Group(" 20", Real(cy));
    Group(" 40", Real(r));
    Group(" 50", Real(RadiansToDegrees(start)));
    Group(" 51", Real(RadiansToDegrees(end)));
  }
  void Ellipse(double cx, double cy, double axisAngle, double first, double second, double start, double end) {
    if (ConfigDlg().DxfEllipseToLine) {
      const double a = first / 2, b = second / 2, c = std::cos(axisAngle), s = std::sin(axisAngle);
      auto at = [&](double t, double& x, double& y) {
        x = cx + a * std::cos(t) * c - b * std::sin(t) * s;
        y = cy + a * std::cos(t) * s + b * std::sin(t) * c;
      };
      const double step = kPi / 180.0;
      double t = start, px, py;
      at(t, px, py);
      // Every segment spans one degree but the last, which spans up to two. The count is
      // bounded so that angles from a damaged drawing cannot run on.
      for (int n = 0; n < 100000; ++n) {
        t += step;
        bool last = false;
        if (t + step > end + 0.00005) {
          t = end;
          last = true;
        }
        double x, y;
        at(t, x, y);
        Line(px, py, x, y);
        px = x;
        py = y;
        if (last) break;
      }
      return;
    }
    if (second > first) std::swap(first, second);
    double vx, vy;
    RotatePoint(first / 2, 0, 0, 0, axisAngle, vx, vy);
    Group("  0", "ELLIPSE");
    Head();
    Group(" 10", Real(cx));
    Group(" 20", Real(cy));
    Group(" 11", Real(vx));
    Group(" 21", Real(vy));
    Group(" 40", Real(first != 0 ? second / first : 1.0));
    Group(" 41", Real(start));
    Group(" 42", Real(end));
    Group("210", "0.0");
    Group("220", "0.0");
    Group("230", "1.0");
  }
  void TextEntity(double x, double y, double angle, double height, const std::string& text) {
    Group("  0", "TEXT");
    Group("  8", Layer);
    Group(" 62", std::to_string(Colour));
    Group(" 10", Real(x));
    Group(" 20", Real(y));
    Group(" 40", Real(height * v_.PageDimScale() * ConfigDlg().DxfTextFactor));
    Group(" 41", "0.7");
    Group(" 50", Real(RadiansToDegrees(angle)));
    Group("  1", OneLine(text));
  }

 private:
  void Head() {
    Group("  8", Layer);
    Group("  6", LineTypeDxfName(LineType));
    Group(" 62", std::to_string(Colour));
  }
  TDocView& v_;
};

void WriteLineTypes(TDxfOut& o) {
  struct TType {
    const char* name;
    const char* description;
    const char* count;
    const char* length;
    std::vector<const char*> elements;
  };
  const TType types[] = {
      {"CONTINUOUS", "SOLID", "    0", "0.0", {}},
      {"DASHED", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "    2", "4.0", {"3.0", "-1.0"}},
      {"DOT", "...............................................", "    2", "2.0", {"1.0", "-1.0"}},
      {"DASHDOT", "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____", "    4", "8.0", {"5.0", "-1.0", "1.0", "-1.0"}},
      {"DIVIDE", "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____", "    6", "10.0",
       {"5.0", "-1.0", "1.0", "-1.0", "1.0", "-1.0"}},
  };
  for (const TType& t : types) {
    o.Group("  0", "LTYPE");
    o.Group("  2", t.name);
    o.Group(" 70", "   64");
    o.Group("  3", t.description);
    o.Group(" 72", "   65");
    o.Group(" 73", t.count);
    o.Group(" 40", t.length);
    for (const char* e : t.elements) o.Group(" 49", e);
  }
}

void WriteLayer(TDxfOut& o, const std::string& name) {
  o.Group("  0", "LAYER");
  o.Group("  2", name);
  o.Group(" 70", "   64");
  o.Group(" 62", "    7");
  o.Group("  6", "CONTINUOUS");
}

void WriteDisplayList(TDxfOut& o, TDocView& v) {
  const TDisplayList& list = v.DisplayList;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tgDrawBuf& e = list[i];
    const double* c = e.Coord;
    bool finite = true;
    for (double d : e.Coord) finite = finite && std::isfinite(d);
    if (!finite) continue;
    o.Colour = DxfColorFromPalette(e.Colour);
    o.LineType = e.LineType;
    switch (e.Kind) {
      case kDlLine: o.Line(c[0], c[1], c[2], c[3]); break;
      case kDlCircle:
      case kDlDotHollow:
      case kDlDotFilled: o.Circle(c[0], c[1], c[2]); break;
      case kDlArc: o.Arc(c[0], c[1], c[2], c[3], c[4]); break;
      case kDlTriangleHollow:
      case kDlTriangleFilled:
        o.Line(c[0], c[1], c[2], c[3]);
        o.Line(c[2], c[3], c[4], c[5]);
        o.Line(c[4], c[5], c[0], c[1]);
        break;
      case kDlText: o.TextEntity(c[0], c[1], c[2], c[3], e.Text); break;
      default: break;
    }
  }
}

void WriteCurve(TDxfOut& o, const TDocView& v, int32_t block, int32_t count, bool closed) {
  if (block < 0 || size_t(block) >= v.Doc.CurveBlocks.size()) return;
  const int32_t n = std::clamp(count, 0, 100);
  if (n < 2) return;
  tgP100 spare;
  const tgDPoint* p = v.Doc.CurveBlocks.First(size_t(block), n, spare);
  tgDPoint prev = p[0];
  auto span = [&](const tgDPoint& a, const tgDPoint& b, const tgDPoint& c, const tgDPoint& d) {
    tgDPoint q[4];
    CurveSpanBezier(a, b, c, d, q);
    for (int k = 1; k <= 20; ++k) {
      const tgDPoint s = CubicBezierPoint(q, 0.05 * k);
      o.Line(prev.x, prev.y, s.x, s.y);
      prev = s;
    }
  };
  if (!closed) {
    auto at = [&](int32_t i) { return p[std::clamp(i, 0, n - 1)]; };
    for (int32_t i = 1; i < n; ++i) span(at(i - 2), at(i - 1), at(i), at(i + 1));
  } else {
    auto at = [&](int32_t i) { return p[((i % n) + n) % n]; };
    for (int32_t i = 0; i < n; ++i) span(at(i - 1), at(i), at(i + 1), at(i + 2));
  }
}

void WriteMultiText(TDxfOut& o, double x, double y, double angle, double height, const std::string& text,
                    int32_t longest, int32_t align) {
  size_t start = 0;
  for (int32_t line = 0;; ++line) {
    size_t end = text.find('\n', start);
    std::string s = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (!s.empty()) {
      const double c = double(longest) - double(s.size());
      double dx = 0;
      if (c > 0 && align == 1) dx = height * 0.25 * c;
      if (c > 0 && align == 2) dx = height * 0.5 * c;
      o.TextEntity(x + dx, y - line * height, angle, height, s);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void WriteTitleFrame(TDxfOut& o, const TDocView& v, const tgPage& page) {
  std::vector<TTitleEntry> entries;
  if (ReadTitleFrameFile(TitleFramePath(page.TitleFrame), entries) != TTitleRead::Ok) return;
  const double scale = std::isfinite(page.DrawScale) && page.DrawScale > 0 ? page.DrawScale : 1.0;
  const double dim = v.PageDimScale() != 0 && std::isfinite(v.PageDimScale()) ? v.PageDimScale() : 1.0;
  const double k = 1.0 / scale, ox = page.OriginX, oy = page.OriginY;
  for (const TTitleEntry& t : entries) {
    const tgTitleRecord& r = t.Rec;
    o.Colour = DxfColorFromPalette(0);
    o.LineType = r.LineType;
    switch (r.Kind) {
      case kTitleLine: o.Line(ox + k * r.A, oy + k * r.B, ox + k * r.C, oy + k * r.D); break;
      case kTitleCircle: o.Circle(ox + k * r.A, oy + k * r.B, k * r.C); break;
      case kTitleArc: o.Arc(ox + k * r.A, oy + k * r.B, k * r.C, r.D, r.E); break;
      case kTitleText:
        if (r.TextLength >= 1) o.TextEntity(ox + k * r.A, oy + k * r.B, r.C, r.D / dim / scale, t.Text);
        break;
      default: break;
    }
  }
}

// Whether the element's geometry is made of numbers: one that is not is left out.
bool FiniteElement(const TDocView& v, const tgDrawBase& e) {
  int n;
  switch (e.Kind) {
    case kPoint: n = 2; break;
    case kLine: n = 4; break;
    case kCircle: n = 3; break;
    case kArc: n = 5; break;
    case kSymbol: n = 4; break;
    case kEllipse: n = 7; break;
    case kCurve: {
      const int32_t b = e.CurveBlock();
      if (b < 0 || size_t(b) >= v.Doc.CurveBlocks.size()) return false;
      const int32_t count = std::clamp(e.CurveCount(), 0, 100);
      for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(v.Doc.CurveBlocks.Point(size_t(b), i).x) || !std::isfinite(v.Doc.CurveBlocks.Point(size_t(b), i).y))
          return false;
      return true;
    }
    case kHatch: {
      const int32_t l = e.HatchList();
      if (l < 0 || size_t(l) >= v.Doc.HatchLists.size()) return false;
      for (const tgP2& s : v.Doc.HatchLists[size_t(l)])
        if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2)) return false;
      return true;
    }
    case kText:
    case kMultiText: n = 4; break;
    default: n = e.Kind >= 16 ? AttributeOffset(e.Kind) / 8 : 0; break;
  }
  for (int k = 0; k < n && k < 9; ++k)
    if (!std::isfinite(e.D(k))) return false;
  return true;
}

bool IsAnnotation(uint8_t k) {
  return (k >= 16 && k <= 19) || (k >= 21 && k <= 25) || (k >= 33 && k <= 38) || k == 48 || k == 49;
}

}  // namespace

int32_t DxfColorFromPalette(int32_t pen) {
  static constexpr int32_t kTable[8] = {8, 1, 3, 5, 2, 6, 4, 7};
  if (pen >= 0 && pen <= 7) return kTable[pen];
  if (pen >= 8 && pen <= 15) return pen + 1;
  return 8;
}

const char* LineTypeDxfName(int32_t lineType) {
  switch (lineType) {
    case 1: return "DASHED";
    case 2: return "DOT";
    case 3: return "DASHDOT";
    case 4:
    case 5: return "DIVIDE";
    default: return "CONTINUOUS";
  }
}

std::string DxfFileText(TDocView& v) {
  TDxfOut o(v);
  o.Text.reserve(size_t(v.Doc.ElementCount) * 160 + 4096);
  o.Group("  0", "SECTION");
  o.Group("  2", "HEADER");
  o.Group("  9", "$ACADVER");
  o.Group("  1", "AC1006");
  // Other programs read Japanese texts only when the code page is declared.
  o.Group("  9", "$DWGCODEPAGE");
  o.Group("  3", "ANSI_932");
  o.Group("  0", "ENDSEC");
  o.Group("  0", "SECTION");
  o.Group("  2", "TABLES");
  o.Group("  0", "TABLE");
  o.Group("  2", "LTYPE");
  o.Group(" 70", "    9");
  WriteLineTypes(o);
  o.Group("  0", "ENDTAB");
  o.Group("  0", "TABLE");
  o.Group("  2", "LAYER");
  o.Group(" 70", "    2");
  const bool pageOk = v.Doc.CurrentPage >= 0 && size_t(v.Doc.CurrentPage) < v.Doc.Pages.size();
  // Each name is declared once, "NULL" first when something goes on it: the title frame, or
  // the elements of a layer without a name. An unused layer would only clutter the reader's
  // layer list.
  std::set<std::string> declared;
  bool nullUsed = pageOk && ConfigDlg().DxfWriteTitle;
  if (pageOk)
    for (const tgLayer& l : v.Doc.Pages[size_t(v.Doc.CurrentPage)].Layers) nullUsed = nullUsed || (l.Visible && l.Name.empty());
  if (nullUsed) {
    declared.insert("NULL");
    WriteLayer(o, "NULL");
  }
  if (pageOk)
    for (const tgLayer& l : v.Doc.Pages[size_t(v.Doc.CurrentPage)].Layers) {
      if (!l.Visible) continue;
      const std::string name = l.Name.empty() ? "0" : OneLine(l.Name);
      if (declared.insert(name).second) WriteLayer(o, name);
    }
  o.Group("  0", "ENDTAB");
  o.Group("  0", "ENDSEC");
  o.Group("  0", "SECTION");
  o.Group("  2", "ENTITIES");

  if (pageOk) {
    const tgPage& page = v.Doc.Pages[size_t(v.Doc.CurrentPage)];
    o.Layer = "NULL";
    if (ConfigDlg().DxfWriteTitle) WriteTitleFrame(o, v, page);
    v.RefreshViewOptions();
    v.SetDimMetrics(v.PageDimScale());
    const bool hideDims = v.Options.HideDimensions, hideNotes = v.Options.HideNotes;
    const int32_t count = std::min<int64_t>(v.Doc.ElementCount, int64_t(v.Doc.Elements.size()));
    for (int32_t i = 0; i < count; ++i) {
      const tgDrawBase& e = v.Doc.Elements[size_t(i)];
      if (e.Deleted || e.Page != v.Doc.CurrentPage || e.LineType == 6) continue;
      if (e.Layer < 0 || size_t(e.Layer) >= page.Layers.size() || !page.Layers[size_t(e.Layer)].Visible) continue;
      if (hideDims && e.Kind >= 16 && e.Kind <= 25) continue;
      if (hideNotes && e.Kind >= 32 && e.Kind <= 38) continue;
      if (!FiniteElement(v, e)) continue;
      const std::string& layerName = page.Layers[size_t(e.Layer)].Name;
      o.Layer = layerName.empty() ? "NULL" : OneLine(layerName);
      o.Colour = DxfColorFromPalette(e.Color);
      o.LineType = e.LineType;
      switch (e.Kind) {
        case kPoint: o.Point(e.D(0), e.D(1)); break;
        case kLine: o.Line(e.D(0), e.D(1), e.D(2), e.D(3)); break;
        case kCircle: o.Circle(e.D(0), e.D(1), e.D(2)); break;
        case kArc: o.Arc(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4)); break;
        case kSymbol:
          v.ClearDisplayList();
          v.SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), v.Doc.ElementString(e.Str1), 0);
          WriteDisplayList(o, v);
          break;
        case kEllipse: o.Ellipse(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), e.D(5), e.D(6)); break;
        case kCurve: WriteCurve(o, v, e.CurveBlock(), e.CurveCount(), e.CurveClosed() != 0); break;
        case kHatch:
          for (const tgP2& s : v.Doc.HatchLists[size_t(e.HatchList())]) o.Line(s.x1, s.y1, s.x2, s.y2);
          break;
        case kText: o.TextEntity(e.D(0), e.D(1), e.D(2), e.D(3), v.Doc.ElementString(e.Str1)); break;
        case kMultiText:
          WriteMultiText(o, e.D(0), e.D(1), e.D(2), e.D(3), v.Doc.ElementString(e.Str1), e.MultiLongestLine(),
                         e.MultiAlign());
          break;
        default:
          if (!IsAnnotation(e.Kind)) break;
          // The drawers take the element's pen, as on the screen.
          v.PenColour = e.Color;
          v.PenLineType = e.LineType;
          v.PenWidth = std::max<int32_t>(1, e.Width);
          v.ClearDisplayList();
          v.AnnotationToDisplayList(i);
          WriteDisplayList(o, v);
          break;
      }
    }
  }
  o.Group("  0", "ENDSEC");
  o.Group("  0", "EOF");
  return o.Text;
}

bool WriteDxfFile(TDocView& v, const std::string& path, std::string* error) {
  const std::string text = DxfFileText(v);
  int err = 0;
  if (platform::WriteFileAtomically(path, text, &err)) return true;
  // The file and the system's reason, on two lines.
  if (error) *error = FileFailureText("", path, err).substr(1);
  return false;
}
