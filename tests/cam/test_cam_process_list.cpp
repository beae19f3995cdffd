// The process list and the process grids' rows: adding stages, deleting and moving rows.
#include <gtest/gtest.h>

#include "base/MainFormState.h"
#include "cam/CamJob.h"
#include "document/WorkOffsets.h"
#include "render/DocView.h"
#include "support/TestEnv.h"

namespace {

// Checks how the process list and the grid rows that refer to it stay in step. A stage is appended
// first and then described by a row, whose first cell holds the stage's index as text. Deleting or
// moving rows changes the grid alone, so the order of work is the order of the rows and not that
// of the list. The grid's Tag counts the rows in use, while one blank row remains when there are
// none. The job, the work offsets and their current number outlive a test, so they are reset on
// both sides.
class CamProcessList : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetCamJob();
    ClearWorkOffsets();
    s = TCamState{};
    TDocView::WorkOffsetNumber = 54;
  }
  void TearDown() override {
    ResetCamJob();
    ClearWorkOffsets();
    TDocView::WorkOffsetNumber = 54;
  }
  // Stage i ends at (10 i + 5, 0).
  void AddStages(int n) {
    for (int i = 0; i < n; ++i) {
      AppendCamStage();
      ASSERT_TRUE(SetCamStageRow(s, "S" + std::to_string(i), 10.0 * i, 0, 10.0 * i + 5, 0, 5.25));
    }
  }
  TCamState s;
};

TEST_F(CamProcessList, AppendedStageIsEmptyAndLast) {
  AppendCamStage();
  // Text in the first stage shows that the next one starts blank and is not a copy of the last.
  ProcessList().back().NcText.push_back("X");
  AppendCamStage();
  ASSERT_EQ(ProcessList().size(), 2u);
  const tgCamStge& st = ProcessList().back();
  EXPECT_TRUE(st.ClData.empty() && st.NcText.empty() && st.NcText2.empty() && st.NcText3.empty());
  EXPECT_EQ(st.PathLength, 0.0);
}

TEST_F(CamProcessList, StageRowShowsIndexNameLengthAndWorkOffset) {
  CamJob().CamEndPoint = {1, 2};
  AppendCamStage();
  TDocView::WorkOffsetNumber = 55;
  ASSERT_TRUE(SetCamStageRow(s, "閉輪郭", 1, 2, 3, 4, 12.345));
  EXPECT_EQ(s.CutGrid.Tag, 1);
  EXPECT_EQ(s.CutGrid.RowCount(), 1);
  EXPECT_EQ(s.CutGrid.Rows[0], (std::vector<std::string>{"0", "閉輪郭", "12.3", "G55"}));
  EXPECT_EQ(ProcessList()[0].EndY, 4.0);
  // The row does not move the job's end point.
  EXPECT_EQ(CamJob().CamEndPoint.x, 1.0);
  // A later change of the work offset leaves the row's "G55".
  TDocView::WorkOffsetNumber = 57;
  // Cell takes the column first and then the row, the reverse of indexing Rows.
  EXPECT_EQ(s.CutGrid.Cell(3, 0), "G55");
}

TEST_F(CamProcessList, StageRowWithoutStageIsRefused) {
  EXPECT_FALSE(SetCamStageRow(s, "x", 0, 0, 0, 0, 0));
  EXPECT_EQ(s.CutGrid.Tag, 0);
}

TEST_F(CamProcessList, DeletingAMiddleRowMovesTheFollowingRowsWithTheirCells) {
  AddStages(2);
  TDocView::WorkOffsetNumber = 56;
  AddStages(2);  // stages 2 and 3 at G56
  ASSERT_TRUE(DeleteGridRow(s.CutGrid, 1));
  EXPECT_EQ(s.CutGrid.Tag, 3);
  EXPECT_EQ(s.CutGrid.RowCount(), 3);
  // The index cells are not renumbered after a deletion, because they still name stages in the
  // unchanged list. The length 5.25 lies exactly halfway and is shown as 5.3, so halves round up.
  const std::vector<std::vector<std::string>> want = {
      {"0", "S0", "5.3", "G54"}, {"2", "S0", "5.3", "G56"}, {"3", "S1", "5.3", "G56"}};
  EXPECT_EQ(s.CutGrid.Rows, want);
  // The end point is the end of the new last row's stage.
  EXPECT_EQ(CamJob().CamEndPoint.x, 15.0);
  EXPECT_EQ(ProcessList().size(), 4u);
}

TEST_F(CamProcessList, DeletingTheOnlyRowLeavesOneEmptyRowAndTheStartPoint) {
  CamJob().CamStartPoint = {7, 8};
  AddStages(1);
  ASSERT_TRUE(DeleteGridRow(s.CutGrid, 0));
  EXPECT_EQ(s.CutGrid.Tag, 0);
  EXPECT_EQ(s.CutGrid.RowCount(), 1);
  EXPECT_EQ(s.CutGrid.Rows[0], std::vector<std::string>(4));
  // With no row left there is no stage end to take, so the end point falls back to the start
  // point.
  EXPECT_EQ(CamJob().CamEndPoint.x, 7.0);
  EXPECT_EQ(CamJob().CamEndPoint.y, 8.0);
  // Nothing left to delete.
  EXPECT_FALSE(DeleteGridRow(s.CutGrid, 0));
}

TEST_F(CamProcessList, RowsNamingNoStageAreNotStages) {
  AddStages(1);
  // The whole cell must be a plain index within the list. "0x" and " 0" are refused although a
  // lenient parser would read both as 0.
  for (const char* text : {"", "7", "-1", "0x", "abc", " 0"}) {
    s.CutGrid.Rows[0][0] = text;
    EXPECT_EQ(StageOfRow(s.CutGrid, 0), nullptr) << text;
  }
  s.CutGrid.Rows[0][0] = "0";
  EXPECT_EQ(StageOfRow(s.CutGrid, 0), &ProcessList()[0]);
  EXPECT_EQ(StageOfRow(s.CutGrid, 5), nullptr);
}

TEST_F(CamProcessList, MovingARowChangesTheOrderOnly) {
  AddStages(4);
  // Writing stage rows does not move the job's end point, so it is set here to the end of the last
  // stage, 10 * 3 + 5.
  CamJob().CamEndPoint = {35, 0};
  struct Case {
    int source, target;
    std::vector<std::string> order;
  };
  // The target is the row's final position: moving row 0 to 2 gives 1, 2, 0, 3. The second case
  // leaves stage 2, ending at 25, in the last row, yet the end point must stay at 35.
  const Case cases[] = {{0, 2, {"1", "2", "0", "3"}}, {3, 1, {"0", "3", "1", "2"}}};
  for (const Case& c : cases) {
    TCamState t = s;
    ASSERT_TRUE(MoveGridRow(t.CutGrid, c.source, c.target));
    std::vector<std::string> order;
    for (const auto& r : t.CutGrid.Rows) order.push_back(r[0]);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(t.CutGrid.Tag, 4);
  }
  EXPECT_EQ(CamJob().CamEndPoint.x, 35.0);
  // On itself or outside the rows: refused.
  for (auto [a, b] : {std::pair{1, 1}, {1, 4}, {-1, 0}, {0, -1}}) EXPECT_FALSE(MoveGridRow(s.CutGrid, a, b));
}

TEST_F(CamProcessList, JobStartFixesG54AndEmptiesTheGrid) {
  AddStages(2);
  TDocView::WorkOffsetNumber = 57;
  // The given point becomes both the start and the end of the job, and also the first work offset.
  // The current number returns from 57 to 54.
  StartCamJob(s, 1, 12, 34);
  EXPECT_EQ(s.CutGrid.Tag, 0);
  EXPECT_EQ(s.CutGrid.RowCount(), 1);
  EXPECT_EQ(CamJob().CamStartPoint.x, 12.0);
  EXPECT_EQ(CamJob().CamEndPoint.y, 34.0);
  EXPECT_EQ(WorkOffsets()[0].Set, 1);
  EXPECT_EQ(WorkOffsets()[0].X, 12.0);
  EXPECT_EQ(TDocView::WorkOffsetNumber, 54);
}

}  // namespace
