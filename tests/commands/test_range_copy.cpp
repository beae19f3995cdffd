// Range copy driven through the dispatcher.
#include <set>
#include <vector>

#include "commands/edit/RangeCopyCommand.h"
#include "copy_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;

namespace {

// ---------------------------------------------------------------- range copy

class RangeCopyTest : public pvtest::CopyTest {
 protected:
  // Every call restarts command 7210, so a test may open a second window whatever step the first
  // one ended in. Prompts are checked between the events. The second Point decides the selection,
  // so marks can be read as soon as this returns.
  void Window(double x1, double y1, double x2, double y2) {
    Start(7210);
    EXPECT_EQ(Prompt(), J("コピー範囲１を入力して下さい"));
    Point(x1, y1);
    EXPECT_EQ(Prompt(), J("コピー範囲２を入力して下さい"));
    Point(x2, y2);
  }
  // Collects indices into a set, so a test compares which elements are marked without caring about
  // their order. It is meant to be read while the question is open, before Yes or No is sent.
  std::set<int32_t> Marked() const {
    std::set<int32_t> s;
    for (int32_t i = 0; i < w->ElementCount; ++i)
      if (El(i).Mark) s.insert(i);
    return s;
  }
};

// Only own and other qualify. The picture, the element added without Shown, the line on the
// invisible layer and the line at (50, 50) must stay unmarked.
TEST_F(RangeCopyTest, YesCopiesTheShownElementsOfTheWindowCurrentLayerIncluded) {
  const int32_t own = Line(1, 1, 4, 4);
  const int32_t other = OnLayer(Circle(5, 5, 2), back);
  const int32_t picture = Shown(w->AddPicture({.X1 = 2, .Y1 = 2, .X2 = 3, .Y2 = 3, .Path = "a.bmp"}, false));
  const int32_t undrawn = w->AddPoint({.Color = 0}, {.X = 2, .Y = 2}, false);
  const int32_t hiddenLayer = w->AddLayer("");
  const int32_t hidden = OnLayer(Line(2, 1, 3, 1), hiddenLayer);
  w->Pages[0].Layers[size_t(hiddenLayer)].Visible = 0;
  Line(50, 50, 60, 60);  // outside
  Window(0, 0, 10, 10);
  EXPECT_EQ(Marked(), (std::set<int32_t>{own, other}));
  EXPECT_EQ(Prompt(), J("指定要素をコピーしてよいですか ｙ/ｎ"));
  // Copies are appended, so the count before Yes is the index of the first copy: own goes to
  // before, other to before + 1.
  const int32_t before = w->ElementCount;
  Yes();
  ASSERT_EQ(w->ElementCount, before + 2);
  ExpectSameGeometry(own, before);
  ExpectSameGeometry(other, before + 1);
  // The circle was put on layer back, yet its copy is expected on layer 0.
  EXPECT_EQ(El(before + 1).Layer, 0);
  EXPECT_EQ(El(before + 1).Kind, kCircle);
  EXPECT_EQ(UndoSteps(), 1);
  (void)picture;
  (void)undrawn;
  (void)hidden;
}

TEST_F(RangeCopyTest, NoChangesNothingAndAnEmptyWindowBeeps) {
  Line(1, 1, 4, 4);
  Window(0, 0, 10, 10);
  const int32_t count = w->ElementCount;
  No();
  EXPECT_EQ(w->ElementCount, count);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(Step(), 1);
  // No left the command at step 1, so the next two points form a new window without another Start.
  const int beeps = Beeps();
  Point(100, 100);
  Point(110, 110);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(RangeCopyTest, AMultiLineTextIsTakenByItsInsertionPointAlone) {
  const int32_t m = Shown(w->AddMultiText({.Color = 0}, {.X = 20, .Y = 5, .Angle = 0, .Height = 3, .Text = "ABCDEFGHIJ\nKL"}, false));
  // Gives the first window something to catch, so that No has a question to answer. The second
  // window needs no such help, since it holds the insertion point (20, 5).
  Line(31, 1, 32, 2);
  // The window holds corners of its text box (up to x 35, down to y -1), not its insertion
  // point.
  Window(30, -3, 40, 10);
  EXPECT_FALSE(Marked().count(m));
  No();
  Window(19, 0, 30, 10);
  EXPECT_TRUE(Marked().count(m));
  No();
}

TEST_F(RangeCopyTest, NoDrawsEachElementInTheColourOfItsPageAndLayer) {
  const int32_t own = Line(0, 0, 1, 0, 5);
  const int32_t layer = OnLayer(Line(0, 1, 1, 1, 6), back);
  const int32_t page = Line(0, 2, 1, 2, 7);
  El(page).Page = int16_t(w->AddPage(""));
  w->CurrentPage = 0;
  struct TCase {
    int32_t Element;
    bool BackPageOwn, BackLayerOwn;
    int32_t Colour;
  };
  const std::vector<TCase> cases = {
      {own, false, false, 5},   {own, true, true, 5},      {layer, false, true, 6}, {layer, true, false, 23},
      {page, true, false, 7},   {page, false, true, 23},
  };
  for (const TCase& k : cases)
    EXPECT_EQ(edit::ReleasedColour(w.get(), El(k.Element), k.BackPageOwn, k.BackLayerOwn), k.Colour)
        << k.Element << " " << k.BackPageOwn << k.BackLayerOwn;
}

}  // namespace
