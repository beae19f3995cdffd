// The document window's reports land in the editor tab's editor as its whole text.
#include <gtest/gtest.h>

#include "base/EditorControl.h"
#include "docwindow/MDIChild.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

// Puts an in-memory editor in place for each test so a report can be read back as a string, and
// unsets it in TearDown, before the fixture that owns it is destroyed.
class DocumentReportsTest : public pvtest::AppTest {
 protected:
  TPlainEditor plain;
  void SetUp() override {
    AppTest::SetUp();
    SetEditor(&plain);
  }
  void TearDown() override { SetEditor(nullptr); }
};

TEST_F(DocumentReportsTest, DumpReplacesTheEditorsTextAndShowsTheTab) {
  TMDIChild w;
  w.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 5}, false);
  w.AddPoint({.Color = 1}, {.X = 1, .Y = 2}, false);
  w.Elements[1].Deleted = 1;
  plain.SetText("old text\nof two lines");
  const int hourglass = pvtest::Ui().hourglassDepth;
  w.DumpElements();
  // A line's labels end in a digit: X210.00 is X2 = 10.00, Y25.00 is Y2 = 5.00, but the point's
  // X1.00 is X = 1.00. The star marks the deleted element, still listed.
  EXPECT_EQ(plain.Text(), "ID:0000 P0 L0 LINE X10.00 Y10.00 X210.00 Y25.00\nID:0001 P0 L0 POINT X1.00 Y2.00 *");
  EXPECT_EQ(plain.shown, 1);
  EXPECT_EQ(pvtest::Ui().hourglassDepth, hourglass);
  // An empty document empties the editor.
  TMDIChild empty;
  empty.DumpElements();
  EXPECT_EQ(plain.Text(), "");
}

TEST_F(DocumentReportsTest, PageListNamesTheWindowsPath) {
  TMDIChild w;
  w.Caption = "/home/u/DRAW/a.zu8";
  w.WritePageList();
  const std::string text = plain.Text();
  EXPECT_EQ(text.substr(0, text.find('\n')), J("Pelvoroページリスト /home/u/DRAW/a.zu8"));
  // Unlike the element dump, the page list fills the editor without showing its tab.
  EXPECT_EQ(plain.shown, 0);
}

}  // namespace
