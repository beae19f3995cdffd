// The hover search: candidates and their filters, distances of every kind, the tie rule, the
// candidate limit, the hovered element with its mark and description, and the bounding-box
// cache that must never change a result.
#include <cmath>
#include <limits>
#include <random>

#include "docwindow/hit_fixture.h"
#include "document/DoorRule.h"
#include "document/Geometry.h"
#include "document/ZU8.h"
#include "render/DrawHelpers.h"

using pvtest::J;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kLinesOnly = kPickLine;

class HoverTest : public pvtest::HitWindowTest {
 protected:
  // A pick step: the given filter, no point input.
  void PickMode(int32_t filter, int32_t flags = 0) { SetInputMode(w.get(), filter, flags); }
  int32_t Line(double x1, double y1, double x2, double y2) { return w->AddLine({0, 0, 1},
                                                                               {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2},
                                                                               false); }
  // Some cases damage elements in place, standing for values that got past a reader: they are
  // deleted before the soundness check, which holds the rule of the door.
  void TearDown() override {
    if (w)
      for (int32_t i = 0; i < w->ElementCount; ++i)
        if (!door::Admitted(w->Elements[size_t(i)]) || !BlocksFinite(*w, w->Elements[size_t(i)]))
          w->Elements[size_t(i)].Deleted = 1;
    pvtest::HitWindowTest::TearDown();
  }
};

TEST_F(HoverTest, ALineNinePixelsAwayIsACandidateAndOneTenPixelsAwayIsNot) {
  for (double zoom : {1.0, 2.5, 0.1}) {
    SCOPED_TRACE(zoom);
    w->ElementCount = 0;
    w->Zoom = zoom;
    const double tol = hit::HitTolerance(w.get());
    EXPECT_DOUBLE_EQ(tol, 10.0 / zoom * 0.28);
    const int32_t nine = Line(-5, pw->Mm(9), 5, pw->Mm(9));
    const int32_t ten = Line(-5, -tol, 5, -tol);
    Redraw();
    PickMode(kLinesOnly);
    EXPECT_EQ(hit::CollectCandidates(w.get(), 0, 0, tol, hit::TSearch::Hover), 1);
    EXPECT_EQ(w->Candidates[0].Index, nine);
    HoverAt(0, 0);
    EXPECT_EQ(w->HoverState, nine);
    EXPECT_EQ(w->CursorId, kCursorArrow);
    // Exactly at the tolerance: not strictly nearer, not hit.
    EXPECT_DOUBLE_EQ(hit::ElementDistance(w.get(), ten, 0, 0), tol);
  }
}

TEST_F(HoverTest, CurrentLayerFilterLeavesOutOtherLayersAndPages) {
  w->AddLayer("");
  w->CurrentLayer = 1;
  const int32_t other = Line(-5, 0, 5, 0);
  w->CurrentLayer = 0;
  const int32_t mine = Line(-5, 0.5, 5, 0.5);
  w->AddPage("");
  w->CurrentPage = 1;
  w->CurrentLayer = 0;
  const int32_t otherPage = Line(-5, 0.2, 5, 0.2);
  w->CurrentPage = 0;
  w->CurrentLayer = 0;
  Redraw();
  // Elements of other pages are drawn only while their page is shown: draw them all.
  for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
  PickMode(0x8000002);
  HoverAt(0, 0);
  EXPECT_EQ(CandidateIndices(), std::vector<int32_t>{mine});
  PickMode(0x4000002);  // the current page: both layers
  HoverAt(0, 0);
  EXPECT_EQ(CandidateIndices(), (std::vector<int32_t>{other, mine}));
  PickMode(0x2);
  HoverAt(0, 0);
  EXPECT_EQ(CandidateIndices(), (std::vector<int32_t>{other, otherPage, mine}));
  // A hidden layer or page is never hovered.
  w->Pages[0].Layers[1].Visible = 0;
  w->Pages[1].Visible = 0;
  HoverAt(0, 0);
  EXPECT_EQ(CandidateIndices(), std::vector<int32_t>{mine});
}

TEST_F(HoverTest, PointInputAdmitsTheBasicKindsAndAnnotationsOnlyWithTheOnPointButton) {
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 3}, false);
  // The stand-in drawer explodes it into the line (-4, 3.15)-(4, 3.15), among other parts.
  const int32_t dim = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = -4, .Py = 3.15, .X1 = 4, .Y1 = 3.15, .X2 = 0,
                                                                 .Y2 = 0, .Direction = 0, .Oblique = 0, .Term1 = 1,
                                                                 .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                                                 .Value = "8", .Lower = "", .Upper = ""}, false);
  Redraw();
  w->Elements[size_t(dim)].Drawn = 1;
  // Point input with a filter that names neither circles nor dimensions.
  SetInputMode(w.get(), kLinesOnly, kInSnapPoint);
  hit::CollectCandidates(w.get(), 0, 3.1, hit::HitTolerance(w.get()), hit::TSearch::Hover);
  EXPECT_EQ(CandidateIndices(), std::vector<int32_t>{circle});
  // The on-point button alone does not admit the dimension: its filter bit is needed too.
  Button("OnPointButton", true);
  hit::CollectCandidates(w.get(), 0, 3.1, hit::HitTolerance(w.get()), hit::TSearch::Hover);
  EXPECT_EQ(CandidateIndices(), std::vector<int32_t>{circle});
  SetInputMode(w.get(), kLinesOnly | kPickDimension, kInSnapPoint);
  hit::CollectCandidates(w.get(), 0, 3.1, hit::HitTolerance(w.get()), hit::TSearch::Hover);
  EXPECT_EQ(CandidateIndices(), (std::vector<int32_t>{dim, circle}));
  Button("OnPointButton", false);
  hit::CollectCandidates(w.get(), 0, 3.1, hit::HitTolerance(w.get()), hit::TSearch::Hover);
  EXPECT_EQ(CandidateIndices(), std::vector<int32_t>{circle});
}

TEST_F(HoverTest, HeldExcludedUndrawnAndDeletedElementsAreNeverCandidates) {
  const int32_t a = Line(-5, 0, 5, 0);
  const int32_t b = Line(-5, 0.1, 5, 0.1);
  const int32_t c = Line(-5, 0.2, 5, 0.2);
  const int32_t d = Line(-5, 0.3, 5, 0.3);
  const int32_t e = Line(-5, 0.4, 5, 0.4);
  Redraw();
  PickMode(kLinesOnly);
  w->HeldElement = a;
  w->ExcludedElement = b;
  w->Elements[size_t(c)].Drawn = 0;
  w->Elements[size_t(d)].Deleted = 1;
  HoverAt(0, 0);
  EXPECT_EQ(CandidateIndices(), std::vector<int32_t>{e});
  // The intersection search keeps the held and excluded elements.
  hit::CollectCandidates(w.get(), 0, 0, 1.0, hit::TSearch::Intersection);
  EXPECT_EQ(CandidateIndices(), (std::vector<int32_t>{a, b, e}));
}

TEST_F(HoverTest, EqualDistancesKeepTheOrderOfTheElementIndices) {
  const int32_t above = Line(-5, 1, 5, 1);
  const int32_t near = Line(-5, 0.5, 5, 0.5);
  const int32_t below = Line(-5, -1, 5, -1);
  Redraw();
  PickMode(kLinesOnly);
  HoverAt(0, 0);
  EXPECT_EQ(CandidateIndices(), (std::vector<int32_t>{near, above, below}));
  HoverAt(0, 0.75);  // as near to `above` as to `near`: the lower index first
  EXPECT_EQ(CandidateIndices()[0], above);
  EXPECT_EQ(w->HoverState, above);
  EXPECT_EQ(w->CursorId, kCursorNext);  // several under the cursor
}

TEST_F(HoverTest, TheHundredTwentyEighthElementIsNeverACandidate) {
  for (int k = 0; k < 130; ++k) w->AddPoint({.Color = 0}, {.X = 0, .Y = 0}, false);
  Redraw();
  PickMode(kPickPoint);
  HoverAt(0, 0);
  hit::CompleteCandidates(w.get());
  ASSERT_EQ(w->CandidateCount, 127);
  for (int32_t i = 0; i < 127; ++i) EXPECT_EQ(w->Candidates[i].Index, i);
  // Nearer elements after the 127th are not found either.
  w->Elements[0].Deleted = 1;
  const int32_t nearer = w->AddPoint({.Color = 0}, {.X = 0.01, .Y = 0}, false);
  w->Elements[size_t(nearer)].Drawn = 1;
  HoverAt(0, 0.01);
  hit::CompleteCandidates(w.get());
  EXPECT_EQ(w->CandidateCount, 127);
  EXPECT_EQ(w->Candidates[126].Index, 127);
}

TEST_F(HoverTest, TextBoxesMultiLineTextsAndImages) {
  // "AB" of size 3.5 at dimension scale 1: a box 3.5 high and 3.5 wide.
  const int32_t text = w->AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "AB", .Font = "",
                                                 .Slant = 0}, false);
  Redraw();
  PickMode(kPickText);
  const double tol = hit::HitTolerance(w.get());
  EXPECT_NEAR(hit::ElementDistance(w.get(), text, 3.5 + 0.5, 1), 0.5, 1e-12);
  EXPECT_NEAR(hit::ElementDistance(w.get(), text, 1, 3.5 + 0.5), 0.5, 1e-12);
  EXPECT_NEAR(hit::ElementDistance(w.get(), text, 1.75, 1.75), 1.75, 1e-12);  // inside: the nearest side
  // On a page of dimension scale 2 the box doubles.
  w->Pages[0].DimScale = 2;
  EXPECT_NEAR(hit::ElementDistance(w.get(), text, 7.5, 1), 0.5, 1e-12);
  w->Pages[0].DimScale = 1;
  // An empty text is never hit.
  w->Elements[size_t(text)].Str1 = -1;
  EXPECT_EQ(hit::ElementDistance(w.get(), text, 0, 0), hit::kNoHitDistance);

  // A multi-line text: inside its unturned box only, whatever its angle.
  w->ElementCount = 0;
  const int32_t multi = w->AddMultiText({.Color = 0}, {.X = 0, .Y = 10, .Angle = 1.0, .Height = 2, .Text = "ABCD\r\nEF",
                                                       .Font = "", .Align = 0, .Slant = 0}, false);
  ASSERT_GE(multi, 0);
  Redraw();
  EXPECT_EQ(hit::ElementDistance(w.get(), multi, 2, 7), 0.0);  // box x 0..4, y 6..10
  EXPECT_EQ(hit::ElementDistance(w.get(), multi, 4, 6), 0.0);  // on its border
  EXPECT_EQ(hit::ElementDistance(w.get(), multi, 4.01, 8), hit::kNoHitDistance);
  EXPECT_EQ(hit::ElementDistance(w.get(), multi, 2, 10 + tol / 2), hit::kNoHitDistance);

  // An image: anywhere inside its rectangle, nowhere outside, whatever the tolerance.
  w->ElementCount = 0;
  const int32_t image = w->AddPicture({.X1 = -20, .Y1 = -10, .X2 = 20, .Y2 = 10, .Dpi = 96, .PixelWidth = 100,
                                       .PixelHeight = 50, .Path = "none.bmp"}, false);
  w->Elements[size_t(image)].Drawn = 1;
  PickMode(kPickPicture);
  HoverAt(0, 0);
  EXPECT_EQ(w->HoverState, image);
  HoverAt(20 + tol / 2, 0);
  EXPECT_EQ(w->HoverState, -1);
}

TEST_F(HoverTest, EllipsesCurvesHatchesSymbolsAndAnnotationsAreMeasuredOnWhatIsDrawn) {
  const int32_t ellipse = w->AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 20, .Minor = 10,
                                                    .Start = 0, .End = geom::kTwoPi}, false);
  const tgDPoint pts[3] = {{-10, 20}, {0, 25}, {10, 20}};
  const int32_t curve = w->AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  const int32_t hatch = w->AddHatch({0, 0, 1}, {.Segments = tgP2Array{{-10, -20, 10, -20}, {-10, -22, 10, -22}}},
                                    false);
  const int32_t symbol = w->AddSymbol({.X = 30, .Y = 0, .Angle = 0, .Scale = 1, .File = "S.qs7"}, false);
  const int32_t note = w->AddArrow1Line({.Color = 0, .Width = 1}, {.Tx = -30, .Ty = 0, .Px = -20, .Py = 0, .Term = 0},
                                        false);
  Redraw();
  w->Elements[size_t(symbol)].Drawn = 1;
  w->Elements[size_t(note)].Drawn = 1;
  // The ellipse's chords of 5 degrees pass inside the true curve by at most a(1 - cos 2.5 deg).
  EXPECT_NEAR(hit::ElementDistance(w.get(), ellipse, 12, 0), 2.0, 1e-9);
  EXPECT_NEAR(hit::ElementDistance(w.get(), ellipse, 0, 6), 1.0, 0.02);
  EXPECT_NEAR(hit::ElementDistance(w.get(), curve, 0, 25), 0.0, 1e-9);  // a pass point
  EXPECT_NEAR(hit::ElementDistance(w.get(), curve, -10, 19), 1.0, 1e-9);
  EXPECT_NEAR(hit::ElementDistance(w.get(), hatch, 0, -21.5), 0.5, 1e-12);
  EXPECT_NEAR(hit::ElementDistance(w.get(), symbol, 31.9, 0.5), 0.5, 1e-12);  // the cross's line
  EXPECT_NEAR(hit::ElementDistance(w.get(), note, -25, 0.4), 0.4, 1e-12);
  // Each kind is hovered under its own filter bit only.
  PickMode(kPickCurve);
  HoverAt(0, 25.1);
  EXPECT_EQ(w->HoverState, curve);
  PickMode(kPickHatch);
  HoverAt(0, -21.5);
  EXPECT_EQ(w->HoverState, hatch);
  PickMode(kPickText);
  HoverAt(-25, 0.4);
  EXPECT_EQ(w->HoverState, note);
  PickMode(kPickDimension);
  HoverAt(-25, 0.4);
  EXPECT_EQ(w->HoverState, -1);
}

TEST_F(HoverTest, NaNGeometryIsNeverACandidate) {
  auto poison = [&](int32_t i, int d) {
    w->Elements[size_t(i)].SetD(d, kNaN);
    w->Elements[size_t(i)].Drawn = 1;
  };
  poison(w->AddPoint({.Color = 0}, {.X = 0, .Y = 0}, false), 0);
  poison(w->AddLine({0, 0, 1}, {.X1 = -1, .Y1 = 0, .X2 = 1, .Y2 = 0}, false), 3);
  poison(w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 1}, false), 2);
  poison(w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 1, .Start = 0, .End = 3}, false), 4);
  poison(w->AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 2, .Minor = 1, .Start = 0,
                                   .End = geom::kTwoPi}, false), 5);
  poison(w->AddSymbol({.X = 0, .Y = 0, .Angle = 0, .Scale = 1, .File = "S.qs7"}, false), 3);
  poison(w->AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "AB", .Font = "", .Slant = 0},
                    false), 2);
  poison(w->AddMultiText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "AB", .Font = "", .Align = 0,
                                        .Slant = 0}, false), 3);
  poison(w->AddArrow1Line({.Color = 0, .Width = 1}, {.Tx = -1, .Ty = 0, .Px = 1, .Py = 0, .Term = 0}, false), 1);
  poison(w->AddPicture({.X1 = -1, .Y1 = -1, .X2 = 1, .Y2 = 1, .Dpi = 96, .PixelWidth = 10, .PixelHeight = 10,
                        .Path = "x.bmp"}, false), 2);
  const tgDPoint pts[3] = {{-1, 0}, {0, kNaN}, {1, 0}};
  const int32_t curve = w->AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false},
                                     false);  // refused by the adder
  EXPECT_EQ(curve, -1);
  const tgDPoint good[3] = {{-1, 0}, {0, 0.1}, {1, 0}};
  const int32_t c2 = w->AddSpline({0, 0, 1}, {.Points = good, .Count = 3, .Closed = false}, false);
  w->CurveBlocks.SetPoint(size_t(w->Elements[size_t(c2)].CurveBlock()), 1, {0, kNaN});  // damaged in place
  w->Elements[size_t(c2)].Drawn = 1;
  const int32_t h = w->AddHatch({0, 0, 1}, {.Segments = tgP2Array{{-1, 0, 1, 0}}}, false);
  w->HatchLists[size_t(w->Elements[size_t(h)].HatchList())][0].y2 = kNaN;
  w->Elements[size_t(h)].Drawn = 1;
  for (bool cull : {true, false}) {
    hit::SetHoverCulling(cull);
    SetInputMode(w.get(), 0xFFFF, 0);
    Button("OnPointButton", true);
    for (double x : {0.0, 0.5, -0.5, 1.0})
      for (double y : {0.0, 0.05, -0.5}) {
        hit::CollectCandidates(w.get(), x, y, 5.0, hit::TSearch::Hover);
        EXPECT_EQ(w->CandidateCount, 0) << cull << " " << x << " " << y;
        hit::CollectCandidates(w.get(), x, y, 5.0, hit::TSearch::Intersection);
        EXPECT_EQ(w->CandidateCount, 0);
      }
    // A cursor point that is not a number finds nothing either.
    hit::CollectCandidates(w.get(), kNaN, 0, 5.0, hit::TSearch::Hover);
    EXPECT_EQ(w->CandidateCount, 0);
  }
}

TEST_F(HoverTest, ZeroLengthLinesAndZeroRadiusCirclesAreHitAsTheirPoint) {
  const int32_t dot = w->AddLine({0, 0, 1}, {.X1 = 2, .Y1 = 2, .X2 = 3, .Y2 = 2}, false);
  w->Elements[size_t(dot)].SetD(2, 2.0);  // made zero-length (the adder refuses such a line)
  const int32_t ring = w->AddCircle({0, 0, 1}, {.Cx = -3, .Cy = 0, .R = 0.0}, false);
  for (int32_t i : {dot, ring}) w->Elements[size_t(i)].Drawn = 1;
  EXPECT_NEAR(hit::ElementDistance(w.get(), dot, 2, 2.5), 0.5, 1e-12);
  EXPECT_NEAR(hit::ElementDistance(w.get(), ring, -3, 0.5), 0.5, 1e-12);
  SetInputMode(w.get(), 0x3F, 0);
  HoverAt(2, 2.5);
  EXPECT_EQ(w->HoverState, dot);
  HoverAt(-3, 0.5);
  EXPECT_EQ(w->HoverState, ring);
}

TEST_F(HoverTest, TheHoveredElementIsMarkedDescribedAndRestored) {
  const int32_t line = Line(-20, 0, 20, 0);
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 1, .Cy = 2, .R = 5, .Start = 0, .End = geom::kHalfPi}, false);
  w->Elements[size_t(line)].Color = 3;
  Redraw();
  const auto before = Image();
  PickMode(0x3F);
  HoverAt(-10, 0.5);
  ASSERT_EQ(w->HoverState, line);
  EXPECT_EQ(MainForm().StatusPanelText[11], "L -20, 0, 20, 0");
  int32_t px, py;
  pw->Pixel(-10, 0, px, py);
  EXPECT_EQ(pw->canvas.GetPixel(px, py), ColourOf(21)) << "drawn in the hover colour";
  HoverAt(1 + 5, 2.2);  // over the arc
  ASSERT_EQ(w->HoverState, arc);
  EXPECT_EQ(MainForm().StatusPanelText[11], "A 1, 2, 5(10), 0, 90");
  HoverAt(40, 40);  // nothing
  EXPECT_EQ(w->HoverState, -1);
  EXPECT_EQ(Image(), before) << "every mark removed in the element's own colour";
  EXPECT_EQ(MainForm().StatusPanelText[11], "") << "no description of an element the cursor has left";
  // The descriptions of the other kinds.
  w->ElementCount = 0;
  const int32_t p = w->AddPoint({.Color = 0}, {.X = 1.25, .Y = -2}, false);
  const int32_t c = w->AddCircle({0, 0, 1}, {.Cx = 0.5, .Cy = 0, .R = 2.25}, false);
  const int32_t s = w->AddSymbol({.X = 3, .Y = 4, .Angle = 0, .Scale = 1, .File = "PARTS\\BOLT.qs7"}, false);
  const int32_t t = w->AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "AB", .Font = "",
                                              .Slant = 0}, false);
  EXPECT_EQ(hit::ElementDescription(w.get(), p), "P 1.25, -2");
  EXPECT_EQ(hit::ElementDescription(w.get(), c), "C 0.5, 0, 2.25(4.5)");
  EXPECT_EQ(hit::ElementDescription(w.get(), s), "S 3, 4, PARTS\\BOLT.qs7");
  EXPECT_EQ(hit::ElementDescription(w.get(), t), "");
}

TEST_F(HoverTest, InsertStepsThroughTheCandidatesAndMarksEach) {
  const int32_t a = Line(-20, 0, 20, 0);
  const int32_t b = Line(-20, 0.5, 20, 0.5);
  Redraw();
  const auto before = Image();
  PickMode(kLinesOnly);
  w->LastMousePos = {-1, -1};
  int32_t px, py;
  pw->Pixel(0, 0.1, px, py);
  w->FormMouseMove(0, px, py);
  ASSERT_EQ(w->HoverState, a);
  ASSERT_EQ(w->CursorId, kCursorNext);
  w->FormKeyDown(TMDIChild::kKeyInsert, 0);
  EXPECT_EQ(w->HoverState, b);
  int32_t bx, by;
  pw->Pixel(10, 0.5, bx, by);
  EXPECT_EQ(pw->canvas.GetPixel(bx, by), ColourOf(21));
  ClearHighlight(w.get());
  EXPECT_EQ(Image(), before);
}

// The hover candidates (index, distance) at a point, with the index or measuring everything.
std::vector<std::pair<int32_t, double>> HoverCandidates(TMDIChild* w, double x, double y, double tol, bool culling) {
  hit::SetHoverCulling(culling);
  hit::CollectCandidates(w, x, y, tol, hit::TSearch::Hover);
  hit::SetHoverCulling(true);
  std::vector<std::pair<int32_t, double>> out;
  for (int32_t i = 0; i < w->CandidateCount; ++i) out.push_back({w->Candidates[i].Index, w->Candidates[i].Distance});
  return out;
}

// The spatial index gives exactly the candidates of a search that measures everything,
// through changes of elements, strings, point blocks, segment lists, zoom and scale.
TEST_F(HoverTest, CullingNeverChangesTheCandidates) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(-50, 50), small(0.01, 8);
  for (int k = 0; k < 400; ++k) {
    const double x = u(rng), y = u(rng);
    switch (k % 11) {
      case 0: w->AddPoint({.Color = 0}, {.X = x, .Y = y}, false); break;
      case 1: w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + small(rng), .Y2 = y - small(rng)}, false); break;
      case 2: w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = y, .R = small(rng)}, false); break;
      case 3: w->AddArc({0, 0, 1}, {.Cx = x, .Cy = y, .R = small(rng), .Start = 0.3, .End = 2.5}, false); break;
      case 4: w->AddEllipse({0, 0, 1}, {.Cx = x, .Cy = y, .Rotation = 0.4, .Major = small(rng), .Minor = small(rng),
                                        .Start = 0, .End = geom::kTwoPi}, false); break;
      case 5: {
        const tgDPoint p[4] = {{x, y}, {x + 3, y + 4}, {x + 6, y - 2}, {x + 9, y + 1}};
        w->AddSpline({0, 0, 1}, {.Points = p, .Count = 4, .Closed = static_cast<bool>(k % 2)}, false);
        break;
      }
      case 6: w->AddHatch({0, 0, 1}, {.Segments = tgP2Array{{x, y, x + 5, y}, {x, y + 1, x + 5, y + 1}}}, false); break;
      case 7: w->AddText({.Color = 0}, {.X = x, .Y = y, .Angle = 0.7, .Height = small(rng), .Text = "ABC", .Font = "",
                                        .Slant = 0}, false); break;
      case 8: w->AddSymbol({.X = x, .Y = y, .Angle = 0, .Scale = small(rng), .File = "S.qs7"}, false); break;
      case 9: w->AddArrow1Line({.Color = 0, .Width = 1}, {.Tx = x, .Ty = y, .Px = x + small(rng), .Py = y + small(rng),
                                                          .Term = 0}, false); break;
      case 10: w->AddMultiText({.Color = 0}, {.X = x, .Y = y, .Angle = 0, .Height = 2, .Text = "AB\r\nC", .Font = "",
                                              .Align = 0, .Slant = 0}, false); break;
    }
  }
  for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
  SetInputMode(w.get(), 0xFFFF, 0);
  auto compare = [&](const char* what) {
    for (int probe = 0; probe < 300; ++probe) {
      const double x = u(rng), y = u(rng);
      const double tol = hit::HitTolerance(w.get());
      const auto plain = HoverCandidates(w.get(), x, y, tol, false);
      ASSERT_EQ(plain, HoverCandidates(w.get(), x, y, tol, true)) << what << " at " << x << ", " << y;
    }
  };
  for (double zoom : {0.2, 1.0}) {
    w->Zoom = zoom;
    compare("first");
    compare("cached");
  }
  // Changes that the element record does not show, made in place: code that changes an
  // element outside the adders and undo tells the index.
  for (int32_t i = 0; i < w->ElementCount; ++i) {
    tgDrawBase& e = w->Elements[size_t(i)];
    w->TouchElement(i);
    if (e.Kind == kCurve) {
      const size_t b = size_t(e.CurveBlock());
      w->CurveBlocks.SetPoint(b, 2, {w->CurveBlocks.Point(b, 2).x + 7, w->CurveBlocks.Point(b, 2).y});
    }
    if (e.Kind == kHatch) w->HatchLists[size_t(e.HatchList())][1].x2 -= 6;
    if (e.Kind == kText) w->StringPool[size_t(e.Str1)] = "ABCDEFGHIJ";
    if (e.Kind == kArrow1) e.SetD(2, e.D(2) + 5);
    if (e.Kind == kSymbol) e.SetD(3, e.D(3) * 2);
  }
  w->Zoom = 0.2;
  compare("changed");
  w->Pages[0].DimScale = 3;
  compare("dimension scale");
}

// Texts at every angle, of negative and positive heights and of many lengths, and ellipses
// of every shape, packed so that far more than 127 lie under the cursor: the search keeps
// the nearest and passes over those that cannot come as near, and still answers exactly the
// scan's candidates, also at large coordinates and with another dimension scale.
TEST_F(HoverTest, DenseTextsAndEllipsesGiveTheNearestAsAFullScanDoes) {
  std::mt19937 rng(777);
  for (double offset : {0.0, 1e6}) {
    SCOPED_TRACE(offset);
    w->ResetDocument();
    std::uniform_real_distribution<double> u(-20, 20), h(-4, 6), a(-7, 7), len(0.2, 30);
    const char* texts[] = {"", "I", "AB", "PART-1234", "A LONGER LABEL OF TEXT"};
    for (int k = 0; k < 3000; ++k) {
      const double x = offset + u(rng), y = offset + u(rng);
      if (k % 2 == 0)
        w->AddText({.Color = 0}, {.X = x, .Y = y, .Angle = a(rng), .Height = h(rng), .Text = texts[k % 5],
                                  .Font = "", .Slant = 0}, false);
      else
        w->AddEllipse({0, 0, 1}, {.Cx = x, .Cy = y, .Rotation = a(rng), .Major = len(rng), .Minor = len(rng) * 0.3,
                                  .Start = a(rng) * 0.2, .End = a(rng) * 0.2 + 5}, false);
    }
    for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
    SetInputMode(w.get(), 0xFFFF, 0);
    for (double scale : {1.0, 2.5}) {
      w->Pages[0].DimScale = scale;
      for (double zoom : {0.2, 3.0}) {
        w->Zoom = zoom;
        const double tol = hit::HitTolerance(w.get());
        size_t full = 0;
        for (int probe = 0; probe < 40; ++probe) {
          const double x = offset + u(rng), y = offset + u(rng);
          const auto scan = HoverCandidates(w.get(), x, y, tol, false);
          ASSERT_EQ(HoverCandidates(w.get(), x, y, tol, true), scan) << x << ", " << y << " zoom " << zoom;
          if (scan.size() == 127) ++full;
        }
        if (zoom < 1) EXPECT_GT(full, 0u) << "the cursor is never over more than 127 elements";
      }
    }
    w->Pages[0].DimScale = 1;
  }
}

// The index keeps a line's diagonal, a circle's or an arc's circle and a text's disk beside
// the box, and orders the walk by them: lines rising and falling, upright and level, of no
// length, circles and arcs of negative and zero radius, ellipses turned every way, texts,
// far out and damaged, packed so that more than 127 lie under the cursor, give exactly the
// scan's candidates, also after they are moved, turned over, deleted and brought back.
TEST_F(HoverTest, ShapesKeptInTheIndexGiveTheNearestAsAFullScanDoes) {
  std::mt19937 rng(4242);
  for (double offset : {0.0, -3e5, 2e7}) {
    SCOPED_TRACE(offset);
    w->ResetDocument();
    std::uniform_real_distribution<double> u(-15, 15), d(-6, 6), a(-7, 7);
    for (int k = 0; k < 4000; ++k) {
      const double x = offset + u(rng), y = offset + u(rng);
      switch (k % 9) {
        case 0: w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + d(rng), .Y2 = y + d(rng)}, false); break;
        case 1: w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x, .Y2 = y + d(rng)}, false); break;
        case 2: w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + (k % 4 == 2 ? 0.0 : d(rng)), .Y2 = y}, false); break;
        case 3: w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = y, .R = d(rng)}, false); break;
        case 4: w->AddArc({0, 0, 1}, {.Cx = x, .Cy = y, .R = d(rng), .Start = a(rng), .End = a(rng)}, false); break;
        case 5: w->AddEllipse({0, 0, 1}, {.Cx = x, .Cy = y, .Rotation = a(rng), .Major = d(rng) * 2, .Minor = d(rng),
                                          .Start = a(rng), .End = a(rng) + 4}, false); break;
        case 6: w->AddText({.Color = 0}, {.X = x, .Y = y, .Angle = a(rng), .Height = d(rng), .Text = "AB-12",
                                          .Font = "", .Slant = 0}, false); break;
        case 7: w->AddPoint({.Color = 0}, {.X = x, .Y = y}, false); break;
        default: w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = y, .R = 0.0}, false); break;
      }
    }
    for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
    // Some damaged: a coordinate that is not a number or beyond the floats the index keeps.
    for (int32_t i = 11; i < w->ElementCount; i += 97) {
      tgDrawBase& e = w->Elements[size_t(i)];
      e.SetD(i % 2 == 0 ? 0 : 2, i % 3 == 0 ? std::nan("") : 1e300);
    }
    SetInputMode(w.get(), 0xFFFF, 0);
    auto compare = [&](const char* what) {
      for (double zoom : {0.3, 4.0}) {
        w->Zoom = zoom;
        const double tol = hit::HitTolerance(w.get());
        for (int probe = 0; probe < 30; ++probe) {
          const double x = offset + u(rng), y = offset + u(rng);
          const auto scan = HoverCandidates(w.get(), x, y, tol, false);
          const auto got = HoverCandidates(w.get(), x, y, tol, true);
          ASSERT_EQ(got, scan) << what << " at " << x << ", " << y;
        }
      }
    };
    compare("laid");
    for (int k = 0; k < 600; ++k) {
      const int32_t i = int32_t(rng() % uint32_t(w->ElementCount));
      tgDrawBase& e = w->Elements[size_t(i)];
      w->RecordUndo(TDocument::kUndoChanged, i);
      if (e.Kind == kLine) {  // turned over: the other diagonal of the same box
        const double y1 = e.D(1);
        e.SetD(1, e.D(3));
        e.SetD(3, y1);
      } else if (e.Kind == kCircle || e.Kind == kArc) {
        e.SetD(2, -e.D(2) * 1.5);
      } else {
        e.SetD(0, offset + u(rng));
      }
      w->CloseUndoStep();
      if (k % 7 == 0) {
        w->RecordUndo(TDocument::kUndoDeleted, i);
        w->Elements[size_t(i)].Deleted = 1;
        w->CloseUndoStep();
      }
    }
    compare("changed");
    for (int k = 0; k < 300; ++k) w->Undo();
    compare("undone");
  }
}

// A million elements packed so densely that thousands lie under the cursor: the index gives
// exactly the 127 nearest a search that measures every element gives, nearest first.
TEST_F(HoverTest, AMillionDenseElementsGiveTheNearestAsAFullScanDoes) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(-40, 40), d(-3, 3);
  w->Elements.reserve(1000000);
  for (int k = 0; k < 1000000; ++k) {
    const double x = u(rng), y = u(rng);
    if (k % 3 == 0)
      w->AddPoint({.Color = 0}, {.X = x, .Y = y}, false);
    else if (k % 3 == 1)
      w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + d(rng), .Y2 = y + d(rng)}, false);
    else
      w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = y, .R = std::fabs(d(rng))}, false);
  }
  for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
  SetInputMode(w.get(), 0xFFFF, 0);
  const double tol = hit::HitTolerance(w.get());
  for (int probe = 0; probe < 3; ++probe) {
    const double x = u(rng) * 0.9, y = u(rng) * 0.9;
    const auto scan = HoverCandidates(w.get(), x, y, tol, false);
    const auto indexed = HoverCandidates(w.get(), x, y, tol, true);
    ASSERT_EQ(indexed.size(), 127u) << "the cursor is over more than 127 elements";
    EXPECT_EQ(indexed, scan) << "at " << x << ", " << y;
    for (size_t i = 1; i < indexed.size(); ++i) EXPECT_LE(indexed[i - 1].second, indexed[i].second);
  }
}

// Every kind mixed and packed so that far more than 127 lie under the cursor: lines, points,
// circles and arcs (measured as the walk meets them) among ellipses, curves, hatches, texts
// turned every way, mirrored and of no height, symbols and annotations (measured once the
// walk is done, within the reach the others left), some far out or damaged. The index gives
// exactly the scan's candidates, in order and at the same distances, at every zoom and with
// the snap's filter too.
TEST_F(HoverTest, EveryKindPackedGivesTheNearestAsAFullScanDoes) {
  std::mt19937 rng(9090);
  for (double offset : {0.0, 4e6}) {
    SCOPED_TRACE(offset);
    w->ResetDocument();
    std::uniform_real_distribution<double> u(-12, 12), d(-5, 5), a(-7, 7);
    const char* texts[] = {"I", "AB-12", "NO-1234", "A LONGER LABEL"};
    for (int k = 0; k < 3000; ++k) {
      const double x = offset + u(rng), y = offset + u(rng);
      switch (k % 13) {
        case 0: w->AddPoint({.Color = 0}, {.X = x, .Y = y}, false); break;
        case 1:
        case 2: w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + d(rng), .Y2 = y + d(rng)}, false); break;
        case 3: w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = y, .R = d(rng)}, false); break;
        case 4: w->AddArc({0, 0, 1}, {.Cx = x, .Cy = y, .R = d(rng), .Start = a(rng), .End = a(rng)}, false); break;
        case 5: w->AddEllipse({0, 0, 1}, {.Cx = x, .Cy = y, .Rotation = a(rng), .Major = d(rng) * 2, .Minor = d(rng),
                                          .Start = a(rng), .End = a(rng) + 4}, false); break;
        case 6: {
          const tgDPoint p[5] = {{x, y}, {x + d(rng), y + d(rng)}, {x + 4, y + d(rng)}, {x + d(rng), y + 6}, {x + 2, y}};
          w->AddSpline({0, 0, 1}, {.Points = p, .Count = 3 + k % 3, .Closed = k % 2 == 0}, false);
          break;
        }
        case 7: {
          tgP2Array segments;
          for (int j = 0; j < 1 + k % 9; ++j) segments.push_back({x, y + j * 0.4, x + d(rng), y + j * 0.4 + d(rng) * 0.1});
          w->AddHatch({0, 0, 1}, {.Segments = segments}, false);
          break;
        }
        case 8:
        case 9: {
          // Level (the usual), turned, mirrored by a negative height, of no height.
          const double angle = k % 4 == 0 ? 0.0 : a(rng);
          const double height = k % 5 == 0 ? 0.0 : (k % 3 == 0 ? -1.0 : 1.0) * std::fabs(d(rng));
          w->AddText({.Color = 0}, {.X = x, .Y = y, .Angle = angle, .Height = height, .Text = texts[k % 4], .Font = "",
                                    .Slant = 0}, false);
          break;
        }
        case 10: w->AddSymbol({.X = x, .Y = y, .Angle = 0, .Scale = std::fabs(d(rng)), .File = "S.qs7"}, false); break;
        case 11: w->AddArrow1Line({.Color = 0, .Width = 1}, {.Tx = x, .Ty = y, .Px = x + d(rng), .Py = y + d(rng),
                                                             .Term = 0}, false); break;
        default: w->AddMultiText({.Color = 0}, {.X = x, .Y = y, .Angle = 0, .Height = 1, .Text = "AB\r\nC", .Font = "",
                                                .Align = 0, .Slant = 0}, false); break;
      }
    }
    for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
    // Some damaged: a coordinate that is not a number, infinite, or beyond the floats the
    // index keeps.
    for (int32_t i = 17; i < w->ElementCount; i += 89) {
      tgDrawBase& e = w->Elements[size_t(i)];
      if (e.Kind == kCurve || e.Kind == kHatch) continue;  // their numbers name their point lists
      const double bad[] = {std::nan(""), HUGE_VAL, 1e300, -1e39};
      e.SetD(i % 2, bad[i % 4]);
    }
    for (bool snap : {false, true}) {
      SetInputMode(w.get(), snap ? 0x3F : 0xFFFF, snap ? kInSnapPoint : 0);
      for (double zoom : {0.15, 0.5, 6.0}) {
        w->Zoom = zoom;
        const double tol = hit::HitTolerance(w.get());
        size_t full = 0;
        for (int probe = 0; probe < 25; ++probe) {
          const double x = offset + u(rng), y = offset + u(rng);
          const auto scan = HoverCandidates(w.get(), x, y, tol, false);
          ASSERT_EQ(HoverCandidates(w.get(), x, y, tol, true), scan)
              << x << ", " << y << " zoom " << zoom << (snap ? " snapping" : "");
          if (scan.size() == 127) ++full;
        }
        if (zoom < 0.2) EXPECT_GT(full, 0u) << "the cursor is never over more than 127 elements";
      }
    }
  }
}

// The walk that first goes only as far as the last search needed gives the candidates of the
// walk over the whole tolerance and of the scan, whatever came before: a dense cluster (the
// short walk suffices), its thin edge right after its middle (fewer than 127 within the short
// reach, though more within the tolerance: walked again), sparse elements after dense ones
// (fewer than 127 at all: walked again), nothing at all, and back, for the hover and the
// intersection search, among every kind, turned and mirrored texts and damaged or far-out
// elements.
TEST_F(HoverTest, TheShortWalkGivesTheCandidatesOfTheWholeWalkAndTheScan) {
  std::mt19937 rng(5150);
  for (double offset : {0.0, -7e6}) {
    SCOPED_TRACE(offset);
    w->ResetDocument();
    std::uniform_real_distribution<double> u(-12, 12), d(-4, 4), a(-7, 7), far(40, 90);
    for (int k = 0; k < 4000; ++k) {
      // Most in the cluster, denser towards its middle; a few spread thinly far from it.
      const bool sparse = k % 20 == 0;
      const double s = sparse ? 1.0 : std::fabs(u(rng)) / 12.0;
      const double x = offset + (sparse ? far(rng) : u(rng) * s), y = offset + (sparse ? far(rng) : u(rng) * s);
      switch (k % 8) {
        case 0: w->AddPoint({.Color = 0}, {.X = x, .Y = y}, false); break;
        case 1:
        case 2: w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + d(rng), .Y2 = y + d(rng)}, false); break;
        case 3: w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = y, .R = d(rng)}, false); break;
        case 4: w->AddArc({0, 0, 1}, {.Cx = x, .Cy = y, .R = d(rng), .Start = a(rng), .End = a(rng)}, false); break;
        case 5: w->AddEllipse({0, 0, 1}, {.Cx = x, .Cy = y, .Rotation = a(rng), .Major = d(rng) * 2, .Minor = d(rng),
                                          .Start = a(rng), .End = a(rng) + 4}, false); break;
        case 6: {
          const double height = k % 3 == 0 ? 0.0 : (k % 5 == 0 ? -1.0 : 1.0) * std::fabs(d(rng));
          w->AddText({.Color = 0}, {.X = x, .Y = y, .Angle = k % 4 == 0 ? 0.0 : a(rng), .Height = height,
                                    .Text = "AB-12", .Font = "", .Slant = 0}, false);
          break;
        }
        default: w->AddSymbol({.X = x, .Y = y, .Angle = 0, .Scale = std::fabs(d(rng)), .File = "S.qs7"}, false); break;
      }
    }
    for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
    for (int32_t i = 29; i < w->ElementCount; i += 101) {
      const double bad[] = {std::nan(""), HUGE_VAL, 1e300, -1e39};
      w->Elements[size_t(i)].SetD(i % 2, bad[i % 4]);
    }
    SetInputMode(w.get(), 0xFFFF, 0);
    const double path[][2] = {{0, 0},   {0.5, -0.3}, {11, 2},   {0, 0},  {60, 70}, {0.2, 0.1}, {200, -200},
                              {-1, 1},  {-12, -11},  {9, -10},  {0, 0},  {75, 45}, {50, 50},  {0, 0.4}};
    for (double zoom : {0.15, 0.6}) {
      w->Zoom = zoom;
      const double tol = hit::HitTolerance(w.get());
      for (hit::TSearch search : {hit::TSearch::Hover, hit::TSearch::Intersection}) {
        for (const auto& p : path) {
          const double x = offset + p[0], y = offset + p[1];
          auto candidates = [&](bool culling, bool shortWalk) {
            hit::SetHoverCulling(culling);
            hit::SetShortWalk(shortWalk);
            hit::CollectCandidates(w.get(), x, y, tol, search);
            hit::SetHoverCulling(true);
            hit::SetShortWalk(true);
            std::vector<std::pair<int32_t, double>> out;
            for (int32_t i = 0; i < w->CandidateCount; ++i)
              out.push_back({w->Candidates[i].Index, w->Candidates[i].Distance});
            return out;
          };
          // The short walk first, from how far the one at the path's last point went; then
          // again from how far the whole walk here went.
          const auto once = candidates(true, true);
          const auto whole = candidates(true, false);
          const auto twice = candidates(true, true);
          const auto scan = candidates(false, false);
          ASSERT_EQ(whole, scan) << x << ", " << y << " zoom " << zoom;
          ASSERT_EQ(once, scan) << x << ", " << y << " zoom " << zoom;
          ASSERT_EQ(twice, scan) << x << ", " << y << " zoom " << zoom;
        }
      }
    }
  }
}

// Preparing the hover (the index laid and one search run, as opening a file does) leaves the
// window's candidates, its hovered element and what it shows as they were, on an empty
// drawing and on a full one, and the searches after it answer as the scan does.
TEST_F(HoverTest, PreparingTheHoverChangesNothingASearchOrTheWindowShows) {
  hit::PrepareHover(w.get());
  EXPECT_EQ(w->CandidateCount, 0);
  std::mt19937 rng(31337);
  std::uniform_real_distribution<double> u(-30, 30), d(-5, 5);
  for (int k = 0; k < 2000; ++k) {
    const double x = u(rng), y = u(rng);
    if (k % 4 == 0)
      w->AddSymbol({.X = x, .Y = y, .Angle = 0, .Scale = 1, .File = "S.qs7"}, false);
    else if (k % 4 == 1)
      w->AddText({.Color = 0}, {.X = x, .Y = y, .Angle = d(rng), .Height = d(rng), .Text = "AB", .Font = "",
                                .Slant = 0}, false);
    else
      w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + d(rng), .Y2 = y + d(rng)}, false);
  }
  Redraw();
  SetInputMode(w.get(), 0xFFFF, 0);
  HoverAt(u(rng), u(rng));
  const int32_t hovered = w->HoverState, count = w->CandidateCount;
  const bool cut = w->Cut.On;
  const std::vector<TMDIChild::TCandidate> before(w->Candidates, w->Candidates + 127);
  const auto image = Image();
  const std::string status = MainForm().StatusPanelText[11];
  w->Zoom *= 0.5;  // a view in which the middle is over many elements
  hit::PrepareHover(w.get());
  w->Zoom *= 2.0;
  EXPECT_EQ(w->HoverState, hovered);
  EXPECT_EQ(w->CandidateCount, count);
  EXPECT_EQ(w->Cut.On, cut);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(w->Candidates[i].Index, before[i].Index);
    EXPECT_EQ(w->Candidates[i].Distance, before[i].Distance);
  }
  EXPECT_EQ(Image(), image);
  EXPECT_EQ(MainForm().StatusPanelText[11], status);
  const double tol = hit::HitTolerance(w.get());
  for (int probe = 0; probe < 10; ++probe) {
    const double x = u(rng), y = u(rng);
    const auto scan = HoverCandidates(w.get(), x, y, tol, false);
    EXPECT_EQ(HoverCandidates(w.get(), x, y, tol, true), scan) << x << ", " << y;
  }
}

// A hover move finds only the nearest two candidates; the next-candidate key then makes
// the rest: the same list, in the same order, as a search for all of them at that point, on
// drawings with none, one, two and many elements under the cursor, with the index and
// without it. Point input with snapping keeps the whole list from the move on.
TEST_F(HoverTest, AHoverMoveFindsTheFirstTwoAndTheNextKeyTheRest) {
  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> u(-20, 20), d(-6, 6);
  for (int k = 0; k < 600; ++k) {
    const double x = u(rng), y = u(rng);
    if (k % 5 == 0)
      w->AddSymbol({.X = x, .Y = y, .Angle = 0, .Scale = 1, .File = "S.qs7"}, false);
    else if (k % 5 == 1)
      w->AddCircle({0, 0, 1}, {.Cx = x, .Cy = y, .R = std::fabs(d(rng)) + 0.1}, false);
    else
      w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + d(rng), .Y2 = y + d(rng)}, false);
  }
  const int32_t lone = w->AddLine({0, 0, 1}, {.X1 = 40, .Y1 = 35, .X2 = 48, .Y2 = 35}, false);
  const int32_t pairA = w->AddLine({0, 0, 1}, {.X1 = -48, .Y1 = 35, .X2 = -40, .Y2 = 35}, false);
  const int32_t pairB = w->AddLine({0, 0, 1}, {.X1 = -48, .Y1 = 35.2, .X2 = -40, .Y2 = 35.2}, false);
  Redraw();
  const double tol = hit::HitTolerance(w.get());
  const double points[][2] = {{0, 0}, {3, -2}, {-11, 7}, {44, 35.1}, {-44, 35.05}, {300, 300}, {19, 19}};
  for (bool culling : {true, false}) {
    for (const auto& p : points) {
      SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]) + (culling ? " index" : " scan"));
      SetInputMode(w.get(), 0xFFFF, 0);
      const auto all = HoverCandidates(w.get(), p[0], p[1], tol, culling);
      // The move: the first two of the whole list, the cursor telling whether there are more.
      hit::SetHoverCulling(culling);
      w->HoverState = -1;
      HoverAt(p[0], p[1]);
      ASSERT_EQ(w->CandidateCount, std::min<int32_t>(int32_t(all.size()), hit::kHoverCandidates));
      for (int32_t i = 0; i < w->CandidateCount; ++i) {
        EXPECT_EQ(w->Candidates[i].Index, all[size_t(i)].first);
        EXPECT_EQ(w->Candidates[i].Distance, all[size_t(i)].second);
      }
      EXPECT_EQ(w->Cut.On, all.size() >= size_t(hit::kHoverCandidates));
      if (!all.empty()) {
        EXPECT_EQ(w->HoverState, all[0].first);
        EXPECT_EQ(w->CursorId, all.size() == 1 ? kCursorArrow : kCursorNext);
      }
      // The next-candidate key walks the whole list, then beeps and stays on the last.
      for (size_t k = 1; k < all.size(); ++k) {
        w->FormKeyDown(TMDIChild::kKeyInsert, 0);
        ASSERT_EQ(w->CandidateCount, int32_t(all.size()));
        ASSERT_EQ(w->CandidateIndex, int32_t(k));
        ASSERT_EQ(w->HoverState, all[k].first);
        EXPECT_FALSE(w->Cut.On);
      }
      if (!all.empty()) {
        w->FormKeyDown(TMDIChild::kKeyInsert, 0);
        EXPECT_EQ(w->HoverState, all.back().first);
      }
      for (int32_t i = 0; i < w->CandidateCount; ++i) {
        EXPECT_EQ(w->Candidates[i].Index, all[size_t(i)].first);
        EXPECT_EQ(w->Candidates[i].Distance, all[size_t(i)].second);
      }
      ClearHighlight(w.get());
      // Point input keeps the whole list from the move on.
      SetInputMode(w.get(), 0x3F, kInSnapPoint | kInPair);
      const auto basic = [&] {
        hit::CollectCandidates(w.get(), p[0], p[1], tol, hit::TSearch::Hover);
        std::vector<std::pair<int32_t, double>> out;
        for (int32_t i = 0; i < w->CandidateCount; ++i)
          out.push_back({w->Candidates[i].Index, w->Candidates[i].Distance});
        return out;
      }();
      HoverAt(p[0], p[1]);
      EXPECT_FALSE(w->Cut.On);
      if (w->HoverState != -2 && w->HoverState != -3) EXPECT_EQ(w->CandidateCount, int32_t(basic.size()));
      ClearHighlight(w.get());
      hit::SetHoverCulling(true);
    }
  }
  // The points meant to have one and two under the cursor have them.
  SetInputMode(w.get(), 0xFFFF, 0);
  EXPECT_EQ(HoverCandidates(w.get(), 44, 35.1, tol, true).size(), 1u);
  EXPECT_EQ(HoverCandidates(w.get(), 44, 35.1, tol, true)[0].first, lone);
  const auto two = HoverCandidates(w.get(), -44, 35.05, tol, true);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].first, pairA);
  EXPECT_EQ(two[1].first, pairB);
}

// The hover mark draws the hovered element again, and one that shows nothing then (here
// beyond the window's edge, yet counted as drawn) no longer counts as drawn: the list the
// next-candidate key makes still starts with it, and is the list of the move's point.
TEST_F(HoverTest, TheNextKeysListKeepsTheHoveredElementFirst) {
  double right, top;
  w->ScreenToWorld(kWidth, 0, right, top);
  const int32_t outside = w->AddLine({0, 0, 1}, {.X1 = right + 0.3, .Y1 = -5, .X2 = right + 0.3, .Y2 = 5}, false);
  std::vector<int32_t> inside;
  for (int k = 1; k <= 4; ++k)
    inside.push_back(w->AddLine({0, 0, 1}, {.X1 = right - 0.4 * k, .Y1 = -5, .X2 = right - 0.4 * k, .Y2 = 5}, false));
  Redraw();
  for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
  SetInputMode(w.get(), 0xFFFF, 0);
  const double x = right + 0.2, y = 0;
  const auto all = HoverCandidates(w.get(), x, y, hit::HitTolerance(w.get()), true);
  ASSERT_EQ(all.size(), 5u);
  ASSERT_EQ(all[0].first, outside);
  HoverAt(x, y);
  ASSERT_EQ(w->HoverState, outside);
  ASSERT_EQ(w->Elements[size_t(outside)].Drawn, 0);  // the mark showed nothing
  for (size_t k = 1; k < all.size(); ++k) {
    w->FormKeyDown(TMDIChild::kKeyInsert, 0);
    EXPECT_EQ(w->HoverState, all[k].first);
  }
  ASSERT_EQ(w->CandidateCount, 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(w->Candidates[i].Index, all[size_t(i)].first);
}

// A list the window was asked to forget (a new drawing, a redraw) is not made again by the
// next-candidate key.
TEST_F(HoverTest, AForgottenListIsNotMadeAgain) {
  for (int k = 0; k < 5; ++k) w->AddLine({0, 0, 1}, {.X1 = -10, .Y1 = 0.1 * k, .X2 = 10, .Y2 = 0.1 * k}, false);
  Redraw();
  SetInputMode(w.get(), 0xFFFF, 0);
  HoverAt(0, 0);
  ASSERT_TRUE(w->Cut.On);
  w->AfterRedraw();
  EXPECT_FALSE(w->Cut.On);
  w->FormKeyDown(TMDIChild::kKeyInsert, 0);
  EXPECT_EQ(w->CandidateCount, 0);
}

}  // namespace

namespace {

// A picked circle: the click takes the mark off before the command gets the element, and
// the picture is the one before the hover, pixel for pixel, whatever the circle's line type.
TEST_F(HoverTest, APickedCircleLeavesNoMarkBehind) {
  for (int32_t lineType : {0, 1, 2}) {
    SCOPED_TRACE(lineType);
    w->ElementCount = 0;
    const int32_t ring = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 12}, false);
    w->Elements[size_t(ring)].Color = 3;
    w->Elements[size_t(ring)].LineType = lineType;
    Redraw();
    const auto before = Image();
    PickMode(0x3F);
    HoverAt(12, 0.3);
    ASSERT_EQ(w->HoverState, ring);
    EXPECT_NE(Image(), before) << "marked while the cursor is on it";
    // The click's part before the command: the mark goes.
    ClearHighlight(w.get());
    EXPECT_EQ(Image(), before);
    HoverAt(40, 40);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(MainForm().StatusPanelText[11], "");
    w->HoverState = -1;
  }
}

}  // namespace

namespace {

constexpr int32_t kPickAndBandId = 99994;

// A pick step whose pick starts a rubber band across the picked circle (from a point outside
// it to the picked point), as the circle dimensions start theirs; Esc starts it again.
void PickThenBand(TMDIChild* W, int32_t event) {
  int32_t& step = MainForm().CommandStep;
  if (event < 0) {
    step = 0;
    SetInputMode(W, 0x3F, 0);
    return;
  }
  if (step == 0 && event == kEvPick) {
    SetInputMode(W, kPickFreeClick, 0);
    RubberBandLine(W, -20, 0, 0x02);
    DrawRubberBand(W, 0x40);
    step = 1;
  }
}

// The circle clicked where the pointer has jumped to, then the pointer gone (or not) and the
// command ended: the mark came off once, at the click, and nothing drawn over the rubber
// band is left behind when the band goes.
TEST_F(HoverTest, APickedCircleUnderItsRubberBandLeavesNoMarkBehind) {
  RegisterStepFunction(kPickAndBandId, PickThenBand);
  struct Case {
    int32_t lineType;
    bool moveAway;
  };
  for (const Case k : {Case{0, true}, Case{0, false}, Case{3, true}, Case{1, false}}) {
    SCOPED_TRACE(testing::Message() << "line type " << k.lineType << (k.moveAway ? ", moved away" : ", Esc at once"));
    ResetRubberBands();
    w->ElementCount = 0;
    const int32_t ring = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 12}, false);
    w->Elements[size_t(ring)].Color = 3;
    w->Elements[size_t(ring)].LineType = k.lineType;
    Redraw();
    const auto before = Image();
    MainForm().CommandId = kPickAndBandId;
    CommandDispatcher(w.get(), kEvStart);
    int32_t px, py;
    pw->Pixel(12 * std::cos(0.2), 12 * std::sin(0.2), px, py);
    w->FormMouseMove(0, px, py);
    ASSERT_EQ(w->HoverState, ring);
    EXPECT_NE(Image(), before) << "marked while the cursor is on it";
    pw->Pixel(12, 0.3, px, py);
    w->FormMouseDown(TMDIChild::kLeftButton, 0, px, py);
    w->FormMouseUp(TMDIChild::kLeftButton, 0, px, py);
    ASSERT_EQ(MainForm().CommandStep, 1) << "the circle was not picked";
    if (k.moveAway) {
      pw->Pixel(30, 25, px, py);
      w->FormMouseMove(0, px, py);
      pw->Pixel(32, 27, px, py);
      w->FormMouseMove(0, px, py);
    }
    w->FormKeyDown(TMDIChild::kKeyEscape, 0);
    const auto after = Image();
    size_t first = 0;
    while (first < after.size() && after[first] == before[first]) ++first;
    EXPECT_EQ(first, after.size()) << "pixel " << first % kWidth << ", " << first / kWidth << " is " << std::hex
                                   << after[first] << ", was " << before[first];
  }
  RegisterStepFunction(kPickAndBandId, nullptr);
  MainForm().CommandId = 0;
}

}  // namespace
