// The full redraw of a large drawing has its symbols and annotations exploded ahead by helper
// threads (render::ExplodeAhead); off, the walk explodes each itself. Both must paint the same
// calls with the same pens, in the same order, leave the same drawn flags and the same display
// list behind, on drawings whose symbols are found, missing or no symbol files, on the current
// layer and behind it, held, hidden, drawn thin or as construction lines, whatever the runs.
#include <cstring>
#include <string>
#include <vector>

#include "document/SymbolFile.h"
#include "platform/KeptPaths.h"
#include "platform/Paths.h"
#include "redraw_fixture.h"
#include "render/ExplodeAhead.h"
#include "render/SymbolDraw.h"
#include "same_calls.h"

using pvtest::ExpectSameCalls;
using pvtest::RedrawTest;
using pvtest::RedrawWindow;

namespace {

struct AheadDefaults {
  ~AheadDefaults() {
    render::ExplodeAhead = true;
    render::ExplodeAheadMinElements = 20000;
    render::ExplodeAheadRun = 4096;
  }
};

struct TCase {
  bool mixed = false;  // elements spread over pages and layers (both passes draw some)
  bool hideDimensions = false, hideNotes = false, thinLines = false;
  int32_t held = -1;
};

struct TOutcome {
  std::vector<platform::RecordingCanvas::Call> calls;
  std::vector<uint8_t> drawn;
  std::vector<tgDrawBuf> list;  // the display list the redraw left
};

// Symbols (found, missing, not a symbol file), dimensions, notes and plain shapes at `n`
// places across the window and beyond it, in pens of every line type.
void AddShapes(RedrawWindow& v, int n) {
  const char* names[] = {"A.QS7", "NONE.QS7", "OLD.QS7", "a.qs7"};
  for (int k = 0; k < n; ++k) {
    const double x = v.Mm(-380 + (k * 53) % 900), y = v.Mm(-280 + (k * 37) % 650), r = v.Mm(5 + k % 40);
    const TPen pen{int32_t(1 + k % 15), int32_t(k % 7), int32_t(1 + k % 3)};
    switch (k % 8) {
      case 0:
      case 5:
        v.AddSymbol({.X = x, .Y = y, .Angle = 0.1 * k, .Scale = 1.0 + k % 3, .File = names[(k / 8) % 4]}, false);
        break;
      case 1:
        v.AddLinearDim(pen, {.Px = x + r / 2, .Py = y + r, .X1 = x, .Y1 = y, .X2 = x + r, .Y2 = y, .Direction = 0,
                             .Value = "10"},
                       false);
        break;
      case 2: v.AddRadiusDim(pen, {.Px = x + r, .Py = y + r, .Cx = x, .Cy = y, .R = r / 2, .Value = "R5"}, false); break;
      case 3: v.AddArrowText(pen, {.Tx = x, .Ty = y, .Px = x + r, .Py = y - r, .Text = "NOTE", .Term = 2}, false); break;
      case 4: v.AddBalloon(pen, {.Cx = x, .Cy = y, .Px = x + 2 * r, .Py = y + r, .R = r / 3, .Text = "7", .Term = 3}, false); break;
      case 6: v.AddLine(pen, {.X1 = x, .Y1 = y, .X2 = x + r, .Y2 = y + r / 2}, false); break;
      default: v.AddCircle(pen, {.Cx = x, .Cy = y, .R = r}, false); break;
    }
  }
}

class ExplodeAheadTest : public RedrawTest {
 protected:
  void SetUp() override {
    RedrawTest::SetUp();
    folder = pvtest::MakeTempDir("explode_ahead");
    ConfigDlg().SymbolFolder = folder;
    TSymbolEntry line, circle, text;
    line.Rec = {.Kind = kSymbolLine, .Color = 3, .LineType = 1, .Width = 2, .X = 0, .Y = 0, .D3 = 5, .D4 = 5};
    circle.Rec = {.Kind = kSymbolCircle, .Color = 4, .X = 1, .Y = 1, .D3 = 3, .D5 = 6.283185307179586};
    text.Rec = {.Kind = kSymbolText, .Color = 5, .TextLength = 2, .X = 0, .Y = 0, .D3 = 0.5, .D4 = 2.5};
    text.Text = "AB";
    ASSERT_TRUE(WriteSymbolFile(platform::JoinPath(folder, "A.QS7"), {line, circle, text}));
    platform::WriteFileAtomically(platform::JoinPath(folder, "OLD.QS7"), std::string("DOZUDORI V6") + std::string(60, '\0'));
    ForgetSymbolFiles();
    platform::ForgetKeptPaths();
  }
  std::string folder;
};

TOutcome RedrawOf(const TCase& c, bool ahead, int32_t run) {
  RedrawWindow v;
  v.AddLayer("");  // page 0: layers 0 and 1
  v.AddPage("");   // page 1, layer 0
  v.CurrentPage = 0;
  v.CurrentLayer = 0;
  AddShapes(v, 240);
  for (int32_t i = 0; i < v.ElementCount; ++i) {
    tgDrawBase& e = v.Elements[size_t(i)];
    if (c.mixed) e.Page = int16_t(i % 5 == 0), e.Layer = int16_t(i % 3 == 1);
    if (i % 4 == 0) e.Trap = 1;
    if (i % 11 == 3) e.Deleted = 1;
  }
  v.Options.HideDimensions = c.hideDimensions;
  v.Options.HideNotes = c.hideNotes;
  v.Options.ThinLines = c.thinLines;
  v.HeldElement = c.held;
  render::ExplodeAhead = ahead;
  render::ExplodeAheadMinElements = 0;
  render::ExplodeAheadRun = run;
  v.canvas.calls.clear();
  v.RedrawAll(true);
  TOutcome o;
  o.calls = v.canvas.calls;
  for (int32_t i = 0; i < v.ElementCount; ++i) o.drawn.push_back(v.Elements[size_t(i)].Drawn);
  o.list.assign(v.DisplayList.begin(), v.DisplayList.end());
  return o;
}

void ExpectSameList(const std::vector<tgDrawBuf>& a, const std::vector<tgDrawBuf>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Kind, b[i].Kind) << i;
    EXPECT_EQ(a[i].Colour, b[i].Colour) << i;
    EXPECT_EQ(a[i].LineType, b[i].LineType) << i;
    EXPECT_EQ(a[i].Width, b[i].Width) << i;
    EXPECT_EQ(a[i].Text, b[i].Text) << i;
    EXPECT_EQ(a[i].TextAttr, b[i].TextAttr) << i;
    EXPECT_EQ(std::memcmp(a[i].Coord, b[i].Coord, sizeof a[i].Coord), 0) << i;
  }
}

TEST_F(ExplodeAheadTest, ExplodedAheadPaintsAsTheWalkExplodingEachItself) {
  AheadDefaults restore;
  std::vector<TCase> cases = {{}, {.mixed = true}, {.hideDimensions = true}, {.mixed = true, .hideNotes = true},
                              {.thinLines = true}, {.mixed = true, .held = 9}, {.held = 0}};
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    const TOutcome walked = RedrawOf(cases[k], false, 2048);
    // A run of one element, runs that end inside the drawing, a last run of one element.
    for (const int32_t run : {1, 7, 64, 239}) {
      SCOPED_TRACE(testing::Message() << "runs of " << run);
      const TOutcome ahead = RedrawOf(cases[k], true, run);
      ExpectSameCalls(ahead.calls, walked.calls);
      EXPECT_EQ(ahead.drawn, walked.drawn);
      ExpectSameList(ahead.list, walked.list);
    }
  }
}

}  // namespace
