/*
 * Builds a whole DXF text in one string, as pairs of lines: a group code, then its value. Small
 * lambdas append text pairs, number pairs and the groups that open an entity, and the rest of the
 * function calls them in file order. Layers and blocks are written before the entities that refer
 * to them by name. A fixed seed drives the coordinates and sizes, so the order of the random draws
 * is part of the result.
 */
#pragma once
// A generated DXF drawing of R2000 form for the benchmarks: every entity kind the reader
// takes, inserts of four blocks, 20 layers; deterministic.
#include <charconv>
#include <cstdio>
#include <random>
#include <string>

namespace benchdxf {

constexpr double kPi = 3.141592653589793;

// One DXF text of `count` entities; deterministic.
std::string MakeDxf(int count) {
  std::string s;
  // Room for about 260 bytes per entity avoids repeated regrowth; a longer text still fits by
  // growing. The count must not be negative, as the cast would turn it into a huge size.
  s.reserve(static_cast<size_t>(count) * 260);
  char buf[64];
  auto pair = [&](int code, const std::string& value) {
    s += std::to_string(code);
    s += '\n';
    s += value;
    s += '\n';
  };
  auto num = [&](int code, double v) {
    // to_chars ignores the locale, so the decimal sign is always a point, and it writes no
    // terminating null, hence the append up to r.ptr. 2.5 becomes "2.5" and 0 becomes "0".
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 16);
    s += std::to_string(code);
    s += '\n';
    s.append(buf, r.ptr);
    s += '\n';
  };
  int handle = 0x100;
  // Group 0 must come first, since it starts a new entity, and the subclass marker last, since the
  // caller's geometry follows it. Each call uses up one handle, in hexadecimal: 100, 101 and so
  // on.
  auto head = [&](const char* type, const char* subclass, int layer) {
    pair(0, type);
    std::snprintf(buf, sizeof buf, "%X", handle++);
    pair(5, buf);
    pair(330, "1F");
    pair(100, "AcDbEntity");
    pair(8, "LAYER" + std::to_string(layer));
    pair(6, "ByLayer");
    pair(62, "256");
    pair(370, "-1");
    pair(48, "1.0");
    pair(60, "0");
    pair(420, "16777215");
    pair(100, subclass);
  };
  pair(0, "SECTION");
  pair(2, "HEADER");
  pair(9, "$ACADVER");
  pair(1, "AC1015");
  pair(9, "$EXTMIN");
  num(10, 0), num(20, 0), num(30, 0);
  pair(0, "ENDSEC");
  pair(0, "SECTION");
  pair(2, "TABLES");
  pair(0, "TABLE");
  pair(2, "LAYER");
  for (int i = 0; i < 20; ++i) {
    pair(0, "LAYER");
    pair(100, "AcDbSymbolTableRecord");
    pair(100, "AcDbLayerTableRecord");
    // These names must match those head builds from the layer number, 0 to 19.
    pair(2, "LAYER" + std::to_string(i));
    pair(70, "0");
    pair(62, std::to_string(1 + i % 7));
    pair(6, i % 3 ? "CONTINUOUS" : "DASHED");
  }
  pair(0, "ENDTAB");
  pair(0, "ENDSEC");
  pair(0, "SECTION");
  pair(2, "BLOCKS");
  // Each block takes five handles, four lines and a circle, so the first entity after the blocks
  // gets 114.
  for (int b = 0; b < 4; ++b) {
    pair(0, "BLOCK");
    pair(8, "0");
    pair(2, "PART" + std::to_string(b));
    pair(70, "0");
    num(10, 0), num(20, 0), num(30, 0);
    for (int k = 0; k < 4; ++k) {
      head("LINE", "AcDbLine", 0);
      num(10, k), num(20, 0), num(30, 0), num(11, k + 5), num(21, 3), num(31, 0);
    }
    head("CIRCLE", "AcDbCircle", 0);
    num(10, 2), num(20, 2), num(30, 0), num(40, 1.5);
    pair(0, "ENDBLK");
  }
  pair(0, "ENDSEC");
  pair(0, "SECTION");
  pair(2, "ENTITIES");
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> xy(0, 1000), r(0.5, 20), a(0, 360);
  for (int i = 0; i < count; ++i) {
    const int layer = i % 20;
    // Both are drawn for every kind of entity; an added or moved draw changes all the entities
    // after it.
    const double x = xy(rng), y = xy(rng);
    switch (i % 12) {
      case 0:
      case 1:
      case 2:
        head("LINE", "AcDbLine", layer);
        // The commas fix the order of the draws from left to right, which function arguments would
        // not.
        num(10, x), num(20, y), num(30, 0), num(11, x + r(rng)), num(21, y + r(rng)), num(31, 0);
        break;
      case 3:
        head("CIRCLE", "AcDbCircle", layer);
        num(10, x), num(20, y), num(30, 0), num(40, r(rng));
        break;
      case 4:
        head("ARC", "AcDbCircle", layer);
        num(10, x), num(20, y), num(30, 0), num(40, r(rng));
        pair(100, "AcDbArc");
        num(50, a(rng)), num(51, a(rng));
        break;
      case 5:
        head("LWPOLYLINE", "AcDbPolyline", layer);
        // The count of 4 must match the vertices below, a 10 by 8 rectangle. Group 42 follows the
        // first vertex and belongs to it, so only the first side is curved.
        pair(90, "4"), pair(70, "1");
        num(10, x), num(20, y), num(42, 0.3), num(10, x + 10), num(20, y), num(10, x + 10), num(20, y + 8);
        num(10, x), num(20, y + 8);
        break;
      case 6:
        head("TEXT", "AcDbText", layer);
        num(10, x), num(20, y), num(30, 0), num(40, 2.5), pair(1, "PART-" + std::to_string(i)), num(50, 0);
        pair(100, "AcDbText");
        break;
      case 7:
        head("INSERT", "AcDbBlockReference", layer);
        pair(2, "PART" + std::to_string(i % 4));
        num(10, x), num(20, y), num(30, 0), num(41, 1.5), num(42, 1.5), num(50, a(rng));
        break;
      case 8:
        head("ELLIPSE", "AcDbEllipse", layer);
        // Groups 11 and 21 give the major axis relative to the centre; the fixed 2 keeps it from
        // having no length.
        num(10, x), num(20, y), num(30, 0), num(11, r(rng)), num(21, 2), num(31, 0), num(40, 0.5), num(41, 0),
            num(42, 2 * kPi);
        break;
      case 9:
        head("SPLINE", "AcDbSpline", layer);
        // The counts must agree: 4 control points of degree 3 need 4 + 3 + 1 = 8 knots. The knots
        // 0 0 0 0 1 1 1 1 make the curve start and end on its outer control points.
        pair(70, "8"), pair(71, "3"), pair(72, "8"), pair(73, "4"), pair(74, "0");
        for (int k = 0; k < 8; ++k) num(40, k < 4 ? 0 : 1);
        for (int k = 0; k < 4; ++k) num(10, x + k * 3), num(20, y + (k % 2) * 4), num(30, 0);
        break;
      case 10:
        head("HATCH", "AcDbHatch", layer);
        num(10, 0), num(20, 0), num(30, 0), pair(2, "SOLID"), pair(70, "1"), pair(71, "0"), pair(91, "1");
        pair(92, "2"), pair(72, "0"), pair(73, "1"), pair(93, "4");
        num(10, x), num(20, y), num(10, x + 6), num(20, y), num(10, x + 6), num(20, y + 6), num(10, x), num(20, y + 6);
        // The single seed point lies one unit inside the 6 by 6 square.
        pair(97, "0"), pair(75, "1"), pair(76, "1"), pair(98, "1"), num(10, x + 1), num(20, y + 1);
        break;
      default:
        // The last place in the cycle of twelve alternates: i = 11 gives a SOLID, 23 a POINT, 35 a
        // SOLID. Only the SOLID gets two further corners.
        head(i % 24 == 11 ? "SOLID" : "POINT", i % 24 == 11 ? "AcDbTrace" : "AcDbPoint", layer);
        num(10, x), num(20, y), num(30, 0);
        if (i % 24 == 11) num(11, x + 5), num(21, y), num(31, 0), num(12, x), num(22, y + 5), num(32, 0);
        break;
    }
  }
  pair(0, "ENDSEC");
  pair(0, "EOF");
  return s;
}

}  // namespace benchdxf
