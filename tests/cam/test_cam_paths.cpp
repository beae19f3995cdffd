// The tool-path display on a recording canvas: the CUT moves between stages, the fine-pass
// tool circles, the MILL hole bands, the mouse-mill band and the highlight.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "base/Config.h"
#include "base/MainFormState.h"
#include "cam/CamJob.h"
#include "cam/CamPaths.h"
#include "docwindow/MDIChild.h"
#include "platform/RecordingCanvas.h"
#include "render/DrawHelpers.h"
#include "support/TestEnv.h"

namespace {

// Checks what the cam drawing functions draw by reading back the recorded canvas calls and turning
// their pixel positions into millimetres. The fixture gives a window a fixed size, zoom and pan. A
// test then sets the job, the process list or the grids, clears the canvas, draws, and inspects
// the calls. The job, the process list and the configuration are reached through global accessors,
// so they are reset both before and after each test. The canvas must be cleared just before the
// drawing under test, or earlier calls would be counted too.
class CamPaths : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ResetDefaults();
    ResetCamJob();
    w = std::make_unique<TMDIChild>();
    MainForm().ActiveChild = w.get();
    w->SetWindowCanvas(&canvas);
    w->SizeClientArea(800, 600);
    // 30 pixels a millimetre, the origin near the lower left: tool circles of 1 mm are drawn
    // as one canvas arc each.
    w->Zoom = 8.4;
    w->PanX = -350;
    w->PanY = 250;
    f().CutGrid = TCamGrid{4};
    f().MillGrid = TCamGrid{3, {std::vector<std::string>(3)}};
  }
  // The form is reached through the window, so its fields are restored before the window is
  // destroyed. ActiveChild is cleared first as well, so that it never points to a deleted window.
  void TearDown() override {
    f().CamMode = 0;
    f().CommandId = 1000;
    MainForm().ActiveChild = nullptr;
    w.reset();
    ResetCamJob();
    ConfigDlg().ResetDefaults();
  }
  TMainFormState& f() { return w->Form(); }
  // Centres of the circles drawn, in millimetres.
  std::vector<std::pair<double, double>> Circles() const {
    std::vector<std::pair<double, double>> out;
    for (const auto& c : canvas.Of("Arc")) {
      double x, y;
      w->ScreenToWorld(int32_t((c.args[0] + c.args[2]) / 2), int32_t((c.args[1] + c.args[3]) / 2), x, y);
      out.push_back({x, y});
    }
    return out;
  }
  // The stage must be appended first, because SetCamStageRow refuses to write a row when the
  // process list is empty. The result is the index of the new stage in the process list.
  int AddStage(std::vector<tgClData> cl, double sx, double sy, double ex, double ey) {
    AppendCamStage();
    ProcessList().back().ClData = std::move(cl);
    SetCamStageRow(f(), "s", sx, sy, ex, ey, 1);
    return int(ProcessList().size()) - 1;
  }
  // Declared before the window that keeps a pointer to it, so it is also destroyed after the
  // window.
  platform::RecordingCanvas canvas{800, 600};
  std::unique_ptr<TMDIChild> w;
};

TEST(CamFinePass, DivisionsCountEveryCircleUpToTheEnd) {
  struct Case {
    double len, r;
    int n;
  };
  // The quotient of length and radius sets the count: 10 over 3 gives 3. It does not fall below 2
  // for a usable radius, so 1 over 5 still gives 2. A zero or negative radius and a NaN length
  // give 0 divisions.
  const Case cases[] = {{10, 3, 3}, {10, 6, 2}, {7, 0.7, 10}, {1, 5, 2}, {5, 0, 0}, {5, -1, 0}, {NAN, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(cam::FinePassDivisions(c.len, c.r), c.n) << c.len << " " << c.r;
}

TEST_F(CamPaths, FinePassCirclesStandAtEqualStepsIncludingTheEnd) {
  ConfigDlg().FinePass = true;
  struct Case {
    double len, r;
    std::vector<double> at;
  };
  // There is one circle more than there are divisions, since both ends get one. Length 10 with
  // radius 3 has 3 divisions, so the circles stand 3.33 apart and not 3 apart.
  const Case cases[] = {{10, 3, {0, 10.0 / 3, 20.0 / 3, 10}}, {10, 6, {0, 5, 10}}};
  for (const Case& c : cases) {
    // The zoom goes inversely with the radius, so both cases draw circles of the same pixel size
    // and each can be counted as one arc.
    w->Zoom = 50 / (c.r * TDocView::PixelsPerMm);  // circles 50 pixels across
    ResetCamJob();
    AppendCamStage();
    ProcessList().back().ClData = {{101, 1, 0, 0, c.len, 0, 0, c.r}};
    canvas.Clear();
    cam::DrawProcessPath(*w, 0, false);
    const auto got = Circles();
    ASSERT_EQ(got.size(), c.at.size()) << c.r;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i].first, c.at[i], 0.15) << c.r << " " << i;
  }
  // 7 mm at radius 0.7: eleven circles, the last at the end.
  w->Zoom = 50 / (0.7 * TDocView::PixelsPerMm);
  ResetCamJob();
  AppendCamStage();
  ProcessList().back().ClData = {{101, 1, 0, 0, 7, 0, 0, 0.7}};
  canvas.Clear();
  cam::DrawProcessPath(*w, 0, false);
  ASSERT_EQ(Circles().size(), 11u);
  EXPECT_NEAR(Circles().back().first, 7.0, 0.15);
  // A radius of 0 ends at once with the single end circle (a dot at this size).
  ProcessList().back().ClData = {{101, 1, 0, 0, 7, 0, 0, 0}};
  canvas.Clear();
  cam::DrawProcessPath(*w, 0, false);
  // The limit is on all drawing calls and not on arcs, so that a long run of circles would fail
  // the test whatever call drew them.
  EXPECT_LE(canvas.Drawing().size(), 8u);
}

TEST_F(CamPaths, SingleToolCircleStandsAtTheEndOfTravel) {
  AppendCamStage();
  const double a4 = 0.0, a5 = M_PI / 2;
  struct Case {
    int16_t kind;
    double x, y;
  };
  // The travel stops at a different end of the same quarter circle for the two arc kinds: 102 at
  // angle 0, which is (10,0), and 103 at 90 degrees, which is (0,10). Kind 101 is a straight line
  // whose fifth and sixth values are the end point itself.
  for (const Case& c : {Case{102, 10, 0}, Case{103, 0, 10}, Case{101, 3, 4}}) {
    ProcessList()[0].ClData = {{c.kind, 1, 0, 0, c.kind == 101 ? 3.0 : 10.0, c.kind == 101 ? 4.0 : a4, a5, 1}};
    canvas.Clear();
    cam::DrawProcessPath(*w, 0, false);
    ASSERT_EQ(Circles().size(), 1u) << c.kind;
    EXPECT_NEAR(Circles()[0].first, c.x, 0.15) << c.kind;
    EXPECT_NEAR(Circles()[0].second, c.y, 0.15) << c.kind;
  }
}

TEST_F(CamPaths, CutJobDrawsDashedMovesInGridOrder) {
  f().CamMode = 1;
  CamJob().CamStartPoint = {0, 0};
  // The stages carry no path data, which leaves the moves between them as the subject. Each stage
  // ends at y 5 and the next starts at y 0, so a move's end cannot be confused with the end of a
  // stage.
  AddStage({}, 5, 0, 5, 5);
  AddStage({}, 10, 0, 10, 5);
  AddStage({}, 15, 0, 15, 5);
  canvas.Clear();
  cam::DrawCamPaths(*w);
  // Three moves in colour 12 end at the stages' starts: (5,0), (10,0), (15,0).
  const platform::Colour c12 = ColourOf(12);
  int ends = 0;
  double px, py;
  // A call's last two arguments are taken as its end point, with one pixel allowed for rounding.
  // The break counts each stage start once at most, so the total reaches 3 only if every start has
  // its own dashed call.
  for (double x : {5.0, 10.0, 15.0}) {
    w->WorldToScreen(x, 0, px, py);
    for (const auto& call : canvas.Drawing())
      if (call.pen.colour == c12 && call.pen.style != platform::PenStyle::Solid && call.args.size() >= 2 &&
          std::abs(call.args[call.args.size() - 2] - int64_t(px)) <= 1 &&
          std::abs(call.args.back() - int64_t(py)) <= 1) {
        ++ends;
        break;
      }
  }
  EXPECT_EQ(ends, 3) << canvas.Dump();
}

TEST_F(CamPaths, RowNamingNoStageIsSkipped) {
  f().CamMode = 1;
  AddStage({{11, 3, 0, 0, 1, 1}}, 0, 0, 1, 1);
  // The first cell holds the stage index as text. The list has one stage, so 99 must be turned
  // down before it is used as an index.
  f().CutGrid.Rows[0][0] = "99";
  canvas.Clear();
  cam::DrawCamPaths(*w);  // no range error; only the area rectangle
  EXPECT_EQ(canvas.Count("Arc"), 0);
}

TEST_F(CamPaths, HolePathBandIsDashedForFlaggedHoles) {
  f().CamMode = 2;
  f().CommandId = 9113;
  CamJob().CamToolDiameter = 2;
  // Only the second hole has 1 as its first value. The band leading to it is dashed and the band
  // leaving it is solid, so the style follows the hole at the band's far end.
  HoleList() = {{0, 0, 0, 1}, {1, 10, 0, 1}, {0, 20, 0, 1}};
  canvas.Clear();
  cam::DrawCamPaths(*w);
  // Two bands, each with two end circles: the first dashed, the second solid.
  const auto el = canvas.Of("Arc");
  ASSERT_EQ(el.size(), 4u);
  EXPECT_NE(el[0].pen.style, platform::PenStyle::Solid);
  EXPECT_EQ(el[2].pen.style, platform::PenStyle::Solid);
}

TEST_F(CamPaths, MouseMillBandFollowsTheLongerDistanceWhenConstrained) {
  CamJob().CamToolDiameter = 2;
  f().MillMouseCtrlDown = true;
  struct Case {
    double dx, dy, endX, endY;
  };
  // The shorter of the two distances is set to zero, so (10,3) becomes (10,0). On a tie y is kept:
  // (5,5) gives (0,5), so x wins only when it is strictly longer.
  for (const Case& c : {Case{10, 3, 10, 0}, Case{3, 10, 0, 10}, Case{5, 5, 0, 5}}) {
    // This call starts the band at the origin, and the one with 0x40 below moves its end. Each
    // case starts a new band.
    cam::MillToolRubberBand(w.get(), 0, 0, 1);
    EXPECT_EQ(w->RubberBandKind, 40);
    canvas.Clear();
    cam::MillToolRubberBand(w.get(), c.dx, c.dy, 0x40);
    EXPECT_NEAR(CamJob().BandLast.x, c.endX, 1e-9);
    EXPECT_NEAR(CamJob().BandLast.y, c.endY, 1e-9);
    // Drawn in not-XOR mode on the window: something shows.
    EXPECT_FALSE(canvas.Drawing().empty());
  }
  // TearDown does not restore this flag, so the test clears it itself.
  f().MillMouseCtrlDown = false;
}

TEST_F(CamPaths, HighlightedMillStageListsItsInformation) {
  f().CamMode = 2;
  AppendCamStage();
  ProcessList()[0].ClData = {{20, 3, 0, 0, 2}};
  ProcessList()[0].NcText3 = {"T1", "D10"};
  AddMillStageRow(f(), "a", "");
  canvas.Clear();
  cam::HighlightProcessPath(*w, 0);
  ASSERT_EQ(canvas.Count("Arc"), 1);
  EXPECT_EQ(canvas.Of("Arc")[0].pen.colour, ColourOf(21));
  // The information grid takes its lines from the stage's NcText3, in the same order.
  EXPECT_EQ(f().MillInfoGrid, (std::vector<std::string>{"T1", "D10"}));
}

TEST_F(CamPaths, FullRedrawDrawsThePathsOnlyInAJob) {
  AppendCamStage();
  ProcessList()[0].ClData = {{20, 3, 0, 0, 2}};
  AddMillStageRow(f(), "a", "");
  f().CamMode = 0;
  canvas.Clear();
  w->RedrawAll(true);
  // The arcs of a redraw outside a job are the baseline. The stage is present in both redraws and
  // only CamMode differs, so the one extra arc comes from the stage's path.
  const int without = canvas.Count("Arc");
  f().CamMode = 2;
  canvas.Clear();
  w->RedrawAll(true);
  EXPECT_EQ(canvas.Count("Arc"), without + 1);
}

}  // namespace
