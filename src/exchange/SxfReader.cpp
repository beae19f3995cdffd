#include "exchange/SxfReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/MessageTable.h"
#include "exchange/CADPanel.h"
#include "exchange/JwwLoad.h"
#include "exchange/PanelGeometry.h"
#include "platform/Paths.h"

namespace {

using CADPanel::kPi;
constexpr double kDeg = kPi / 180.0;

struct SyntaxError {};
struct StoreFull {};

bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Every occurrence of `from` that starts on a character boundary replaced by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else if (LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
      out.append(s.substr(i, 2));
      i += 2;
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The lines of the file: CR, LF or CR LF end a line; a last line without an end counts.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0, i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(bytes.substr(start, i - start));
      ++i;
      if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// The fields of a recognised line, converted on demand; any miss is a syntax error.
class Fields {
 public:
  Fields(std::string_view line, int set) {
    const size_t open = line.find('(');
    f_ = SxfSplitFields(SxfReplace(line.substr(open + 1), set));
  }
  explicit Fields(std::vector<std::string> f) : f_(std::move(f)) {}
  size_t Count() const { return f_.size(); }
  const std::string& Str(size_t i) const {
    if (i >= f_.size()) throw SyntaxError{};
    return f_[i];
  }
  int32_t Int(size_t i) const {
    std::string_view s = Trim(Str(i));
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int32_t v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) throw SyntaxError{};
    return v;
  }
  double Real(size_t i) const {
    std::string_view s = Trim(Str(i));
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) throw SyntaxError{};
    return v;
  }
  // A field that is itself a list of values.
  Fields List(size_t i) const { return Fields(SxfSplitFields(Str(i))); }

 private:
  std::vector<std::string> f_;
};

// A byte of the store (colour, width, arrow code) from a code; codes outside 0..255 are 0.
uint8_t Code(int32_t v) { return (v < 0 || v > 255) ? 0 : static_cast<uint8_t>(v); }

struct TSXFLayer {
  std::string Name;
};
struct Tsfig {
  std::string Name;
  double X = 0, Y = 0, Angle = 0, ScaleX = 0, ScaleY = 0;
};

class Reader {
 public:
  Reader(std::string_view bytes, TCADPanel& panel) : lines_(Lines(bytes)), p_(panel) {}

  TReadResult Run() {
    std::string error;
    int32_t errorId = 0;
    try {
      FirstPass();
      figure_ = 0;
      TakePlacement();
      for (std::string_view line : lines_) {
        Second(line);
        ++counter_;
      }
    } catch (const SyntaxError&) {
      error = "SXF Syntax Error Line is : " + std::to_string(counter_);
    } catch (const StoreFull&) {
      errorId = kMsgPanelTooLarge;
      error = LookupMessage(kMsgPanelTooLarge) + " : " + std::to_string(counter_);
    }
    TReadResult read;
    read.Ok = error.empty();
    read.Report.Append(p_.Report);
    p_.Report = {};
    if (!error.empty()) read.Report.Add(errorId, std::move(error));
    return read;
  }

 private:
  void FirstPass() {
    for (std::string_view line : lines_) {
      const std::string name = SxfFeatureName(line);
      if (name == "layer_feature") {
        const Fields f(line, 1);
        layers_.push_back({f.Str(0)});
        if (p_.FindOrAddLayer(f.Str(0)) < 0) throw StoreFull{};
      } else if (name == "sfig_org_feature") {
        const Fields f(line, 1);
        figures_.push_back({f.Str(0)});
      } else if (name == "sfig_locate_feature") {
        const Fields f(line, 1);
        const std::string& target = f.Str(1);
        const double x = f.Real(2), y = f.Real(3), a = f.Real(4), sx = f.Real(5), sy = f.Real(6);
        for (Tsfig& s : figures_) {
          if (s.Name != target) continue;
          s.X = x, s.Y = y, s.Angle = a, s.ScaleX = sx, s.ScaleY = sy;
        }
      }
    }
  }

  // The placement of the current figure; features after the last figure definition (and all
  // features of a file without figures) stand unplaced.
  void TakePlacement() {
    if (figure_ >= 0 && static_cast<size_t>(figure_) < figures_.size()) {
      const Tsfig& s = figures_[static_cast<size_t>(figure_)];
      ox_ = s.X, oy_ = s.Y, scale_ = s.ScaleX;
    } else {
      ox_ = 0, oy_ = 0, scale_ = 1;
    }
  }
  double PX(double x) const { return ox_ + scale_ * x; }
  double PY(double y) const { return oy_ + scale_ * y; }

  std::string Layer(int32_t code) const {
    const int64_t k = static_cast<int64_t>(code) - 1;
    if (k >= 0 && k < static_cast<int64_t>(layers_.size())) return layers_[static_cast<size_t>(k)].Name;
    return std::to_string(k);
  }
  void Check() const {
    if (p_.Full()) throw StoreFull{};
  }

  void Second(std::string_view line) {
    const std::string name = SxfFeatureName(line);
    if (name.empty()) return;
    if (name == "sfig_org_feature") {
      ++figure_;
      TakePlacement();
    } else if (name == "polyline_feature") {
      Polyline(Fields(line, 2));
    } else if (name == "line_feature") {
      const Fields f(line, 3);
      const std::string layer = Layer(f.Int(0));
      const uint8_t col = Code(f.Int(1));
      f.Int(2);
      const uint8_t width = Code(f.Int(3));
      p_.AddLine(0, width, PX(f.Real(4)), PY(f.Real(5)), PX(f.Real(6)), PY(f.Real(7)), col, layer);
    } else if (name == "circle_feature") {
      const Fields f(line, 3);
      const std::string layer = Layer(f.Int(0));
      const uint8_t col = Code(f.Int(1));
      f.Int(2);
      const uint8_t width = Code(f.Int(3));
      p_.AddCircle(0, width, PX(f.Real(4)), PY(f.Real(5)), scale_ * f.Real(6), col, layer);
    } else if (name == "arc_feature") {
      Arc(Fields(line, 3));
    } else if (name == "linear_dim_feature") {
      LinearDim(Fields(line, 4));
    } else if (name == "angular_dim_feature") {
      AngularDim(Fields(line, 4));
    } else if (name == "radius_dim_feature") {
      RadiusDim(Fields(line, 4));
    } else if (name == "diameter_dim_feature") {
      DiameterDim(Fields(line, 4));
    } else if (name == "text_string_feature") {
      Text(Fields(line, 1));
    } else if (name == "label_feature") {
      Label(Fields(line, 5));
    } else {
      return;
    }
    Check();
  }

  void Polyline(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(1));
    f.Int(2);
    const uint8_t width = Code(f.Int(3));
    const Fields xs = f.List(5), ys = f.List(6);
    for (size_t k = 1; k < xs.Count(); ++k) {
      p_.AddLine(0, width, PX(xs.Real(k - 1)), PY(ys.Real(k - 1)), PX(xs.Real(k)), PY(ys.Real(k)), col, layer);
      Check();
    }
  }

  void Arc(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(1));
    f.Int(2);
    const uint8_t width = Code(f.Int(3));
    const double cx = f.Real(4), cy = f.Real(5), r = f.Real(6);
    const int32_t clockwise = f.Int(7);
    double start = f.Real(8), end = f.Real(9);
    if (clockwise == 1) {
      // The same arc run counter-clockwise from its end to its start.
      if (start == 0) end -= 360;
      std::swap(start, end);
    }
    p_.AddArc(0, width, PX(cx), PY(cy), scale_ * r, start * kDeg, end * kDeg, col, layer);
  }

  void LinearDim(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(1));
    f.Int(2);
    f.Int(3);
    const double px = f.Real(9), py = f.Real(10), qx = f.Real(16), qy = f.Real(17);
    const double alpha = CADPanel::DirectionAngle(f.Real(11), f.Real(12), f.Real(13), f.Real(14));
    double theta;
    if (std::fabs(py - qy) < CADPanel::kTol) {
      theta = kPi;
    } else if (std::fabs(px - qx) < CADPanel::kTol) {
      theta = 1.5 * kPi;
    } else {
      p_.ReadableAngle(px, py, qx, qy, theta);
      theta += kPi;
    }
    const uint8_t a1 = Code(f.Int(22)), a2 = Code(f.Int(27));
    const std::string& text = f.Str(34);
    const double half = f.Real(38) / 2;
    const double tx = f.Real(35) + half * std::cos(theta), ty = f.Real(36) + half * std::sin(theta);
    p_.AddLinearDim(a1, a2, PX(tx), PY(ty), PX(px), PY(py), PX(qx), PY(qy), alpha, col, text, layer);
  }

  void AngularDim(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(1));
    f.Int(2);
    f.Int(3);
    const double zx = f.Real(4), zy = f.Real(5);
    double a1 = f.Real(7);
    const double a2 = f.Real(8);
    if (a1 > a2) a1 -= 360;
    const double ax = f.Real(10), ay = f.Real(11), bx = f.Real(17), by = f.Real(18);
    const uint8_t c1 = Code(f.Int(23)), c2 = Code(f.Int(28));
    const std::string& text = f.Str(35);
    const double tx = f.Real(36), ty = f.Real(37);
    p_.AddAngleDim(c1, c2, PX(tx), PY(ty), PX(zx), PY(zy), a1 * kDeg, a2 * kDeg,
                   scale_ * CADPanel::Distance(zx, zy, ax, ay), scale_ * CADPanel::Distance(zx, zy, bx, by), col,
                   text, layer);
  }

  void RadiusDim(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(1));
    f.Int(2);
    f.Int(3);
    const double zx = f.Real(4), zy = f.Real(5);
    const uint8_t arrow = Code(f.Int(8));
    const double ax = f.Real(10), ay = f.Real(11);
    const std::string& text = f.Str(15);
    const double tx = f.Real(16), ty = f.Real(17);
    p_.AddRadiusDim(arrow, col, PX(tx), PY(ty), PX(zx), PY(zy), scale_ * CADPanel::Distance(zx, zy, ax, ay), 0, text,
                    layer);
  }

  void DiameterDim(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(1));
    f.Int(2);
    f.Int(3);
    const uint8_t c1 = Code(f.Int(8));
    const double ax = f.Real(10), ay = f.Real(11);
    const uint8_t c2 = Code(f.Int(13));
    const double bx = f.Real(15), by = f.Real(16);
    const std::string& text = f.Str(20);
    const double tx = f.Real(21), ty = f.Real(22);
    double ux, uy;
    const double r = CADPanel::UnitVector(ax, ay, bx, by, ux, uy) / 2;
    const double mx = ax + r * ux, my = ay + r * uy;
    p_.AddDiameterDim(c1, c2, PX(tx), PY(ty), PX(mx), PY(my), scale_ * r, col, text, layer);
  }

  void Text(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(2));
    const std::string& text = f.Str(3);
    double x = f.Real(4), y = f.Real(5);
    const double h = f.Real(6), w = f.Real(7), angle = f.Real(9);
    const int32_t anchor = f.Int(11);
    if (anchor >= 1 && anchor <= 9) {
      // The anchor's place on the text's box, moved to its bottom-left corner along the axes.
      const int column = (anchor - 1) % 3, row = (anchor - 1) / 3;
      x -= column * w / 2;
      y -= row * h / 2;
    }
    p_.AddText(col, text, PX(x), PY(y), angle * kDeg, scale_ * h, layer);
  }

  void Label(const Fields& f) {
    const std::string layer = Layer(f.Int(0));
    const uint8_t col = Code(f.Int(1));
    f.Int(2);
    f.Int(3);
    const Fields xs = f.List(5), ys = f.List(6);
    const uint8_t arrow = Code(f.Int(7));
    const std::string& text = f.Str(11);
    const double x0 = xs.Real(0), y0 = ys.Real(0), x1 = xs.Real(1), y1 = ys.Real(1);
    p_.AddArrowText(arrow, col, PX(x1), PY(y1), PX(x0), PY(y0), text, layer);
  }

  std::vector<std::string_view> lines_;
  TCADPanel& p_;
  std::vector<TSXFLayer> layers_;
  std::vector<Tsfig> figures_;
  double ox_ = 0, oy_ = 0, scale_ = 1;
  int32_t figure_ = 0;
  int32_t counter_ = 0;
};

}  // namespace

std::string SxfFeatureName(std::string_view line) {
  const size_t open = line.find('(');
  if (open == std::string_view::npos) return {};
  std::string_view head = line.substr(0, open);
  while (!head.empty() && static_cast<unsigned char>(head.back()) <= ' ') head.remove_suffix(1);
  size_t begin = head.size();
  while (begin > 0) {
    const char c = head[begin - 1];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) break;
    --begin;
  }
  // The name must not be the tail of a double-byte character's second byte.
  if (begin > 0 && begin < head.size()) {
    size_t i = 0;
    while (i < begin) i += (LeadByte(static_cast<unsigned char>(head[i])) && i + 1 < head.size()) ? 2 : 1;
    if (i > begin) ++begin;
  }
  return std::string(head.substr(begin));
}

std::string SxfReplace(std::string_view args, int set) {
  std::string s(args);
  switch (set) {
    case 1:
      s = ReplaceAll(s, "\\", "");
      s = ReplaceAll(s, "''", "' ");
      s = ReplaceAll(s, "'", "\"");
      break;
    case 2:
      s = ReplaceAll(s, "'", "\"");
      s = ReplaceAll(s, "(", "");
      s = ReplaceAll(s, ")", "");
      break;
    case 3:
      s = ReplaceAll(s, "'", "");
      s = ReplaceAll(s, ")", "");
      break;
    case 4:
      s = ReplaceAll(s, "\\", "");
      s = ReplaceAll(s, "'", "\"");
      break;
    case 5:
      s = ReplaceAll(s, "\\", "");
      s = ReplaceAll(s, "'", "\"");
      s = ReplaceAll(s, "(", "");
      s = ReplaceAll(s, ")", "");
      break;
    default: break;
  }
  return s;
}

std::vector<std::string> SxfSplitFields(std::string_view s) {
  std::vector<std::string> out;
  const auto blank = [&](size_t i) { return i < s.size() && static_cast<unsigned char>(s[i]) <= ' '; };
  size_t i = 0;
  while (blank(i)) ++i;
  while (i < s.size()) {
    std::string field;
    if (s[i] == '"') {
      ++i;
      while (i < s.size()) {
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A double-byte character is taken whole.
        if (LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) field += s[i++];
        field += s[i++];
      }
    } else {
      const size_t start = i;
      while (i < s.size() && static_cast<unsigned char>(s[i]) > ' ' && s[i] != ',') ++i;
      field.assign(s.substr(start, i - start));
    }
    out.push_back(std::move(field));
    while (blank(i)) ++i;
    if (i < s.size() && s[i] == ',') {
      if (i + 1 == s.size()) out.emplace_back();
      ++i;
      while (blank(i)) ++i;
    }
  }
  return out;
}

TReadResult LoadSxfBytes(std::string_view bytes, TCADPanel& panel) {
  panel.ExtMinX = 0;
  panel.ExtMinY = 0;
  Reader reader(bytes, panel);
  TReadResult read = reader.Run();
  panel.SetDimScale(1.0);
  return read;
}

TReadResult LoadSxfFile(const std::string& path, TCADPanel& panel) {
  std::string bytes;
  if (!platform::ReadFile(platform::ResolvePath(path), bytes)) {
    TReadResult read;
    read.Report.Add(0, path + "Is Not Found...");
    return read;
  }
  return LoadSxfBytes(bytes, panel);
}

TReadResult TCADPanel::LoadSxf(const std::string& path) { return LoadSxfFile(path, *this); }
