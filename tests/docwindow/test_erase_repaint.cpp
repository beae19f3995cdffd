// Erasing an element repaints what it uncovers: the picture after an undo, a redo or an erase
// is the picture a full redraw of the same drawing gives.
#include <gtest/gtest.h>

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

}  // namespace
