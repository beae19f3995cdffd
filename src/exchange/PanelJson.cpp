#include "exchange/PanelJson.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/Cp932.h"

namespace {

void Number(std::string& out, double v) {
  if (!std::isfinite(v)) {  // the store holds none; kept valid JSON all the same
    out += "null";
    return;
  }
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
  out.append(buf, r.ptr);
}

void String(std::string& out, const std::string& cp932) {
  const std::string s = platform::Cp932ToUtf8(cp932);
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void Point(std::string& out, const char* name, const TDPoint& p) {
  out += ", \"";
  out += name;
  out += "\": [";
  Number(out, p.X);
  out += ", ";
  Number(out, p.Y);
  out += ']';
}

void Field(std::string& out, const char* name, double v) {
  out += ", \"";
  out += name;
  out += "\": ";
  Number(out, v);
}

void Points(std::string& out, const char* name, const TArrayDPoint& pts) {
  out += ", \"";
  out += name;
  out += "\": [";
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i) out += ", ";
    out += '[';
    Number(out, pts[i].X);
    out += ", ";
    Number(out, pts[i].Y);
    out += ']';
  }
  out += ']';
}

const char* KindName(uint8_t kind) {
  static const char* kNames[] = {"point",       "line",           "circle",        "arc",          "ellipse",
                                 "solid",       "hatch",          "curve",         "linear_dim",   "diameter_dim",
                                 "radius_dim",  "short_radius_dim", "angle_dim",   "chamfer_dim",  "text",
                                 "arrow_text",  "arrow1",         "arrow2",        "arrow3",       "balloon"};
  return kind < 20 ? kNames[kind] : "unknown";
}

}  // namespace

namespace {

// Writes the JSON in pieces: `flush` takes what was written so far whenever it has grown past
// `chunk` bytes, and the rest at the end, so that a store of millions of entities never stands
// in memory as one text.
template <typename Flush>
void WriteJson(const TPanelStore& store, const std::string& errorText, size_t chunk, Flush&& flush) {
  std::string out;
  out.reserve(chunk + 4096);
  out += "{\"error_text\": ";
  String(out, errorText);
  Field(out, "ExtMinX", store.ExtMinX);
  Field(out, "ExtMinY", store.ExtMinY);
  out += ", \"layers\": [";
  const auto& layers = store.GetLayerList();
  for (size_t i = 0; i < layers.size(); ++i) {
    if (i) out += ", ";
    String(out, layers[i]);
  }
  out += "], \"entities\": [";
  for (int32_t i = 0; i < store.GetEntityCount(); ++i) {
    const TDrawBase& e = store.Entity(i);
    if (i) out += ",\n ";
    out += "{\"kind\": \"";
    out += KindName(e.Kind);
    out += "\", \"lineType\": " + std::to_string(e.LineType) + ", \"width\": " + std::to_string(e.Width) +
           ", \"color\": " + std::to_string(e.Color) + ", \"layer\": ";
    String(out, store.GetLayerName(e.LayerIndex));
    auto v = [&](int k) { return store.Vertex(e.V[k]); };
    switch (e.Kind) {
      case TPanelKind::Point: Point(out, "p", v(0)); break;
      case TPanelKind::Line:
        Point(out, "p1", v(0));
        Point(out, "p2", v(1));
        break;
      case TPanelKind::Circle:
        Point(out, "c", v(0));
        Field(out, "r", e.D[0]);
        break;
      case TPanelKind::Arc:
        Point(out, "c", v(0));
        Field(out, "r", e.D[0]);
        Field(out, "a0", e.D[1]);
        Field(out, "a1", e.D[2]);
        break;
      case TPanelKind::Ellipse:
        Point(out, "c", v(0));
        Field(out, "axisAngle", e.D[0]);
        Field(out, "axis1", e.D[1]);
        Field(out, "axis2", e.D[2]);
        Field(out, "t0", e.D[3]);
        Field(out, "t1", e.D[4]);
        break;
      case TPanelKind::Solid:
        Points(out, "v", {v(0), v(1), v(2), v(3)});
        break;
      case TPanelKind::Hatch:
        Points(out, "pts", store.PointList(e.List));
        break;
      case TPanelKind::Curve:
        Points(out, "pts", store.PointList(e.List));
        out += e.Closed ? ", \"closed\": true" : ", \"closed\": false";
        break;
      case TPanelKind::Text: {
        Point(out, "p", v(0));
        Field(out, "angle", e.D[0]);
        Field(out, "height", e.D[1]);
        out += ", \"text\": ";
        String(out, e.Text);
        out += ", \"text_hex\": \"";
        static const char* hex = "0123456789ABCDEF";
        for (unsigned char c : e.Text) {
          out += hex[c >> 4];
          out += hex[c & 15];
        }
        out += '"';
        break;
      }
      default: {
        static const int kVertices[20] = {1, 2, 1, 1, 1, 4, 0, 0, 3, 2, 2, 2, 2, 3, 1, 2, 2, 3, 4, 2};
        static const int kDoubles[20] = {0, 0, 1, 3, 5, 0, 0, 0, 1, 1, 2, 2, 4, 1, 2, 0, 0, 0, 0, 1};
        TArrayDPoint pts;
        const int nv = e.Kind < 20 ? kVertices[e.Kind] : 0;
        for (int k = 0; k < nv; ++k) pts.push_back(v(k));
        Points(out, "v", pts);
        out += ", \"d\": [";
        const int nd = e.Kind < 20 ? kDoubles[e.Kind] : 0;
        for (int k = 0; k < nd; ++k) {
          if (k) out += ", ";
          Number(out, e.D[k]);
        }
        out += "], \"arrows\": [" + std::to_string(e.Arrow1) + ", " + std::to_string(e.Arrow2) + "], \"text\": ";
        String(out, e.Text);
        break;
      }
    }
    out += '}';
    if (out.size() >= chunk) {
      flush(out);
      out.clear();
    }
  }
  out += "]}\n";
  flush(out);
}

}  // namespace

std::string PanelStoreToJson(const TPanelStore& store, const std::string& errorText) {
  std::string all;
  WriteJson(store, errorText, size_t(1) << 16, [&](const std::string& piece) { all += piece; });
  return all;
}

bool WritePanelStoreJson(std::ostream& os, const TPanelStore& store, const std::string& errorText) {
  WriteJson(store, errorText, size_t(1) << 16, [&](const std::string& piece) {
    if (os) os.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
  os.flush();
  return static_cast<bool>(os);
}
