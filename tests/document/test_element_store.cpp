// The element store: growth of the element array and the string pool, the element count in
// the status bar, memory failure, the pens of new elements and the per-layer count.
#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/DocumentTexts.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "support/TestEnv.h"

namespace {

// Keeps the program-wide main-window and settings values a test changes.
class StoreTest : public pvtest::UiTest {
 protected:
  void SetUp() override {
    pvtest::UiTest::SetUp();
    savedColor_ = MainForm().CurrentColor;
    savedConfig_ = ConfigDlg();
  }
  void TearDown() override {
    MainForm().CurrentColor = savedColor_;
    ConfigDlg() = savedConfig_;
  }
  int32_t savedColor_ = -1;
  TConfigDlg savedConfig_;
};

// A line whose coordinates tell its index.
int32_t AddNumberedLine(TDocument& doc, int n) {
  return doc.AddLine({0, 0, 1}, {.X1 = static_cast<double>(n), .Y1 = 2.0 * n, .X2 = n + 1.0, .Y2 = 2.0 * n + 1.0},
                     false);
}

TEST_F(StoreTest, NewDocumentHasOnePageWithOneLayer) {
  TDocument doc;
  ASSERT_EQ(doc.Pages.size(), 1u);
  EXPECT_EQ(doc.Pages[0].Name, "Page0");
  ASSERT_EQ(doc.Pages[0].Layers.size(), 1u);
  EXPECT_EQ(doc.Pages[0].Layers[0].Name, "Layer0");
  EXPECT_EQ(doc.ElementCount, 0);
  EXPECT_EQ(doc.StringCount, 0);
  EXPECT_EQ(doc.CurrentPage, 0);
  EXPECT_EQ(doc.CurrentLayer, 0);
  EXPECT_EQ(doc.Modified, 0);
  EXPECT_TRUE(doc.Elements.empty());
}

TEST_F(StoreTest, ArrayGrowsByTenThousandKeepingEarlierElements) {
  TDocument doc;
  struct Step {
    int before;          // elements added before the checked one
    size_t capBefore;    // capacity before it is added
    size_t capAfter;     // capacity after
  };
  const Step steps[] = {{0, 0, 10000}, {10000, 10000, 20000}, {20000, 20000, 30000}};
  int added = 0;
  for (const Step& s : steps) {
    for (; added < s.before; ++added) ASSERT_EQ(AddNumberedLine(doc, added), added);
    EXPECT_EQ(doc.Elements.size(), s.capBefore) << "before element " << s.before + 1;
    ASSERT_EQ(AddNumberedLine(doc, added), added);
    ++added;
    EXPECT_EQ(doc.Elements.size(), s.capAfter) << "after element " << s.before + 1;
    // Earlier indices keep their contents across the move.
    for (int k : {0, s.before / 2, s.before}) {
      const tgDrawBase& e = doc.Elements[k];
      EXPECT_EQ(e.Kind, kLine);
      EXPECT_EQ(e.D(0), k);
      EXPECT_EQ(e.D(1), 2.0 * k);
      EXPECT_EQ(e.D(3), 2.0 * k + 1.0);
    }
    if (s.before == 10000) EXPECT_EQ(pvtest::Ui().status[9], "L  10001");
  }
  EXPECT_EQ(doc.ElementCount, 20001);
  EXPECT_EQ(pvtest::Ui().status[9], "L  20001");
}

TEST_F(StoreTest, DeletingKeepsTheCountOfSlots) {
  TDocument doc;
  AddNumberedLine(doc, 0);
  AddNumberedLine(doc, 1);
  EXPECT_EQ(pvtest::Ui().status[9], "L      2");
  doc.Elements[0].Deleted = 1;
  EXPECT_EQ(doc.ElementCount, 2);
  EXPECT_EQ(doc.AllocElement(), 2);
  EXPECT_EQ(pvtest::Ui().status[9], "L      3");
}

TEST_F(StoreTest, FailedGrowthShowsTheMessageAndChangesNothing) {
  ASSERT_TRUE(LoadMessageTableFrom(platform::FindDataFile("Lang/Japanese.ms9")));
  TDocument doc;
  doc.StoreLimit = TDocument::kStoreGrowth;  // the second step of either store cannot be had
  for (int i = 0; i < TDocument::kStoreGrowth; ++i) ASSERT_EQ(doc.AllocElement(), i);
  const std::string panel = pvtest::Ui().status[9];
  EXPECT_EQ(doc.AllocElement(), -1);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().LastBox(), "Failed to acquire memory for the DB.");
  EXPECT_EQ(doc.ElementCount, TDocument::kStoreGrowth);
  EXPECT_EQ(doc.Elements.size(), size_t(TDocument::kStoreGrowth));
  EXPECT_EQ(pvtest::Ui().status[9], panel);
  // An adder passes the -1 on without a message of its own.
  EXPECT_EQ(doc.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false), -1);
  EXPECT_EQ(pvtest::Ui().boxes.size(), 2u);
  // The curve adder that fails for its slot has not appended a point block.
  const tgDPoint pts[3] = {{0, 0}, {1, 1}, {2, 0}};
  EXPECT_EQ(doc.AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false), -1);
  EXPECT_TRUE(doc.CurveBlocks.empty());
  EXPECT_EQ(doc.AddHatch({0, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 1}}}, false), -1);
  EXPECT_TRUE(doc.HatchLists.empty());

  for (int i = 0; i < TDocument::kStoreGrowth; ++i) ASSERT_EQ(doc.AddString("s"), i);
  EXPECT_EQ(doc.AddString("one more"), -1);
  EXPECT_EQ(doc.StringCount, TDocument::kStoreGrowth);
  EXPECT_EQ(pvtest::Ui().LastBox(), "Failed to acquire memory for the DB.");
}

TEST_F(StoreTest, StringPool) {
  TDocument doc;
  EXPECT_EQ(doc.AddString(""), -1);
  EXPECT_EQ(doc.StringCount, 0);
  EXPECT_EQ(doc.AddString("abc"), 0);
  EXPECT_EQ(doc.AddString("abc"), 1);  // no sharing
  EXPECT_EQ(doc.StringCount, 2);
  EXPECT_EQ(doc.ElementString(1), "abc");
  EXPECT_EQ(doc.ElementString(-1), "");
  EXPECT_EQ(doc.ElementString(2), "");  // not in use
  EXPECT_EQ(doc.ElementString(1 << 30), "");
  EXPECT_EQ(doc.StringPool.size(), size_t(TDocument::kStoreGrowth));
  // Pooling a pooled string while the pool moves keeps the text.
  for (int i = 2; i < TDocument::kStoreGrowth; ++i) doc.AddString("x");
  EXPECT_EQ(doc.AddString(doc.StringPool[0]), TDocument::kStoreGrowth);
  EXPECT_EQ(doc.ElementString(TDocument::kStoreGrowth), "abc");
  EXPECT_EQ(doc.StringPool.size(), size_t(2 * TDocument::kStoreGrowth));
}

TEST_F(StoreTest, UpperCaseKeepsDoubleByteCharactersAndWritesThePool) {
  TDocument doc;
  // "ハ" is 0x83 0x6E: its trail byte reads as 'n' and must not be changed.
  const std::string name = pvtest::J("abcハ.qs7");
  const int32_t i = doc.AddString(name);
  EXPECT_EQ(doc.ElementStringUpper(i), pvtest::J("ABCハ.QS7"));
  EXPECT_EQ(doc.ElementString(i), pvtest::J("ABCハ.QS7"));
  EXPECT_EQ(doc.ElementStringUpper(-1), "");
}

TEST_F(StoreTest, PensOfNewElements) {
  TDocument doc;
  // The colour box as the window hands it over.
  doc.WindowInputs = [] {
    TDocument::TWindowInputs in;
    in.CurrentColor = MainForm().CurrentColor;
    return in;
  };
  struct Case {
    int32_t current;
    int32_t line, dim, text, mark;
  };
  const Case cases[] = {{-1, 0, 3, 12, 9}, {5, 5, 5, 5, 5}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    MainForm().CurrentColor = c.current;
    EXPECT_EQ(doc.GetLinePen(), c.line) << c.current;
    EXPECT_EQ(doc.GetDimPen(), c.dim) << c.current;
    EXPECT_EQ(doc.GetTextPen(), c.text) << c.current;
    EXPECT_EQ(doc.GetMarkPen(), c.mark) << c.current;
  }
  // AUTO follows the settings as they are now.
  MainForm().CurrentColor = -1;
  ConfigDlg().AutoPenLine = 7;
  ConfigDlg().AutoPenDim = 1;
  EXPECT_EQ(doc.GetLinePen(), 7);
  EXPECT_EQ(doc.GetDimPen(), 1);
}

TEST_F(StoreTest, CountLayerElements) {
  TDocument doc;
  doc.AddPage("");
  doc.CurrentPage = 1;
  doc.AddLayer("");  // layer 1 of page 1
  doc.CurrentPage = 0;
  doc.CurrentLayer = 0;
  const int32_t a = AddNumberedLine(doc, 0);
  const int32_t b = AddNumberedLine(doc, 1);
  doc.CurrentPage = 1;  // layer 0 of another page
  AddNumberedLine(doc, 2);
  doc.CurrentLayer = 1;
  AddNumberedLine(doc, 3);
  doc.CurrentPage = 0;
  doc.CurrentLayer = 0;
  EXPECT_EQ(doc.CountLayerElements(), 2);
  doc.Elements[a].Deleted = 1;
  doc.Elements[b].Deleted = 1;
  EXPECT_EQ(doc.CountLayerElements(), 0);
  doc.CurrentPage = 1;
  EXPECT_EQ(doc.CountLayerElements(), 1);
}

TEST_F(StoreTest, ResetDocumentEmptiesEverything) {
  TDocument doc;
  AddNumberedLine(doc, 0);
  doc.AddString("x");
  const tgDPoint pts[3] = {{0, 0}, {1, 1}, {2, 0}};
  doc.AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  doc.AddPage("");
  doc.CurrentPage = 1;
  doc.GroupCount = 4;
  doc.Modified = 1;
  doc.ResetDocument();
  EXPECT_EQ(doc.ElementCount, 0);
  EXPECT_EQ(doc.StringCount, 0);
  EXPECT_TRUE(doc.Elements.empty());
  EXPECT_TRUE(doc.CurveBlocks.empty());
  EXPECT_EQ(doc.Pages.size(), 1u);
  EXPECT_EQ(doc.CurrentPage, 0);
  EXPECT_EQ(doc.GroupCount, 0);
  EXPECT_EQ(doc.Modified, 0);
}

}  // namespace
