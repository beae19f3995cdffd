// Makes the single-stroke font of the vector text from an outline font (IPAGothic) at build
// time: every JIS X 0208 character (non-kanji rows, level-1 and level-2 kanji) is rendered at
// 100 pixels to the em, thinned to its centre lines, followed into strokes, simplified and
// quantised onto the format's 100-unit cell grid. The output is a C++ source that defines the
// font's index and stroke data (exchange/StrokeFontData.h).
//
//   GenStrokeFont <font file> <output .cpp> [<sheet .pgm>]
//
// The optional sheet shows a sample of the glyphs as they will be drawn, for looking at.
// The program is deterministic: the same font gives the same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEm = 100;      // pixels to the em = units of the cell grid
constexpr int kSize = 128;    // rendering canvas
constexpr int kMargin = 14;   // canvas column of the pen origin
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Index of a Shift-JIS code in the font's index (codes above 0xA000 follow 0x9FFC).
int IndexOf(unsigned code) {
  if (code > 0xA000) code -= 0x4000;
  return int((code - 0x813F) & 0xFFFF);
}

bool IsJisCharacter(unsigned code) {
  const unsigned trail = code & 0xFF;
  const unsigned lead = code >> 8;
  if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA))) return false;
  return (code >= 0x8140 && code <= 0x84BE) || (code >= 0x889F && code <= 0x9872) ||
         (code >= 0x989F && code <= 0xEAA4);
}

// The character of a CP932 code, 0 when it has none.
char32_t Decode(iconv_t cd, unsigned code) {
  char in[2] = {char(code >> 8), char(code & 0xFF)};
  char32_t out[4] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 2, ol = sizeof(out);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || ol != sizeof(out) - 4) return 0;
  return out[0];
}

struct Bitmap {
  std::vector<uint8_t> px = std::vector<uint8_t>(kSize * kSize, 0);
  uint8_t& at(int x, int y) { return px[size_t(y) * kSize + size_t(x)]; }
  uint8_t get(int x, int y) const {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return 0;
    return px[size_t(y) * kSize + size_t(x)];
  }
};

// Zhang-Suen thinning: the glyph's strokes become lines one pixel wide along their middle.
void Thin(Bitmap& b) {
  std::vector<std::pair<int, int>> kill;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      kill.clear();
      for (int y = 1; y < kSize - 1; ++y)
        for (int x = 1; x < kSize - 1; ++x) {
          if (!b.get(x, y)) continue;
          const int p[8] = {b.get(x, y - 1), b.get(x + 1, y - 1), b.get(x + 1, y), b.get(x + 1, y + 1),
                            b.get(x, y + 1), b.get(x - 1, y + 1), b.get(x - 1, y), b.get(x - 1, y - 1)};
          int n = 0, t = 0;
          for (int i = 0; i < 8; ++i) {
            n += p[i];
            if (!p[i] && p[(i + 1) % 8]) ++t;
          }
          if (n < 2 || n > 6 || t != 1) continue;
          if (pass == 0 ? (p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6])
                        : (p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6]))
            continue;
          kill.emplace_back(x, y);
        }
      for (auto [x, y] : kill) b.at(x, y) = 0;
      if (!kill.empty()) changed = true;
    }
  }
}

const int kDx[8] = {1, 0, -1, 0, 1, -1, -1, 1};  // 4-neighbours first
const int kDy[8] = {0, -1, 0, 1, -1, -1, 1, 1};

int Degree(const Bitmap& b, int x, int y) {
  int n = 0;
  for (int i = 0; i < 8; ++i) n += b.get(x + kDx[i], y + kDy[i]);
  return n;
}

// An end (one neighbour) or a junction (three or more separate runs of neighbours around the
// pixel). Counting runs rather than neighbours keeps the corners of a staircase line, which
// have three neighbours in one run, in the middle of their stroke.
bool IsNode(const Bitmap& b, int x, int y) {
  const int p[8] = {b.get(x, y - 1), b.get(x + 1, y - 1), b.get(x + 1, y), b.get(x + 1, y + 1),
                    b.get(x, y + 1), b.get(x - 1, y + 1), b.get(x - 1, y), b.get(x - 1, y - 1)};
  int n = 0, t = 0;
  for (int i = 0; i < 8; ++i) {
    n += p[i];
    if (!p[i] && p[(i + 1) % 8]) ++t;
  }
  return n <= 1 || t >= 3;
}

using Path = std::vector<std::pair<int, int>>;

// Follows the skeleton into paths between its ends and junctions, then its closed loops.
std::vector<Path> Trace(const Bitmap& b) {
  std::vector<Path> paths;
  std::vector<uint8_t> used(kSize * kSize, 0);      // interior pixels taken by a path
  std::vector<uint8_t> edge(kSize * kSize * 8, 0);  // node-to-neighbour steps taken
  auto isNode = [&](int x, int y) { return IsNode(b, x, y); };
  auto dirOf = [](int dx, int dy) {
    for (int i = 0; i < 8; ++i)
      if (kDx[i] == dx && kDy[i] == dy) return i;
    return 0;
  };
  auto walk = [&](int sx, int sy, int d) {
    Path p{{sx, sy}};
    int px = sx, py = sy, cx = sx + kDx[d], cy = sy + kDy[d];
    edge[(size_t(sy) * kSize + size_t(sx)) * 8 + size_t(d)] = 1;
    for (;;) {
      p.emplace_back(cx, cy);
      if (isNode(cx, cy)) {
        edge[(size_t(cy) * kSize + size_t(cx)) * 8 + size_t(dirOf(px - cx, py - cy))] = 1;
        break;
      }
      if (used[size_t(cy) * kSize + size_t(cx)]) break;
      used[size_t(cy) * kSize + size_t(cx)] = 1;
      int nx = -1, ny = -1;
      for (int i = 0; i < 8; ++i) {
        const int qx = cx + kDx[i], qy = cy + kDy[i];
        if (!b.get(qx, qy) || (qx == px && qy == py)) continue;
        if (!isNode(qx, qy) && used[size_t(qy) * kSize + size_t(qx)]) continue;
        if (qx == sx && qy == sy && p.size() <= 2) continue;
        nx = qx;
        ny = qy;
        break;
      }
      if (nx < 0) break;
      px = cx;
      py = cy;
      cx = nx;
      cy = ny;
    }
    return p;
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!b.get(x, y) || !isNode(x, y)) continue;
      for (int d = 0; d < 8; ++d) {
        const int qx = x + kDx[d], qy = y + kDy[d];
        if (!b.get(qx, qy) || edge[(size_t(y) * kSize + size_t(x)) * 8 + size_t(d)]) continue;
        if (!isNode(qx, qy) && used[size_t(qy) * kSize + size_t(qx)]) continue;
        paths.push_back(walk(x, y, d));
      }
    }
  // A dot thins to a lone pixel: drawn as a small diamond so that it still shows.
  for (int y = 1; y < kSize - 1; ++y)
    for (int x = 1; x < kSize - 1; ++x)
      if (b.get(x, y) && Degree(b, x, y) == 0) paths.push_back({{x - 1, y}, {x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}});
  // Loops without ends or junctions (a ring such as the one of "o").
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!b.get(x, y) || used[size_t(y) * kSize + size_t(x)] || isNode(x, y)) continue;
      used[size_t(y) * kSize + size_t(x)] = 1;
      Path p{{x, y}};
      int px = x, py = y, cx = x, cy = y;
      for (;;) {
        int nx = -1, ny = -1;
        for (int i = 0; i < 8; ++i) {
          const int qx = cx + kDx[i], qy = cy + kDy[i];
          if (!b.get(qx, qy) || used[size_t(qy) * kSize + size_t(qx)]) continue;
          nx = qx;
          ny = qy;
          break;
        }
        if (nx < 0) break;
        used[size_t(ny) * kSize + size_t(nx)] = 1;
        p.emplace_back(nx, ny);
        px = cx;
        py = cy;
        cx = nx;
        cy = ny;
      }
      (void)px;
      (void)py;
      p.emplace_back(x, y);  // close the ring
      if (p.size() > 3) paths.push_back(std::move(p));
    }
  return paths;
}

double Length(const Path& p) {
  double l = 0;
  for (size_t i = 1; i < p.size(); ++i) l += std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
  return l;
}

// Douglas-Peucker: the points that keep the path within `tol` pixels.
void Simplify(const Path& p, size_t a, size_t z, double tol, std::vector<uint8_t>& keep) {
  if (z <= a + 1) return;
  const double ax = p[a].first, ay = p[a].second, bx = p[z].first, by = p[z].second;
  const double len = std::hypot(bx - ax, by - ay);
  double worst = -1;
  size_t at = a;
  for (size_t i = a + 1; i < z; ++i) {
    const double d = len > 0 ? std::fabs((bx - ax) * (ay - p[i].second) - (ax - p[i].first) * (by - ay)) / len
                             : std::hypot(p[i].first - ax, p[i].second - ay);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  if (worst > tol) {
    keep[at] = 1;
    Simplify(p, a, at, tol, keep);
    Simplify(p, at, z, tol, keep);
  }
}

struct Glyph {
  std::vector<uint8_t> bytes;
};

// The strokes of one rendered glyph in the stored form; empty when nothing was left.
std::vector<uint8_t> Encode(const std::vector<Path>& paths, int baseRow, int descent) {
  std::vector<std::pair<std::pair<int, int>, bool>> pts;  // ((x, y), move)
  auto gx = [](int col) { return std::clamp(col - kMargin, 0, 127); };
  auto gy = [&](int row) { return std::clamp(baseRow - row + descent, 0, 127); };
  for (const Path& p : paths) {
    std::vector<uint8_t> keep(p.size(), 0);
    keep.front() = keep.back() = 1;
    Simplify(p, 0, p.size() - 1, 0.9, keep);
    bool first = true;
    for (size_t i = 0; i < p.size(); ++i) {
      if (!keep[i]) continue;
      const std::pair<int, int> q{gx(p[i].first), gy(p[i].second)};
      if (first) {
        first = false;
        if (!pts.empty() && pts.back().first == q) continue;  // goes on from the last stroke
        pts.push_back({q, true});
      } else if (pts.back().first != q) {
        pts.push_back({q, false});
      }
    }
  }
  // A move not followed by a draw is nothing.
  std::vector<std::pair<std::pair<int, int>, bool>> kept;
  for (size_t i = 0; i < pts.size(); ++i)
    if (!pts[i].second || (i + 1 < pts.size() && !pts[i + 1].second)) kept.push_back(pts[i]);
  std::vector<uint8_t> out;
  for (size_t i = 0; i < kept.size(); ++i) {
    out.push_back(uint8_t(kept[i].first.first | (i + 1 == kept.size() ? 0x80 : 0)));
    out.push_back(uint8_t(kept[i].first.second | (kept[i].second ? 0x80 : 0)));
  }
  return out;
}

// Removes short spurs that thinning leaves at corners and ends: paths from an end pixel to a
// junction shorter than a stroke's half width.
std::vector<Path> Prune(std::vector<Path> paths, const Bitmap& skel) {
  std::vector<Path> out;
  for (Path& p : paths) {
    const bool endA = Degree(skel, p.front().first, p.front().second) == 1;
    const bool endB = Degree(skel, p.back().first, p.back().second) == 1;
    if ((endA != endB) && Length(p) < 4.5) continue;
    if (endA && endB && Length(p) < 1.5) continue;
    out.push_back(std::move(p));
  }
  return out;
}

const std::vector<uint8_t> kSpace = {0x80, 0x80};
const std::vector<uint8_t> kFullA = {5, 0x80 | 17, 43, 94, 81, 17, 18, 0x80 | 43, 0x80 | 68, 43};
const std::vector<uint8_t> kOne = {0, 0x80 | 54, 0x80 | 88, 54};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <font> <output.cpp> [<sheet.pgm>]\n", argv[0]);
    return 2;
  }
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, kEm, kEm)) {
    std::fprintf(stderr, "cannot open font %s\n", argv[1]);
    return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == iconv_t(-1)) {
    std::fprintf(stderr, "no CP932 converter\n");
    return 1;
  }
  const int descent = int(std::lround(-double(face->descender) * kEm / face->units_per_EM));
  const int baseRow = kSize - 1 - descent - 8;
  // Every level-2 kanji has its place (up to 0xEAA4).
  const int count = IndexOf(0xEAA4) + 1;
  std::vector<uint32_t> index(static_cast<size_t>(count), kNone);
  std::vector<uint8_t> data;
  std::vector<std::vector<uint8_t>> glyphs(static_cast<size_t>(count));
  int made = 0;
  for (unsigned code = 0x8140; code <= 0xEAA4; ++code) {
    if (!IsJisCharacter(code)) continue;
    const int i = IndexOf(code);
    std::vector<uint8_t> g;
    if (code == 0x8140) {
      g = kSpace;
    } else if (code == 0x8260) {
      g = kFullA;
    } else if (code == 0x88EA) {
      g = kOne;
    } else {
      const char32_t ch = Decode(cd, code);
      if (!ch) continue;
      const FT_UInt gi = FT_Get_Char_Index(face, ch);
      if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      Bitmap b;
      for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned c = 0; c < bm.width; ++c) {
          const int x = kMargin + face->glyph->bitmap_left + int(c);
          const int y = baseRow - face->glyph->bitmap_top + int(r);
          if (x < 1 || y < 1 || x >= kSize - 1 || y >= kSize - 1) continue;
          const uint8_t v = bm.buffer[ptrdiff_t(r) * bm.pitch + ptrdiff_t(c)];
          if (v >= 110) b.at(x, y) = 1;
        }
      Thin(b);
      g = Encode(Prune(Trace(b), b), baseRow, descent);
      if (g.empty()) g = kSpace;
    }
    glyphs[size_t(i)] = g;
    ++made;
  }
  // Identical glyphs share their bytes.
  std::vector<std::pair<std::vector<uint8_t>, uint32_t>> seen;
  for (int i = 0; i < count; ++i) {
    if (glyphs[size_t(i)].empty()) continue;
    uint32_t at = kNone;
    for (const auto& [bytes, off] : seen)
      if (bytes == glyphs[size_t(i)]) at = off;
    if (at == kNone && glyphs[size_t(i)].size() <= 4) seen.push_back({glyphs[size_t(i)], uint32_t(data.size())});
    if (at == kNone) {
      at = uint32_t(data.size());
      data.insert(data.end(), glyphs[size_t(i)].begin(), glyphs[size_t(i)].end());
    }
    index[size_t(i)] = at;
  }

  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(f, "// Made by GenStrokeFont from %d characters of the installed outline font; do not edit.\n",
               made);
  std::fprintf(f, "#include \"exchange/StrokeFontData.h\"\n\nnamespace strokefont {\n");
  std::fprintf(f, "const uint32_t kIndexCount = %d;\nconst uint32_t kDataSize = %zu;\n", count, data.size());
  std::fprintf(f, "const uint32_t kIndex[%d] = {", count);
  for (int i = 0; i < count; ++i) std::fprintf(f, "%s%uu,", i % 12 ? "" : "\n", unsigned(index[size_t(i)]));
  std::fprintf(f, "\n};\nconst unsigned char kData[%zu] =", data.size() + 1);
  for (size_t i = 0; i < data.size(); ++i) {
    if (i % 64 == 0) std::fprintf(f, "%s\n\"", i ? "\"" : "");
    std::fprintf(f, "\\x%02x", data[i]);
  }
  std::fprintf(f, "%s;\n}  // namespace strokefont\n", data.empty() ? "\n\"\"" : "\"");
  if (std::fclose(f) != 0) return 1;

  if (argc > 3) {
    // A sheet of samples: kana, Latin and digits, and kanji taken across both levels.
    std::vector<unsigned> sample;
    for (unsigned c = 0x8141; c <= 0x8150; ++c) sample.push_back(c);     // punctuation
    for (unsigned c = 0x829F; c <= 0x82F1; c += 2) sample.push_back(c);  // hiragana
    for (unsigned c = 0x8340; c <= 0x8396; c += 3) sample.push_back(c);  // katakana
    for (unsigned c = 0x824F; c <= 0x8258; ++c) sample.push_back(c);     // digits
    for (unsigned c = 0x8260; c <= 0x8279; ++c) sample.push_back(c);     // Latin capitals
    for (unsigned c = 0x8281; c <= 0x829A; ++c) sample.push_back(c);     // Latin small
    for (unsigned c = 0x889F; c <= 0xEAA4; c += 37)
      if (IsJisCharacter(c)) sample.push_back(c);
    const int cell = 44, cols = 32;
    const int rows = int((sample.size() + cols - 1) / cols);
    const int W = cols * cell, H = rows * cell;
    std::vector<uint8_t> img(size_t(W) * size_t(H), 255);
    auto plot = [&](int x, int y) {
      if (x >= 0 && y >= 0 && x < W && y < H) img[size_t(y) * size_t(W) + size_t(x)] = 0;
    };
    for (size_t s = 0; s < sample.size(); ++s) {
      const int ox = int(s % cols) * cell + 2, oy = int(s / cols) * cell + cell - 2;
      const uint32_t off = index[size_t(IndexOf(sample[s]))];
      if (off == kNone) continue;
      double lx = 0, ly = 0;
      for (size_t k = off; k + 1 < data.size() + 1; k += 2) {
        const uint8_t b0 = data[k], b1 = data[k + 1];
        const double x = (b0 & 0x7F) * 0.4, y = (b1 & 0x7F) * 0.4;
        if (!(b1 & 0x80)) {
          const int n = int(std::max(std::fabs(x - lx), std::fabs(y - ly)) * 2) + 1;
          for (int t = 0; t <= n; ++t)
            plot(ox + int(std::lround(lx + (x - lx) * t / n)), oy - int(std::lround(ly + (y - ly) * t / n)));
        }
        lx = x;
        ly = y;
        if (b0 & 0x80) break;
      }
    }
    std::FILE* s = std::fopen(argv[3], "wb");
    if (s) {
      std::fprintf(s, "P5\n%d %d\n255\n", W, H);
      std::fwrite(img.data(), 1, img.size(), s);
      std::fclose(s);
    }
  }
  iconv_close(cd);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
