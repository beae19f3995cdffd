// The symbol files shipped with the program (data/SYMBOL/: the surface marks the default
// symbol list names, each with a 24 x 24 icon for its quick-symbol button) are made here
// with the program's own writer. The test holds the committed files to what is made here;
//   PELVORO_UPDATE_SYMBOLS=1 tests/test_render --gtest_filter='ShippedSymbols.*'
// writes them into the source tree after a deliberate change.
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Config.h"
#include "document/SymbolFile.h"
#include "platform/Paths.h"
#include "platform/qt/QImageCanvas.h"
#include "render/DocView.h"
#include "support/TestEnv.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTan30 = 0.5773502691896257;

// Sizes of the marks in millimetres: the height of a finish triangle, the height of the short
// leg of a roughness mark, and the height of their texts.
constexpr double kTriangle = 3.0;
constexpr double kLeg = 3.5;
constexpr double kText = 2.5;

TSymbolEntry Line(double x1, double y1, double x2, double y2) {
  TSymbolEntry e;
  e.Rec.Kind = kSymbolLine;
  e.Rec.Width = 1;
  e.Rec.X = x1, e.Rec.Y = y1, e.Rec.D3 = x2, e.Rec.D4 = y2;
  return e;
}
TSymbolEntry Circle(double cx, double cy, double r) {
  TSymbolEntry e;
  e.Rec.Kind = kSymbolCircle;
  e.Rec.Width = 1;
  e.Rec.X = cx, e.Rec.Y = cy, e.Rec.D3 = r, e.Rec.D5 = kTwoPi;
  return e;
}
TSymbolEntry Arc(double cx, double cy, double r, double start, double end) {
  TSymbolEntry e;
  e.Rec.Kind = kSymbolArc;
  e.Rec.Width = 1;
  e.Rec.X = cx, e.Rec.Y = cy, e.Rec.D3 = r, e.Rec.D4 = start, e.Rec.D5 = end;
  return e;
}
TSymbolEntry Text(double x, double y, const std::string& text) {
  TSymbolEntry e;
  e.Rec.Kind = kSymbolText;
  e.Rec.X = x, e.Rec.Y = y, e.Rec.D4 = kText;
  e.Rec.TextLength = static_cast<int16_t>(text.size());
  e.Text = text;
  return e;
}

// Finish triangles standing on their tips along the surface, the first tip at the base point.
void Triangles(std::vector<TSymbolEntry>& out, int n) {
  const double half = kTriangle * kTan30;
  for (int i = 0; i < n; ++i) {
    const double x = i * 2 * half;
    out.push_back(Line(x, 0, x - half, kTriangle));
    out.push_back(Line(x - half, kTriangle, x + half, kTriangle));
    out.push_back(Line(x + half, kTriangle, x, 0));
  }
}

// The roughness mark with its tip at the base point: a short leg, a long leg with the
// extension line, closed by a bar when material is to be removed or with a circle when not;
// the value stands under the extension line.
std::vector<TSymbolEntry> Roughness(const std::string& value, bool removal) {
  std::vector<TSymbolEntry> out;
  const double sx = -kLeg * kTan30, lx = 2 * kLeg * kTan30;
  out.push_back(Line(0, 0, sx, kLeg));
  out.push_back(Line(0, 0, lx, 2 * kLeg));
  out.push_back(Line(lx, 2 * kLeg, lx + 8, 2 * kLeg));
  if (removal)
    out.push_back(Line(sx, kLeg, -sx, kLeg));
  else
    out.push_back(Circle(0, kLeg * 0.45, kLeg * 0.45));
  if (!value.empty()) out.push_back(Text(lx + 0.5, 2 * kLeg - kText - 0.6, value));
  return out;
}

struct TShipped {
  const char* Name;
  std::vector<TSymbolEntry> Entries;
};

std::vector<TShipped> MakeShippedSymbols() {
  std::vector<TShipped> all;
  // "S": the surface is left as it is, a wave over the surface.
  {
    std::vector<TSymbolEntry> s;
    const double r = 1.2;
    s.push_back(Arc(-r, 1.5, r, 0.0, kTwoPi / 2));
    s.push_back(Arc(r, 1.5, r, kTwoPi / 2, kTwoPi));
    all.push_back({"S.QS7", s});
  }
  for (int n = 1; n <= 3; ++n) {
    std::vector<TSymbolEntry> t;
    Triangles(t, n);
    all.push_back({n == 1 ? "1M.QS7" : n == 2 ? "2M.QS7" : "3M.QS7", t});
  }
  {
    std::vector<TSymbolEntry> t;
    Triangles(t, 3);
    t.push_back(Text(2 * kTriangle * kTan30 - 0.8, kTriangle + 0.6, "G"));
    all.push_back({"3MG.QS7", t});
  }
  all.push_back({"RaS.QS7", Roughness("", false)});
  all.push_back({"Ra25.QS7", Roughness("Ra 25", true)});
  all.push_back({"Ra63.QS7", Roughness("Ra 6.3", true)});
  all.push_back({"Ra16.QS7", Roughness("Ra 1.6", true)});
  return all;
}

// The icon of a quick-symbol button: the symbol fitted into 24 x 24 pixels, dark on white
// (the top-left pixel gives the transparent colour).
QImage Icon(const std::string& folder, const TShipped& s) {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::QImageCanvas canvas(&image);
  TDocument viewDoc;
  TDocView view(viewDoc);
  view.SetWindowCanvas(&canvas);
  view.SizeClientArea(24, 24);
  view.SetDimMetrics(1.0);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  auto take = [&](double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  for (const TSymbolEntry& e : s.Entries) {
    const tgSymbolRecord& r = e.Rec;
    if (r.Kind == kSymbolLine) take(r.X, r.Y), take(r.D3, r.D4);
    if (r.Kind == kSymbolCircle || r.Kind == kSymbolArc) take(r.X - r.D3, r.Y - r.D3), take(r.X + r.D3, r.Y + r.D3);
  }
  const double extent = std::max(x1 - x0, y1 - y0);
  view.Zoom = 18.0 / (extent * TDocView::PixelsPerMm);
  const double scale = view.Zoom * TDocView::PixelsPerMm;
  view.PanX = static_cast<int32_t>(std::lround(-(x0 + x1) / 2 * scale));
  view.PanY = static_cast<int32_t>(std::lround((y0 + y1) / 2 * scale));
  view.SetDrawPen(0, 0, 1);
  view.SymbolToDisplayList(0, 0, 0, 1, s.Name, 1);
  // The icon shows the outline; texts of 2.5 mm would be a blur at this size.
  for (int32_t i = 0; i < view.DisplayList.Count(); ++i)
    if (view.DisplayList[i].Kind == kDlText) view.DisplayList[i].Text.clear();
  view.DrawDisplayList();
  view.SetWindowCanvas(nullptr);
  return image;
}

bool Updating() {
  const char* v = std::getenv("PELVORO_UPDATE_SYMBOLS");
  return v && *v && std::string(v) != "0";
}

class ShippedSymbols : public pvtest::AppTest {};

TEST_F(ShippedSymbols, AreWhatTheirMakerWrites) {
  const std::string source = std::string(PELVORO_TEST_DATA) + "/../../data/SYMBOL";
  const std::string made = pvtest::MakeTempDir("shipped_symbols");
  ConfigDlg().SymbolFolder = made;
  ForgetSymbolFiles();
  const auto all = MakeShippedSymbols();
  // Every name of the default symbol list is shipped.
  ASSERT_EQ(all.size(), TConfigDlg().SymbolList.size());
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Name, TConfigDlg().SymbolList[i]);

  for (const TShipped& s : all) {
    ASSERT_TRUE(WriteSymbolFile(platform::JoinPath(made, s.Name), s.Entries));
    const QImage icon = Icon(made, s);
    const std::string bmp = platform::ChangeFileExt(s.Name, ".BMP");
    if (Updating()) {
      ASSERT_TRUE(platform::MakeFolders(source));
      ASSERT_TRUE(WriteSymbolFile(platform::JoinPath(source, s.Name), s.Entries));
      ASSERT_TRUE(icon.save(QString::fromStdString(platform::JoinPath(source, bmp)), "BMP"));
      continue;
    }
    std::string committed;
    ASSERT_TRUE(platform::ReadFile(platform::JoinPath(source, s.Name), committed)) << s.Name;
    EXPECT_EQ(committed, SerializeSymbol(s.Entries)) << s.Name;
    const QImage shipped(QString::fromStdString(platform::JoinPath(source, bmp)));
    ASSERT_FALSE(shipped.isNull()) << bmp;
    EXPECT_EQ(shipped.size(), QSize(24, 24)) << bmp;
  }
}

}  // namespace
