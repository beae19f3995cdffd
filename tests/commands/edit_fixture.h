#pragma once
// The harness of the editing commands: a document window with a small document, the input
// the window would hand a command (input point, picked element, entered number, yes/no), the
// dispatcher called with those events, and a check of the whole document after an edit.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "docwindow/test_dispatcher_fixture.h"
#include "document/Geometry.h"

namespace pvtest {

class EditTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetCtrlHeld(false);
  }
  void TearDown() override {
    SetCtrlHeld(false);
    EngineTest::TearDown();
  }

  // Starts command `id` as its tool button does.
  void Start(int32_t id) {
    TMainFormState& f = MainForm();
    f.CommandId = id;
    f.CommandStep = 0;
    CommandDispatcher(w.get(), kEvStart);
  }
  // Picks element i, the cursor standing at (x, y) on it.
  void Pick(int32_t i, double x, double y) {
    w->HoverState = i;
    Point(x, y, kEvPick);
  }
  // A number typed on the input line.
  void Number(double v) {
    w->InputValue = v;
    CommandDispatcher(w.get(), kEvEntry);
  }
  // An x,y pair typed on the input line.
  void Pair(double x, double y) { Point(x, y, kEvEntry); }
  void Send(int32_t ev) { CommandDispatcher(w.get(), ev); }
  void Yes() { Send(kEvYes); }
  void No() { Send(kEvNo); }

  // Elements of the small document. Each counts as shown on the screen at its last drawing
  // (the range commands and the trim's cutting edges look at that).
  int32_t Shown(int32_t i) {
    if (i >= 0) w->Elements[size_t(i)].Drawn = 1;
    return i;
  }
  int32_t Line(double x1, double y1, double x2, double y2, int32_t colour = 0, int32_t type = 0,
               int32_t width = 1) {
    return Shown(w->AddLine({colour, type, width}, {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2}, false));
  }
  int32_t Circle(double cx, double cy, double r, int32_t colour = 0) {
    return Shown(w->AddCircle({colour, 0, 1}, {.Cx = cx, .Cy = cy, .R = r}, false));
  }
  int32_t Arc(double cx, double cy, double r, double a0, double a1, int32_t colour = 0) {
    return Shown(w->AddArc({colour, 0, 1}, {.Cx = cx, .Cy = cy, .R = r, .Start = a0, .End = a1}, false));
  }
  int32_t PointAt(double x, double y, int32_t colour = 0) { return Shown(w->AddPoint({.Color = colour},
                                                                                     {.X = x, .Y = y}, false)); }
  int32_t Text(double x, double y, const std::string& text = "A") {
    return Shown(w->AddText({.Color = 0}, {.X = x, .Y = y, .Angle = 0.0, .Height = 3.0, .Text = text, .Font = "",
                                           .Slant = 0}, false));
  }

  tgDrawBase& El(int32_t i) const { return w->Elements[size_t(i)]; }
  // The trapped live elements, ascending.
  std::set<int32_t> Trapped() const {
    std::set<int32_t> s;
    for (int32_t i = 0; i < w->ElementCount; ++i)
      if (El(i).Trap && !El(i).Deleted) s.insert(i);
    return s;
  }
  // Closed undo steps in the log.
  int32_t UndoSteps() const {
    std::set<int32_t> steps;
    for (int32_t k = 0; k < w->UndoCount; ++k) steps.insert(w->UndoList[size_t(k)].Step);
    return int32_t(steps.size());
  }
  // The undo log as (step, operation code) per record, in order.
  std::vector<std::pair<int32_t, int>> UndoRecords() const {
    std::vector<std::pair<int32_t, int>> out;
    for (int32_t k = 0; k < w->UndoCount; ++k)
      out.emplace_back(w->UndoList[size_t(k)].Step, int(w->UndoList[size_t(k)].Op));
    return out;
  }
  // The invariants of a document after any edit: counts within their stores, live elements
  // on existing pages and layers, curve and hatch indices in range, undo records pointing at
  // element slots, the undo log sorted by step.
  void ExpectDocumentSound() const {
    ASSERT_LE(size_t(w->ElementCount), w->Elements.size());
    for (int32_t i = 0; i < w->ElementCount; ++i) {
      const tgDrawBase& e = El(i);
      if (e.Deleted) continue;
      ASSERT_GE(e.Page, 0) << i;
      ASSERT_LT(size_t(e.Page), w->Pages.size()) << i;
      EXPECT_LT(size_t(e.Layer), w->Pages[size_t(e.Page)].Layers.size()) << i;
      if (e.Kind == kCurve) EXPECT_LT(size_t(e.CurveBlock()), w->CurveBlocks.size()) << i;
      if (e.Kind == kHatch) EXPECT_LT(size_t(e.HatchList()), w->HatchLists.size()) << i;
      if (e.Kind == kArc) EXPECT_LE(e.D(3), e.D(4)) << i;
    }
    for (int32_t k = 0; k < w->UndoCount; ++k) {
      EXPECT_GE(w->UndoList[size_t(k)].Index, 0);
      EXPECT_LT(w->UndoList[size_t(k)].Index, w->ElementCount);
      if (k > 0) EXPECT_LE(w->UndoList[size_t(k - 1)].Step, w->UndoList[size_t(k)].Step);
    }
  }
};

}  // namespace pvtest
