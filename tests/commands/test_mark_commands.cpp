// The surface-mark commands and the annotation move command.
#include <cmath>
#include <utility>
#include <vector>

#include "commands/draw/AnnotationMove.h"
#include "commands/draw/MarkCommands.h"
#include "document/DimensionText.h"
#include "document/Edit.h"
#include "docwindow/RubberBand.h"
#include "note_fixture.h"

using pvtest::J;
using pvtest::NoteCommandTest;

namespace {

// Drives the surface-mark and annotation-move commands with simulated starts, picks and points,
// then reads back prompts, steps, element slots and undo counts. SetUp adds one line from (0, 0)
// to (10, 0), which the element counts below include. Placing and moving run in two steps: a pick,
// then a position, after which the command waits at step 1 again, so several picks can follow a
// single Start. Commands read the shared main form and Ctrl state, so tests set these before the
// event that uses them.
class MarkCommands : public NoteCommandTest {
 protected:
  void SetUp() override {
    NoteCommandTest::SetUp();
    ResetRubberBands();
    line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  }
  int32_t line = -1;
};

struct PlaceCase {
  int32_t id;
  uint8_t kind;
  // The form follows from the command id in steps of 10, counted from 5210 for roughness and 5260
  // for finish: 5250 gives form 4 and 5280 gives form 2.
  int form;
  const char* linePrompt;
};

TEST_F(MarkCommands, EachButtonPlacesItsFormOnAPickedLine) {
  const PlaceCase cases[] = {
      {5210, kRoughness, 0, "粗さ記号配置直線を選択して下さい"}, {5230, kRoughness, 2, "粗さ記号配置直線を選択して下さい"},
      {5250, kRoughness, 4, "粗さ記号配置直線を選択して下さい"}, {5260, kFinish, 0, "仕上げ記号配置直線を選択して下さい"},
      {5280, kFinish, 2, "仕上げ記号配置直線を選択して下さい"},
  };
  MainForm().SiageEdit.Text = "G";
  for (const PlaceCase& c : cases) {
    Start(c.id);
    EXPECT_EQ(Prompt(), J(c.linePrompt)) << c.id;
    EXPECT_EQ(w->PickFilter, 0x02);
    Pick(line, 3, 1);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompt(), J("配置座標を入力して下さい"));
    EXPECT_EQ(w->InputFlags, 0x11);
    EXPECT_EQ(w->RubberBandKind, 19);
    // The preview already carries kind and form before a position exists, so what the rubber band
    // shows matches what the click will place.
    EXPECT_EQ(w->PreviewElement.Kind, c.kind);
    EXPECT_EQ(w->PreviewElement.Attr(0), c.form);
    Point(4, 2, kEvSnapPoint);
    const tgDrawBase& e = El(w->ElementCount - 1);
    EXPECT_EQ(e.Kind, c.kind) << c.id;
    EXPECT_EQ(e.Attr(0), c.form) << c.id;
    EXPECT_EQ(e.D(0), 4);
    EXPECT_EQ(e.D(1), 2);
    // Slots 0 and 1 hold the mark's position; slot 4 holds the x of the picked line's far end, so
    // the mark stores the line's coordinates itself.
    EXPECT_EQ(e.D(4), 10);
    EXPECT_EQ(e.D(6), 1.0);
    EXPECT_EQ(e.Color, ConfigDlg().AutoPenMark);
    // The edit holds "G" in each case, but a roughness mark must not pick it up.
    EXPECT_EQ(Str(e.Str1), c.kind == kFinish ? "G" : "");
    EXPECT_EQ(w->RubberBandKind, 0);
    EXPECT_EQ(Step(), 1);
  }
  // Five placements make five undo steps; the line from SetUp was added with a final false and is
  // not counted.
  EXPECT_EQ(w->UndoCount, 5);
}

TEST_F(MarkCommands, LineWithoutLengthAndTypedPositionsAreRefused) {
  const int32_t dot = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 0}, false);
  // The end is pulled in after a normal add, so the test does not depend on how AddLine treats so
  // short a line.
  w->Elements[size_t(dot)].SetD(2, 0.00005);  // ends closer than 0.0001
  Start(5220);
  Pick(dot, 0, 0);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 1);
  Pick(line, 5, 0);
  Point(5, 5, kEvEntry);  // typed coordinates
  // Beeps is a running total, so 2 means one more refusal. The step stays at 2, which keeps the
  // line picked and lets another position follow.
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->ElementCount, 2);
}

TEST_F(MarkCommands, FinishTextsAreCopiedToAndFromTheMarkTab) {
  TMainFormState& f = MainForm();
  f.SiageEdit.Text = "A";
  f.SiageHiEdit.Text = "1.6";
  f.SiageLoEdit.Text = "";
  // No texts are passed here: the symbol takes them from the mark tab's edits at this moment, so
  // those must be filled first.
  const int32_t finish = w->AddFinishSymbol({.Color = 9, .Width = 1}, {.MarkKind = 2, .Px = 5, .Py = 5, .X1 = 0,
                                                                       .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t rough = w->AddRoughnessSymbol({.Color = 9, .Width = 1},
                                              {.MarkKind = 1, .Px = 5, .Py = 5, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0},
                                              false);
  // Overwriting the edits proves that the values found later came from the symbol and were not
  // simply left over.
  f.SiageEdit.Text = "x";
  f.SiageHiEdit.Text = "y";
  f.SiageLoEdit.Text = "z";
  Start(5300);
  EXPECT_EQ(Prompt(), J("仕上げ精度引用する記号を選択してください"));
  EXPECT_EQ(w->PickFilter, 0x8000800);
  // A refused pick leaves the command running, so the finish mark can be picked next without a new
  // Start.
  Pick(rough, 5, 5);
  EXPECT_EQ(LastBox(), J("仕上げ記号のみが対象です。"));
  Pick(finish, 5, 5);
  EXPECT_EQ(f.SiageEdit.Text, "A");
  EXPECT_EQ(f.SiageHiEdit.Text, "1.6");
  EXPECT_EQ(f.SiageLoEdit.Text, "");  // an empty second text clears the lower edit
  // Copying to the tab changes no element, so there is nothing to undo.
  EXPECT_EQ(w->UndoCount, 0);

  // The lower edit is already empty from the copy above, so clearing these two empties the whole
  // set.
  f.SiageEdit.Text.clear();
  f.SiageHiEdit.Text.clear();
  Start(5310);
  EXPECT_EQ(Prompt(), J("仕上げ精度を変更する記号を選択してください"));
  Pick(rough, 5, 5);
  EXPECT_EQ(LastBox(), J("仕上げ記号のみが対象です。"));
  Pick(finish, 5, 5);
  // Empty edits leave the text indexes at -1 instead of pointing to an empty string.
  EXPECT_EQ(El(finish).Str1, -1);
  EXPECT_EQ(El(finish).Str2, -1);
  EXPECT_EQ(El(finish).Str3, -1);
  EXPECT_EQ(w->UndoCount, 1);
  w->Undo();
  EXPECT_EQ(Str(El(finish).Str1), "A");
}

// ---------------------------------------------------------------- annotation move

class AnnotationMoveTest : public MarkCommands {
 protected:
  // Either switch makes a dimension move recentre its text. Both are released here, even when a
  // test ends early, so that no later move inherits them.
  void TearDown() override {
    SetCtrlHeld(false);
    MainForm().DimCenterButton.Down = false;
    MarkCommands::TearDown();
  }
};

TEST_F(AnnotationMoveTest, NearestPointRulesOfEachKind) {
  tgDrawBase e{};
  e.Kind = kArrowText;
  // Point n lies in slots 2n and 2n + 1, and AnnotationDragPoint returns n. Here point 0 is the
  // text and point 1 the tip.
  e.SetD(0, 0), e.SetD(1, 0), e.SetD(2, 10), e.SetD(3, 0);
  EXPECT_EQ(AnnotationDragPoint(e, 1, 0), 0);  // near the text
  EXPECT_EQ(AnnotationDragPoint(e, 9, 0), 1);  // near the tip
  EXPECT_EQ(AnnotationDragPoint(e, 5, 0), 1);  // halfway: the leader point
  e.Kind = kArrow2;
  e.SetD(4, 5), e.SetD(5, 20);
  // As far from the end as from the leader point, both nearer than the bend: the bend moves.
  EXPECT_EQ(AnnotationDragPoint(e, 5, 0), 2);
  EXPECT_EQ(AnnotationDragPoint(e, 1, 0), 0);
  EXPECT_EQ(AnnotationDragPoint(e, 9, 0), 1);
  e.Kind = kArrow3;
  e.SetD(6, 5), e.SetD(7, -20);
  EXPECT_EQ(AnnotationDragPoint(e, 5, -19), 3);
  EXPECT_EQ(AnnotationDragPoint(e, 5, 19), 2);
  // (5, 0) is 5 away from points 0 and 1 and 20 away from both bends, yet the tie between the
  // first two passes on to the last bend.
  EXPECT_EQ(AnnotationDragPoint(e, 5, 0), 3);
  e.Kind = kText;
  // The slots still hold a nearer point at (10, 0), but a plain text is dragged by point 0.
  EXPECT_EQ(AnnotationDragPoint(e, 9, 0), 0);
}

TEST_F(AnnotationMoveTest, TheThreeButtonsMoveNotesMarksAndDimensionsAlike) {
  const char* prompts[] = {"移動する寸法線を選択して下さい", "移動する注記を選択して下さい", "移動する記号を選択して下さい"};
  const int32_t ids[] = {4160, 5110, 5400};
  for (int b = 0; b < 3; ++b) {
    const int32_t note = w->AddArrowText({.Color = 12, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = 10, .Py = 0, .Text = "N",
                                                                     .Term = 1, .Slant = 0}, false);
    const int32_t mark = w->AddRoughnessSymbol({.Color = 9, .Width = 1},
                                               {.MarkKind = 1, .Px = 5, .Py = 5, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0},
                                               false);
    const int32_t dim = w->AddLinearDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 8, .X1 = 0, .Y1 = 0, .X2 = 10,
                                                                   .Y2 = 0, .Direction = 0, .Oblique = 0, .Term1 = 1,
                                                                   .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                                                   .Value = "10", .Lower = "", .Upper = ""}, false);
    Start(ids[b]);
    EXPECT_EQ(Prompt(), J(prompts[b]));
    EXPECT_EQ(w->PickFilter, 0x8000F00);
    // The leader note picked near its tip: the leader point follows.
    Pick(note, 9, 0);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompt(), J("移動先の座標を入力して下さい"));
    EXPECT_EQ(w->DragPointIndex, 1);
    EXPECT_EQ(w->HoverState, -1);
    EXPECT_EQ(w->RubberBandKind, 19);
    Point(12, 3);
    EXPECT_EQ(El(note).D(2), 12);
    EXPECT_EQ(El(note).D(3), 3);
    // Just the dragged point moves; the text end stays at its old place.
    EXPECT_EQ(El(note).D(0), 0);
    // The mark's position.
    Pick(mark, 5, 5);
    Point(6, 7, kEvSnapPoint);
    EXPECT_EQ(El(mark).D(0), 6);
    EXPECT_EQ(El(mark).D(1), 7);
    // The dimension's text position, exactly where clicked.
    Pick(dim, 5, 8);
    // A dimension gets rubber band 18 where the note got 19, and the pick filter is replaced while
    // the position is awaited.
    EXPECT_EQ(w->RubberBandKind, 18);
    EXPECT_EQ(w->PickFilter, 0x1000000);
    Point(3.25, 9.5);
    EXPECT_EQ(El(dim).D(0), 3.25);
    EXPECT_EQ(El(dim).D(1), 9.5);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(w->RubberBandKind, 0);
  }
  // Three moves under each of three buttons. Adding the elements leaves no undo step.
  EXPECT_EQ(w->UndoCount, 9);
}

TEST_F(AnnotationMoveTest, DimensionTextIsRecentredOnlyWhenAskedAndOnlyForLengthAndAngle) {
  // A length dimension between (0, 0) and (10, 0) with vertical extension lines, its text
  // "10" of 2 bytes.
  const int32_t length =
      w->AddLinearDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 8, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0,
                                                 .Direction = M_PI / 2, .Oblique = 0, .Term1 = 1, .Term2 = 1,
                                                 .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = "10", .Lower = "",
                                                 .Upper = ""}, false);
  const int32_t radius = w->AddRadiusDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 5, .Cx = 0, .Cy = 0, .R = 5,
                                                                    .StartDistance = 0, .Term = 1, .Inner = 0,
                                                                    .Slant = 0, .Value = "R5", .Lower = "", .Upper = ""},
                                         false);
  // Where the text stands re-centred when the dimension line runs through (x, y).
  auto centred = [&](double x, double y) {
    // Works on a copy, so the document is untouched. It may run after the move because the stored
    // text position is overwritten with (x, y) before centring.
    tgDrawBase e = El(length);
    e.SetD(0, x);
    e.SetD(1, y);
    CenterLinearDimText(e, 2, w->PageDimScale(), w->MetricCharSize);
    return std::pair<double, double>(e.D(0), e.D(1));
  };
  Start(4160);
  Pick(length, 5, 8);
  Point(1.5, 12);
  EXPECT_EQ(El(length).D(0), 1.5);  // button up, Ctrl released: the text stays where clicked
  EXPECT_EQ(El(length).D(1), 12);
  Pick(length, 1.5, 12);
  // Ctrl goes down between the pick and the point: its state when the position arrives is enough
  // to recentre the text.
  SetCtrlHeld(true);
  Point(2, 9);
  const auto c1 = centred(2, 9);
  // Without this, a centred x equal to the clicked 2 would let the checks below pass even if no
  // centring took place.
  EXPECT_NE(c1.first, 2);
  EXPECT_NEAR(El(length).D(0), c1.first, 1e-9);
  EXPECT_NEAR(El(length).D(1), c1.second, 1e-9);
  Pick(radius, 5, 5);
  Point(7, 7);
  EXPECT_EQ(El(radius).D(0), 7);  // a radius dimension keeps its text at the click
  EXPECT_EQ(El(radius).D(1), 7);
  // With Ctrl released, the next move shows that the button alone is sufficient.
  SetCtrlHeld(false);
  MainForm().DimCenterButton.Down = true;
  Pick(length, 2, 9);
  Point(9, 6);
  const auto c2 = centred(9, 6);
  EXPECT_NEAR(El(length).D(0), c2.first, 1e-9);
  EXPECT_NEAR(El(length).D(1), c2.second, 1e-9);
}

TEST_F(AnnotationMoveTest, OnlyPicksAreTakenAtTheFirstStep) {
  Start(5110);
  Point(1, 1);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->UndoCount, 0);
}

// A move is one edit: whoever shows the document hears of the moved element once, after it
// moved, and the moved point is what one undo takes back.
TEST_F(AnnotationMoveTest, AMoveIsReportedOnceAsAChangeOfThePickedElement) {
  const int32_t note = w->AddArrowText({.Color = 12, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = 10, .Py = 0, .Text = "N",
                                                                   .Term = 1, .Slant = 0}, false);
  std::vector<TChangeList> heard;
  std::vector<double> tipWhenHeard;
  w->ChangeListener = [&](const TChangeList& changes) {
    heard.push_back(changes);
    // The tip is read inside the callback; reading it afterwards could not show whether the report
    // came before or after the change.
    tipWhenHeard.push_back(El(note).D(2));
  };
  Start(5110);
  Pick(note, 9, 0);
  // The pick by itself must report nothing.
  EXPECT_TRUE(heard.empty());
  Point(12, 3);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Changed, std::vector<int32_t>{note});
  EXPECT_TRUE(heard[0].Added.empty());
  EXPECT_TRUE(heard[0].Deleted.empty());
  EXPECT_EQ(tipWhenHeard[0], 12);
  ASSERT_EQ(w->UndoCount, 1);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoChanged);
  // Detached before Undo so that the undo's own change is not recorded. The lambda also refers to
  // locals of this test, which are gone before the fixture is torn down.
  w->ChangeListener = nullptr;
  w->Undo();
  EXPECT_EQ(El(note).D(2), 10);
  EXPECT_EQ(El(note).D(3), 0);
}

}  // namespace
