// The first pass of the full redraw (what lies behind the current layer) finds the elements
// it may draw by a scan of their pages and layers (render::ScanForBehind); off, it looks at
// every element. Both must paint the same calls with the same pens, in the same order, and
// leave the same drawn flags, on drawings whose elements sit all on the current layer, none
// of them, some, on hidden layers and pages, deleted, held or of hidden kinds.
#include <string>
#include <vector>

#include "render/BehindPass.h"
#include "redraw_fixture.h"
#include "same_calls.h"

using pvtest::RedrawTest;
using pvtest::ExpectSameCalls;
using pvtest::RedrawWindow;

namespace {

struct ScanOn {
  ~ScanOn() {
    render::ScanForBehind = true;
    render::BehindScanRun = 65536;
  }
};

// Where the elements of a drawing go.
enum class TSpread { AllCurrent, NoneCurrent, Mixed, OtherPagesOnly, Empty, OneBehindAtEnd, OneBehindAtStart };

// What a case sets around the spread.
struct TCase {
  TSpread spread;
  bool hideLayer = false;      // layer 1 of page 0 not shown
  bool hidePage = false;       // page 1 not shown
  bool hideDimensions = false;
  bool hideNotes = false;
  bool ownColours = false;     // behind elements in their own colours
  int32_t held = -1;           // an element index held by the mouse (-1: none)
  bool deletedSome = false;
  int32_t currentLayer = 0, currentPage = 0;
};

struct TOutcome {
  std::vector<platform::RecordingCanvas::Call> calls;
  std::vector<uint8_t> drawn;
};

// Shapes of several kinds (lines of every line type, circles, texts, a multi-line text, a
// dimension) at `n` places across the window and beyond it.
void AddShapes(RedrawWindow& v, int n) {
  for (int k = 0; k < n; ++k) {
    const double x = v.Mm(-380 + (k * 53) % 900), y = v.Mm(-280 + (k * 37) % 650), r = v.Mm(5 + k % 40);
    const TPen pen{int32_t(1 + k % 15), int32_t(k % 7), int32_t(1 + k % 3)};
    switch (k % 6) {
      case 0: v.AddLine(pen, {.X1 = x, .Y1 = y, .X2 = x + r, .Y2 = y + r / 2}, false); break;
      case 1: v.AddCircle(pen, {.Cx = x, .Cy = y, .R = r}, false); break;
      case 2:
        v.AddText(pen, {.X = x, .Y = y, .Angle = 0.3, .Height = r, .Text = "AB" + std::to_string(k), .Font = "",
                        .Slant = 0},
                  false);
        break;
      case 3:
        v.AddLinearDim(pen, {.Px = x + r / 2, .Py = y + r, .X1 = x, .Y1 = y, .X2 = x + r, .Y2 = y, .Direction = 0,
                             .Value = "10"},
                       false);
        break;
      case 4:
        v.AddMultiText(pen, {.X = x, .Y = y, .Angle = 0, .Height = r, .Text = "AB\r\nC", .Font = "", .Align = 1,
                             .Slant = 0},
                       false);
        break;
      default: v.AddArc(pen, {.Cx = x, .Cy = y, .R = r, .Start = 0.5, .End = 2.0}, false); break;
    }
  }
}

// `scanRun` elements to a run of the scan made beforehand (0: the default, no runs here).
TOutcome RedrawOf(const TCase& c, bool scan, int32_t scanRun = 0) {
  RedrawWindow v;
  v.AddLayer("");   // page 0: layers 0 and 1
  v.AddPage("");    // page 1, layer 0
  v.CurrentPage = 0;
  v.CurrentLayer = 0;
  AddShapes(v, c.spread == TSpread::Empty ? 0 : 120);
  for (int32_t i = 0; i < v.ElementCount; ++i) {
    tgDrawBase& e = v.Elements[size_t(i)];
    e.Drawn = uint8_t(i % 2);
    int16_t page = 0, layer = 0;
    switch (c.spread) {
      case TSpread::AllCurrent: break;
      case TSpread::NoneCurrent: page = int16_t(i % 3 == 0), layer = int16_t(i % 3 != 0); break;
      case TSpread::Mixed: page = int16_t(i % 7 == 0), layer = int16_t(i % 3 == 1); break;
      case TSpread::OtherPagesOnly: page = int16_t(i % 2); break;
      case TSpread::Empty: break;
      case TSpread::OneBehindAtEnd: layer = int16_t(i == v.ElementCount - 1); break;
      case TSpread::OneBehindAtStart: layer = int16_t(i == 0); break;
    }
    e.Page = page, e.Layer = layer;
    if (c.deletedSome && i % 5 == 2) e.Deleted = 1;
    if (i % 4 == 0) e.Trap = 1;
  }
  if (c.hideLayer) v.Pages[0].Layers[1].Visible = 0;
  if (c.hidePage) v.Pages[1].Visible = 0;
  v.Options.HideDimensions = c.hideDimensions;
  v.Options.HideNotes = c.hideNotes;
  v.Options.BackLayerOwnColour = v.Options.BackPageOwnColour = c.ownColours;
  v.HeldElement = c.held;
  v.CurrentPage = c.currentPage;
  v.CurrentLayer = c.currentLayer;
  render::ScanForBehind = scan;
  if (scanRun > 0) render::BehindScanRun = scanRun;
  v.canvas.calls.clear();
  v.RedrawAll(true);
  render::ScanForBehind = true;
  render::BehindScanRun = 65536;
  TOutcome o;
  o.calls = v.canvas.calls;
  for (int32_t i = 0; i < v.ElementCount; ++i) o.drawn.push_back(v.Elements[size_t(i)].Drawn);
  return o;
}

TEST_F(RedrawTest, BehindPassFoundByScanPaintsAsTheFullWalk) {
  ScanOn restore;
  std::vector<TCase> cases;
  for (const TSpread s : {TSpread::AllCurrent, TSpread::NoneCurrent, TSpread::Mixed, TSpread::OtherPagesOnly,
                          TSpread::Empty, TSpread::OneBehindAtEnd, TSpread::OneBehindAtStart})
    for (int variant = 0; variant < 8; ++variant) {
      TCase c{s};
      c.hideLayer = variant & 1;
      c.hidePage = variant & 2;
      c.hideDimensions = variant & 4;
      c.hideNotes = (variant % 3) == 1;
      c.ownColours = variant & 1;
      c.deletedSome = variant >= 4;
      c.held = variant == 3 ? 0 : variant == 5 ? 7 : variant == 6 ? 119 : -1;
      cases.push_back(c);
    }
  // Another current layer and page, and ones that no element's 16 bits can hold.
  for (const TSpread s : {TSpread::AllCurrent, TSpread::Mixed}) {
    TCase c{s};
    c.currentLayer = 1;
    cases.push_back(c);
    c.currentPage = 1, c.currentLayer = 0;
    cases.push_back(c);
    c.currentPage = 0, c.currentLayer = 65536;
    cases.push_back(c);
    c.currentLayer = -1;
    cases.push_back(c);
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    const TCase& c = cases[k];
    SCOPED_TRACE(testing::Message() << "case " << k << " spread " << int(c.spread));
    const TOutcome walked = RedrawOf(c, false);
    // Scanned as it goes, and beforehand by threads in runs (one a run, a run longer than
    // half the drawing: no runs).
    for (const int32_t run : {0, 1, 7, 59, 61}) {
      SCOPED_TRACE(testing::Message() << "runs of " << run);
      const TOutcome scanned = RedrawOf(c, true, run);
      ExpectSameCalls(scanned.calls, walked.calls);
      EXPECT_EQ(scanned.drawn, walked.drawn);
    }
  }
}

// The scan by itself, against the test the first pass makes, element by element.
TEST(BehindPassScan, StopsWhereTheFirstPassHasWork) {
  std::vector<tgDrawBase> e(40);
  for (size_t i = 0; i < e.size(); ++i) {
    e[i] = tgDrawBase{};
    e[i].Kind = uint8_t(i * 7 % 51);
    e[i].Page = int16_t(i % 11 == 3);
    e[i].Layer = int16_t(i % 13 == 5 ? 2 : i == 30 ? -1 : 0);
    e[i].Deleted = uint8_t(i % 4 == 1);
  }
  for (const bool hideDims : {false, true})
    for (const bool hideNotes : {false, true})
      for (const int32_t page : {0, 1, 70000})
        for (const int32_t layer : {0, 2, -1}) {
          auto work = [&](int32_t i) {
            const tgDrawBase& x = e[size_t(i)];
            if (x.Page != page || x.Layer != layer) return true;
            const bool dim = x.Kind >= 16 && x.Kind <= 25, note = x.Kind >= 32 && x.Kind <= 49;
            return !x.Deleted && ((hideDims && dim) || (hideNotes && note));
          };
          const int32_t n = int32_t(e.size());
          for (int32_t from = 0; from <= n; ++from) {
            int32_t expect = from;
            while (expect < n && !work(expect)) ++expect;
            EXPECT_EQ(render::NextBehindCandidate(e.data(), from, n, page, layer, hideDims, hideNotes), expect)
                << from << " " << page << " " << layer << " " << hideDims << hideNotes;
          }
        }
}

}  // namespace
