// Hatching and the attribute changes driven through the dispatcher.
#include <cmath>
#include <span>
#include <vector>

#include "commands/edit/AttributeCommands.h"
#include "commands/edit/HatchCommand.h"
#include "edit_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;

namespace {

class HatchTest : public pvtest::EditTest {
 protected:
  int32_t G(int32_t i, int16_t group = 5) {
    El(i).Group = group;
    return i;
  }
  void Rectangle(double x0, double y0, double x1, double y1) {
    G(Line(x0, y0, x1, y0));
    G(Line(x1, y0, x1, y1));
    G(Line(x1, y1, x0, y1));
    G(Line(x0, y1, x0, y0));
  }
  // Picks element i and types the angle and the pitch.
  void Hatch(int32_t i, double angle, double pitch) {
    Start(6090);
    Pick(i, El(i).D(0), El(i).D(1));
    Number(angle);
    Number(pitch);
  }
  // The segments of the last element when it is a hatch, else none.
  std::vector<tgP2> LastHatch() const {
    const tgDrawBase& e = El(w->ElementCount - 1);
    if (e.Kind != kHatch || e.Deleted) return {};
    const tgP2Array& list = w->HatchLists[size_t(e.HatchList())];
    return std::vector<tgP2>(list.begin(), list.begin() + e.HatchCount());
  }
  std::string LastBox() const { return pvtest::Ui().boxes.empty() ? "" : pvtest::Ui().boxes.back().text; }
};

void ExpectSegments(const std::vector<tgP2>& got, const std::vector<tgP2>& want, double tol = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].x1, want[k].x1, tol) << k;
    EXPECT_NEAR(got[k].y1, want[k].y1, tol) << k;
    EXPECT_NEAR(got[k].x2, want[k].x2, tol) << k;
    EXPECT_NEAR(got[k].y2, want[k].y2, tol) << k;
  }
}

TEST_F(HatchTest, ARectangleGivesOneElementOfThreeSegmentsInOneStep) {
  Rectangle(0, 0, 100, 30);
  Start(6090);
  EXPECT_EQ(Prompt(), J("グループ化済みのハッチング要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x800000E);
  Pick(0, 50, 0);
  EXPECT_EQ(Prompt(), J("ハッチング角度を入力して下さい"));
  EXPECT_EQ(MainForm().RepeatValue, 45);
  Number(0);
  EXPECT_EQ(Prompt(), J("ハッチングピッチを入力して下さい"));
  EXPECT_EQ(MainForm().RepeatValue, 10);
  Number(10);
  ExpectSegments(LastHatch(), {{100, 10, 0, 10}, {100, 20, 0, 20}, {100, 30, 0, 30}});
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  EXPECT_TRUE(LastHatch().empty());
  EXPECT_EQ(LiveElements(), 4);
  // Both values are kept for the next start.
  Start(6090);
  Pick(0, 50, 0);
  EXPECT_EQ(MainForm().RepeatValue, 0);
}

TEST_F(HatchTest, SweepsThroughAVertexOrTouchingACircleMoveOnByAHundredth) {
  // The right vertex (100, 10) lies on the second sweep: an odd count there.
  G(Line(0, 0, 100, 10));
  G(Line(100, 10, 0, 20));
  G(Line(0, 20, 0, 0));
  Hatch(0, 0, 10);
  // The sweep moved on by a hundredth of the pitch (the steps add up in doubles).
  ExpectSegments(LastHatch(), {{99, 10.1, 0, 10.1}}, 1e-7);
}

TEST_F(HatchTest, ATouchingSweepMovesOnAndEnds) {
  G(Line(-20, -10, 20, -10));
  G(Circle(0, 0, 10));
  Hatch(0, 0, 10);
  // y = 0 crosses the circle; y = 10 touches it (moved on to 10.1, where nothing is met).
  ExpectSegments(LastHatch(), {{10, 0, -10, 0}});
}

TEST_F(HatchTest, TheFarAreaOfTwoStaysUnhatched) {
  Rectangle(0, 0, 100, 10);
  Rectangle(0, 30, 100, 40);
  Hatch(0, 0, 10);
  ExpectSegments(LastHatch(), {{100, 10, 0, 10}});
}

TEST_F(HatchTest, AngleAndPitchRanges) {
  Rectangle(0, 0, 100, 30);
  Start(6090);
  Pick(0, 50, 0);
  for (double bad : {91.0, -90.5, double(NAN), double(INFINITY)}) {
    Number(bad);
    EXPECT_EQ(LastBox(), J("角度が範囲外です。")) << bad;
    EXPECT_EQ(Step(), 2);
  }
  Number(-90);
  EXPECT_EQ(Step(), 3);
  for (double bad : {0.09, 100.5, -0.05, double(NAN)}) {
    Number(bad);
    EXPECT_EQ(LastBox(), J("ピッチが範囲外です。(0.1～100.0)")) << bad;
    EXPECT_EQ(Step(), 3);
  }
  Number(100);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(HatchFamilyValues().HatchAngle, -90);
  EXPECT_EQ(HatchFamilyValues().HatchPitch, 100);
}

TEST_F(HatchTest, AnUngroupedElementBeeps) {
  const int32_t l = Line(0, 0, 10, 0);
  Start(6090);
  Pick(l, 5, 0);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(HatchTest, TooManyCrossingsOrSegmentsAddNothing) {
  for (int k = 0; k < 32; ++k) G(Line(k, 0, k, 10));
  Hatch(0, 0, 10);
  EXPECT_EQ(LastBox(), J("交差要素超過"));
  EXPECT_TRUE(LastHatch().empty());
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(Step(), 1);
}

TEST_F(HatchTest, TheThousandthSegmentIsRefused) {
  struct {
    double height;
    bool refused;
  } cases[] = {{999, false}, {1000, true}};
  for (const auto& k : cases) {
    w->ResetDocument();
    Rectangle(0, 0, 10, k.height);
    pvtest::Ui().boxes.clear();
    Hatch(0, 0, 1);
    EXPECT_EQ(LastBox(), k.refused ? J("ハッチング生成数超過") : "") << k.height;
    EXPECT_EQ(LastHatch().size(), k.refused ? 0u : 999u) << k.height;
  }
}

TEST_F(HatchTest, AConstructionLineTypeBecomesDotted) {
  Rectangle(0, 0, 100, 30);
  MainForm().CurrentLineType = 6;
  Hatch(0, 0, 10);
  EXPECT_EQ(LastBox(), J("線種が作図線になっているので点線に変更します"));
  EXPECT_EQ(MainForm().CurrentLineType, 2);
  EXPECT_EQ(El(w->ElementCount - 1).LineType, 2);
}

// ------------------------------------------------------------------ attributes

class AttributeTest : public pvtest::EditTest {
 protected:
  // An element of any kind on the current page and layer, with colour and line type.
  int32_t Raw(uint8_t kind, int32_t colour = 1, int32_t type = 0) {
    const int32_t i = w->AllocElement();
    tgDrawBase& e = El(i);
    e.Kind = kind;
    e.Color = uint8_t(colour);
    e.LineType = uint8_t(type);
    e.Width = 1;
    e.Page = int16_t(w->CurrentPage);
    e.Layer = int16_t(w->CurrentLayer);
    e.Str1 = e.Str2 = e.Str3 = -1;
    e.Drawn = 1;
    return i;
  }
  std::string LastBox() const { return pvtest::Ui().boxes.empty() ? "" : pvtest::Ui().boxes.back().text; }
  // A real hatch of one segment (a hatch needs its segment list).
  int32_t HatchElement() {
    const tgP2 seg{0, 0, 1, 1};
    const int32_t i = Shown(w->AddHatch({1, 0, 1}, {.Segments = std::span<const tgP2>(&seg, 1)}, false));
    return i;
  }
};

TEST_F(AttributeTest, LineTypeOfDimensionsTextsCurvesAndHatches) {
  const int32_t dim = Raw(kDimLinear);
  const int32_t text = Raw(kText);
  const int32_t hatch = HatchElement();
  const int32_t line = Raw(kLine);
  MainForm().CurrentLineType = 1;
  MainForm().CurrentLineWidth = 3;
  Start(6100);
  EXPECT_EQ(Prompt(), J("線種変更要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x800FFFF);
  Pick(dim, 0, 0);
  EXPECT_EQ(LastBox(), J("寸法線は実線のみです。"));
  EXPECT_EQ(El(dim).LineType, 0);
  const int beeps = Beeps();
  Pick(text, 0, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  MainForm().CurrentLineType = 0;
  Pick(dim, 0, 0);
  EXPECT_EQ(El(dim).Width, 3);
  MainForm().CurrentLineType = 6;
  Start(6100);
  Pick(hatch, 0, 0);
  EXPECT_EQ(LastBox(), J("曲線とハッチングは作図線への変更は出来ません。"));
  EXPECT_EQ(El(hatch).LineType, 0);
  Pick(line, 0, 0);
  EXPECT_EQ(El(line).LineType, 6);
  EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(AttributeTest, ColourRefusesAuto) {
  const int32_t l = Raw(kLine, 1);
  MainForm().CurrentColor = -1;
  Start(6110);
  Pick(l, 0, 0);
  EXPECT_EQ(LastBox(), J("色をAUTO以外に設定してください。"));
  EXPECT_EQ(Step(), 1);
  MainForm().CurrentColor = 4;
  Pick(l, 0, 0);
  EXPECT_EQ(El(l).Color, 4);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(AttributeTest, ColourByLineTypeChangesGeometryOnlyAndNeverConstructionLines) {
  const int32_t line = Raw(kLine, 1, 2);
  const int32_t dim = Raw(kDimLinear, 1, 2);
  const int32_t other = Raw(kCircle, 1, 0);
  const int32_t construction = Raw(kLine, 1, 6);
  const int32_t hidden = Raw(kArc, 1, 2);
  El(hidden).Layer = int16_t(w->AddLayer(""));
  MainForm().CurrentColor = 7;
  MainForm().CurrentLineType = 2;
  Start(6120);
  EXPECT_EQ(w->InputFlags, 0x40);
  Yes();
  EXPECT_EQ(El(line).Color, 7);
  EXPECT_EQ(El(dim).Color, 1);
  EXPECT_EQ(El(other).Color, 1);
  EXPECT_EQ(El(construction).Color, 1);
  EXPECT_EQ(El(hidden).Color, 1);
  EXPECT_EQ(UndoRecords(), (std::vector<std::pair<int32_t, int>>{{0, TDocument::kUndoChangedMany}}));
  // With the construction line current nothing matches: no undo step.
  MainForm().CurrentLineType = 6;
  Start(6120);
  Yes();
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(AttributeTest, ColourByColourTakesAConstructionLineAsReferenceOnly) {
  const int32_t construction = Raw(kLine, 3, 6);
  const int32_t text = Raw(kText, 3, 0);
  const int32_t line = Raw(kLine, 3, 1);
  const int32_t other = Raw(kLine, 2, 1);
  MainForm().CurrentColor = 9;
  Start(6130);
  EXPECT_EQ(Prompt(), J("色変更参照要素を選択して下さい"));
  Pick(construction, 0, 0);
  EXPECT_EQ(El(construction).Color, 3);
  EXPECT_EQ(El(text).Color, 9);
  EXPECT_EQ(El(line).Color, 9);
  EXPECT_EQ(El(other).Color, 2);
  w->Undo();
  EXPECT_EQ(El(text).Color, 3);
  EXPECT_EQ(El(line).Color, 3);
}

TEST_F(AttributeTest, LineTypeByLineTypeGivesAnyKindAnyType) {
  const int32_t dim = Raw(kDimLinear, 1, 0);
  const int32_t hatch = HatchElement();
  const int32_t dashed = Raw(kLine, 1, 1);
  MainForm().CurrentLineType = 6;
  Start(6140);
  Pick(dim, 0, 0);
  EXPECT_EQ(El(dim).LineType, 6);
  EXPECT_EQ(El(hatch).LineType, 6);
  EXPECT_EQ(El(dashed).LineType, 1);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(AttributeTest, TheSlantToggleFlipsExactlyTheKindsWithTexts) {
  const std::vector<uint8_t> flagged = {16, 17, 18, 19, 21, 22, 23, 24, 25, 32, 33, 37, 39};
  for (int k = 0; k <= 64; ++k) {
    const bool has = std::find(flagged.begin(), flagged.end(), uint8_t(k)) != flagged.end();
    EXPECT_EQ(edit::HasSlantFlag(uint8_t(k)), has) << k;
  }
  for (uint8_t kind : flagged) {
    const int32_t e = Raw(kind);
    Start(6150);
    Pick(e, 0, 0);
    EXPECT_EQ(edit::SlantFlag(El(e)), 1) << int(kind);
    Start(6150);
    Pick(e, 0, 0);
    EXPECT_EQ(edit::SlantFlag(El(e)), 0) << int(kind);
  }
  // The text keeps its flag where the text drawing reads it.
  const int32_t t = Raw(kText);
  Start(6150);
  Pick(t, 0, 0);
  EXPECT_EQ(El(t).TextSlant(), 1);
  const int32_t arrow = Raw(kArrow1);
  const int beeps = Beeps();
  Start(6150);
  Pick(arrow, 0, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
}

}  // namespace
