// Erasing an element repaints what it uncovers: the picture after an undo, a redo or an erase
// is the picture a full redraw of the same drawing gives.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "docwindow/hit_fixture.h"

namespace {

class EraseRepaintTest : public pvtest::HitWindowTest {
 protected:
  // The picture of a full redraw of the drawing as it is now.
  std::vector<uint32_t> Fresh() {
    const std::vector<uint32_t> now = Image();
    Redraw();
    std::vector<uint32_t> full = Image();
    pw->pixels = now;
    return full;
  }
};

TEST_F(EraseRepaintTest, UndoAndRedoOfACrossingLineLeaveTheOtherLinesWhole) {
  // A wide crossing line over a dashed line, a circle, a point, a text and the grid.
  MainForm().SetControlDown("GridSwitchButton", true);
  w->GridStep = 5;
  w->AddLine(1, 1, 2, -30, 0, 30, 0, false);
  w->AddCircle(3, 0, 1, 0, 0, 8, false);
  w->AddPoint(4, 1, 1, false);
  w->AddText(5, -6, -3, 0, 3.5, "AB", "", 0, false);
  Redraw();
  const int32_t cross = w->AddLine(2, 0, 3, -10, -20, 10, 20, true);
  w->RecordUndo(TDocument::kUndoAdded, cross);
  w->CloseUndoStep();
  ASSERT_EQ(Image(), Fresh());

  w->Undo();
  EXPECT_EQ(Image(), Fresh()) << "after the undo";
  w->Redo();
  EXPECT_EQ(Image(), Fresh()) << "after the redo";

  // A change undone: the old place is repainted, the new one drawn.
  w->RecordUndo(TDocument::kUndoChanged, cross);
  w->UndoDrawElement(cross, 17);
  w->Elements[size_t(cross)].SetD(0, 15);
  w->DrawElement(cross, w->Elements[size_t(cross)].Color, false);
  w->CloseUndoStep();
  EXPECT_EQ(Image(), Fresh()) << "after the change";
  w->Undo();
  EXPECT_EQ(Image(), Fresh()) << "after undoing the change";
  MainForm().SetControlDown("GridSwitchButton", false);
}

// Erasing elements one after another out of a dense mix of every kind leaves the picture a
// full redraw gives: the repaint finds every element whose pixels reach into the erased box,
// the wide pens of distant ones included, and only with thin lines does it look no further.
TEST_F(EraseRepaintTest, ErasingOutOfADenseMixLeavesTheFullRedrawsPicture) {
  struct Case {
    uint32_t seed;
    int maxWidth;  // the widest line width in the drawing
  };
  for (const Case& k : {Case{1, 1}, Case{2, 3}, Case{3, 32}, Case{4, 12}}) {
    SCOPED_TRACE("seed " + std::to_string(k.seed));
    w->ElementCount = 0;
    w->Index.Clear();
    std::mt19937 rng(k.seed);
    std::uniform_real_distribution<double> x(-60, 60), y(-45, 45), r(0.2, 12), a(0, 6.283);
    std::uniform_int_distribution<int> kind(0, 11), width(1, k.maxWidth), type(0, 5), colour(0, 15);
    for (int i = 0; i < 160; ++i) {
      const double px = x(rng), py = y(rng);
      switch (kind(rng)) {
        case 0:
        case 1: w->AddLine(colour(rng), type(rng), width(rng), px, py, px + r(rng), py - r(rng), false); break;
        case 2: w->AddCircle(colour(rng), type(rng), width(rng), px, py, r(rng), false); break;
        case 3: w->AddArc(colour(rng), 0, width(rng), px, py, r(rng), a(rng), a(rng), false); break;
        case 4: w->AddEllipse(colour(rng), 0, width(rng), px, py, a(rng), r(rng) * 2, r(rng), 0, 6.283185307179586, false); break;
        case 5: w->AddPoint(colour(rng), px, py, false); break;
        case 6: w->AddText(colour(rng), px, py, a(rng), 3.5, "AB", "", 0, false); break;
        case 7: w->AddMultiText(colour(rng), px, py, 0, 2.5, "ABC\r\nD", "", 0, 0, false); break;
        case 8: {
          const tgDPoint pts[3] = {{px, py}, {px + 4, py + 5}, {px + 9, py}};
          w->AddSpline(colour(rng), 0, width(rng), pts, 3, false, false);
          break;
        }
        case 9: w->AddHatch(colour(rng), 0, 1, {{px, py, px + 6, py + 3}, {px, py - 2, px + 6, py + 1}}, false); break;
        case 10: w->AddSymbol(px, py, a(rng), 1, "S.qs7", false); break;
        default: w->AddArrow1Line(colour(rng), width(rng), px, py, px + r(rng), py + r(rng), 0, false); break;
      }
    }
    Redraw();
    std::uniform_int_distribution<int32_t> pick(0, w->ElementCount - 1);
    for (int n = 0; n < 25; ++n) {
      const int32_t i = pick(rng);
      if (w->Elements[size_t(i)].Deleted) continue;
      w->EraseElement(i);
      w->Elements[size_t(i)].Deleted = 1;
      ASSERT_EQ(Image(), Fresh()) << "after erasing element " << i;
    }
  }
}

}  // namespace
