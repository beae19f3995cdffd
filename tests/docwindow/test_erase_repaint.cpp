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
  w->AddLine({1, 1, 2}, {.X1 = -30, .Y1 = 0, .X2 = 30, .Y2 = 0}, false);
  w->AddCircle({3, 0, 1}, {.Cx = 0, .Cy = 0, .R = 8}, false);
  w->AddPoint({.Color = 4}, {.X = 1, .Y = 1}, false);
  w->AddText({.Color = 5}, {.X = -6, .Y = -3, .Angle = 0, .Height = 3.5, .Text = "AB", .Font = "", .Slant = 0}, false);
  Redraw();
  const int32_t cross = w->AddLine({2, 0, 3}, {.X1 = -10, .Y1 = -20, .X2 = 10, .Y2 = 20});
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
        case 1: w->AddLine({colour(rng), type(rng), width(rng)}, {.X1 = px, .Y1 = py, .X2 = px + r(rng),
                                                                  .Y2 = py - r(rng)}, false); break;
        case 2: w->AddCircle({colour(rng), type(rng), width(rng)}, {.Cx = px, .Cy = py, .R = r(rng)}, false); break;
        case 3: w->AddArc({colour(rng), 0, width(rng)}, {.Cx = px, .Cy = py, .R = r(rng), .Start = a(rng),
                                                         .End = a(rng)}, false); break;
        case 4: w->AddEllipse({colour(rng), 0, width(rng)}, {.Cx = px, .Cy = py, .Rotation = a(rng),
                                                             .Major = r(rng) * 2, .Minor = r(rng), .Start = 0,
                                                             .End = 6.283185307179586}, false); break;
        case 5: w->AddPoint({.Color = colour(rng)}, {.X = px, .Y = py}, false); break;
        case 6: w->AddText({.Color = colour(rng)}, {.X = px, .Y = py, .Angle = a(rng), .Height = 3.5, .Text = "AB",
                                                    .Font = "", .Slant = 0}, false); break;
        case 7: w->AddMultiText({.Color = colour(rng)}, {.X = px, .Y = py, .Angle = 0, .Height = 2.5,
                                                         .Text = "ABC\r\nD", .Font = "", .Align = 0, .Slant = 0},
                                false); break;
        case 8: {
          const tgDPoint pts[3] = {{px, py}, {px + 4, py + 5}, {px + 9, py}};
          w->AddSpline({colour(rng), 0, width(rng)}, {.Points = pts, .Count = 3, .Closed = false}, false);
          break;
        }
        case 9: w->AddHatch({colour(rng), 0, 1}, {.Segments = tgP2Array{{px, py, px + 6, py + 3}, {px, py - 2, px + 6, py + 1}}},
                            false); break;
        case 10: w->AddSymbol({.X = px, .Y = py, .Angle = a(rng), .Scale = 1, .File = "S.qs7"}, false); break;
        default: w->AddArrow1Line({.Color = colour(rng), .Width = width(rng)},
                                  {.Tx = px, .Ty = py, .Px = px + r(rng), .Py = py + r(rng), .Term = 0}, false); break;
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
