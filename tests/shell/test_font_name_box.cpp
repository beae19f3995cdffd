// The font catalogue and its filters, and the font name box over it.
#include <QApplication>
#include <QFont>

#include "platform/qt/QtText.h"
#include "shell/FontCatalog.h"
#include "shell/qt/FontNameComboBox.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

TFontFace Face(const std::string& name, uint8_t type, bool fixed, uint8_t charset = 0, bool vector = false) {
  TFontFace f;
  f.Name = name;
  f.FontType = type;
  f.VariablePitch = !fixed;
  f.CharSet = charset;
  f.Vector = vector;
  return f;
}

std::vector<std::string> Listed(const std::vector<TFontEntry>& cat, const TFontListFilter& f) {
  std::vector<std::string> names;
  for (int i : FillFontItems(cat, f)) names.push_back(cat[i].Name);
  return names;
}

TEST(FontCatalog, BuildsSortedWithAttributeWordsAndPrinterFaces) {
  auto cat = BuildFontCatalog(
      {Face("Zeta", 4, false), Face("alpha", 4, true, 128), Face("ALPHA", 4, true), Face("Mono", 1, true),
       Face("Plotter", 0, false, 0, true)},
      {Face("Mono", 2, true), Face("Beta", 2, false)});
  std::vector<std::string> names;
  for (const auto& e : cat) names.push_back(e.Name);
  // A face repeated right after itself is skipped; the printer-only face is inserted in order.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Mono", "Plotter", "Zeta"}));
  EXPECT_EQ(cat[0].Attr, 4u | fontattr::kFixedPitch | (128u << 16));
  EXPECT_EQ(cat[1].Attr, 2u | fontattr::kPrinterOnly | fontattr::kOnPrinter);
  EXPECT_EQ(cat[2].Attr, 1u | 2u | fontattr::kFixedPitch | fontattr::kOnPrinter);
  EXPECT_EQ(cat[3].Attr, fontattr::kVector);
  EXPECT_EQ(FontFilterSet(cat, 0), FontFilter(fnfTrueType) | FontFilter(fnfJapanese) | FontFilter(fnfFixedPitch));
  EXPECT_EQ(FontFilterSet(cat, 99), 0);
  EXPECT_EQ(FontFilterSet(cat, -1), 0);
}

TEST(FontCatalog, FiltersAndNameLists) {
  auto cat = BuildFontCatalog({Face("@Gothic", 4, true, 128), Face("Gothic", 4, true, 128), Face("Prop", 4, false),
                               Face("Symbols", 4, false, 2), Face("Bitmap", 1, true)},
                              {Face("Prop", 2, false), Face("PrnOnly", 2, true)});
  struct Case {
    const char* what;
    TFontListFilter filter;
    std::vector<std::string> expected;
  };
  TFontListFilter programBox;
  programBox.ExclusiveFilters = FontFilter(fnfFixedPitch);
  TFontListFilter visible = programBox;
  visible.VisibleFontNames = {"symbols"};
  TFontListFilter invisible;
  invisible.InvisibleFontNames = {"GOTHIC"};
  TFontListFilter lying;
  lying.CollectFilters = kAllFontFilters;
  TFontListFilter trueTypeOnly;
  trueTypeOnly.CollectFilters = FontFilter(fnfTrueType) | FontFilter(fnfJapanese) | FontFilter(fnfFixedPitch) |
                                FontFilter(fnfSymbolFont);
  const Case cases[] = {
      // Faces beginning with "@" stay out unless lying faces are collected; the printer-only
      // face is a printer font for the filters, the face both have is not.
      {"defaults", {}, {"Bitmap", "Gothic", "PrnOnly", "Prop", "Symbols"}},
      {"fixed pitch only", programBox, {"Bitmap", "Gothic", "PrnOnly"}},
      {"always listed", visible, {"Bitmap", "Gothic", "PrnOnly", "Symbols"}},
      {"never listed", invisible, {"Bitmap", "PrnOnly", "Prop", "Symbols"}},
      {"lying collected", lying, {"@Gothic", "Bitmap", "Gothic", "PrnOnly", "Prop", "Symbols"}},
      {"TrueType kinds only", trueTypeOnly, {"Gothic", "Prop", "Symbols"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(cat, c.filter), c.expected) << c.what;
}

TEST(FontCatalog, ExclusiveKindsAndNameListsExcludeEachOther) {
  EXPECT_EQ(NewExclusiveFilters(0, FontFilter(fnfRaster) | FontFilter(fnfTrueType)), FontFilter(fnfRaster));
  EXPECT_EQ(NewExclusiveFilters(FontFilter(fnfRaster), FontFilter(fnfRaster) | FontFilter(fnfTrueType)),
            FontFilter(fnfTrueType));
  EXPECT_EQ(NewExclusiveFilters(0, FontFilter(fnfFixedPitch) | FontFilter(fnfJapanese)),
            FontFilter(fnfFixedPitch) | FontFilter(fnfJapanese));
  std::vector<std::string> visible, invisible{"A", "b"};
  SetFontNameList(visible, invisible, {"B"});
  EXPECT_EQ(visible, (std::vector<std::string>{"B"}));
  EXPECT_EQ(invisible, (std::vector<std::string>{"A"}));
  SetFontNameList(invisible, visible, {"b", "C"});
  EXPECT_TRUE(visible.empty());
}

TEST(FontNameBox, ProgramBoxListsFixedPitchFacesAndKeepsTheWindowsFace) {
  TFontNameComboBox box;
  box.SetUpAsProgramBox();
  ASSERT_GT(box.count(), 0);
  for (int i = 0; i < box.count(); ++i)
    EXPECT_TRUE(FontFilterSet(FontCatalog(), box.CatalogIndex(i)) & FontFilter(fnfFixedPitch)) << i;
  // "ＭＳ ゴシック" is kept under its own name and drawn with an installed Japanese face.
  EXPECT_EQ(box.Value(), J("ＭＳ ゴシック"));
  QFont f(QString::fromUtf8("ＭＳ ゴシック"));
  EXPECT_FALSE(QFont::substitutes(QString::fromUtf8("ＭＳ ゴシック")).isEmpty());
}

TEST(FontNameBox, ValuesChangesAndHeights) {
  TFontNameComboBox box;
  box.SetUpAsProgramBox();
  struct {
    int n = 0;
    int count() const { return n; }
  } changes;
  QObject::connect(&box, &TFontNameComboBox::OnChange, [&changes] { ++changes.n; });
  // A face that is not listed selects the first item and reports the move.
  box.SetValue(J("ＭＳ 明朝"));
  ASSERT_EQ(changes.count(), 1);
  box.SetValue("No Such Face");
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(changes.count(), 2);
  box.SetValue(platform::FromQ(box.itemText(0)));  // no move: no change
  EXPECT_EQ(changes.count(), 2);
  // No selection leaves the caller's string alone.
  box.setCurrentIndex(-1);
  std::string name = "kept";
  box.GetValue(name);
  EXPECT_EQ(name, "kept");
  // The selection follows into a change control's font.
  QWidget follower;
  box.SetChangeControl(&follower);
  box.SetValue(J("ＭＳ ゴシック"));
  EXPECT_EQ(follower.font().family(), QString::fromUtf8("ＭＳ ゴシック"));

  box.show();  // a hidden box hears of its new size only when shown
  box.resize(box.width(), 25);
  QApplication::processEvents();
  EXPECT_EQ(box.ItemHeight(), 19);
  QFont big = box.font();
  big.setPixelSize(14);
  box.setFont(big);
  box.SetItemHeight(10);
  EXPECT_EQ(box.font().pixelSize(), 12);
}

}  // namespace
