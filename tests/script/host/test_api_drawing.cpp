// The drawing functions of the script API: what they add, refuse and erase, the rotation,
// the run's one undo step, pages and layers, and the attribute buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "document/Geometry.h"
#include "script/host/ScriptHostFixture.h"

using geom::kHalfPi;
using geom::kPi;

namespace {

// The main window's state with the buttons a function pressed.
class TButtonForm : public TMainFormState {
 public:
  // The last state set for each button name since the map was last cleared. The override notes the
  // call and then passes it on, so the base form's own state still follows.
  std::map<std::string, bool> Down;
  void SetControlDown(const std::string& name, bool down) override {
    Down[name] = down;
    TMainFormState::SetControlDown(name, down);
  }
};

// Scripts here answer through Writeln, whose lines land in the editor. The helpers therefore clear
// the editor first and read the result back with Lines().
class ApiDrawing : public ScriptHostTest {
 protected:
  // The integer a one-expression script gives.
  int32_t Value(const std::string& expr) {
    Editor().ClearAll();
    EXPECT_TRUE(Run("begin Writeln(IntToStrF('%d', " + expr + ")); end.")) << expr;
    const std::vector<std::string> l = Lines();
    // -999 stands for no output or more than one line. It differs from -1, which the creators give
    // for a refusal, so a broken run cannot pass as a refused call.
    return l.size() == 1 ? std::atoi(l[0].c_str()) : -999;
  }
  // Gives false for a script that printed F and also for one that printed nothing or extra lines;
  // a run that fails is reported separately by the expectation on Run.
  bool Truth(const std::string& expr) {
    Editor().ClearAll();
    EXPECT_TRUE(Run("begin if " + expr + " then Writeln('T') else Writeln('F'); end.")) << expr;
    return Lines() == std::vector<std::string>{"T"};
  }
  const tgDrawBase& El(int32_t i) const { return window->Elements[size_t(i)]; }
  // An erased element keeps its slot with Deleted set, so ElementCount does not fall after Erase
  // or Undo and the elements still in the drawing must be counted one by one.
  int32_t Live() const {
    int32_t n = 0;
    for (int32_t i = 0; i < window->ElementCount; ++i) n += El(i).Deleted ? 0 : 1;
    return n;
  }
};

TEST_F(ApiDrawing, CreatorsRefuseWhatTheyCannotDrawAndRecordNothingThen) {
  struct Case {
    std::string call;
    bool added;
  };
  // 255 characters is the longest text accepted; the case below with one more x is refused.
  const std::string x255(255, 'x');
  // Cases sit in pairs on both sides of a limit. A horizontal dimension is judged by its x
  // distance alone, so 0.0005 across and 10 up is refused while 10 across and 0 up is drawn; the
  // vertical one does the same with y.
  const Case cases[] = {
      {"Line(0, 0, 0, 0.00001)", false},
      {"Line(0, 0, 0, 0.00006)", false},  // past the script's check, refused by the adder
      {"Line(0, 0, 0, 0.0002)", true},
      {"Circle(0, 0, 0.00005)", true},
      {"Circle(0, 0, 0.00004)", false},
      {"Circle(0, 0, -5)", false},
      {"Arc(0, 0, 0.00004, 0, 90)", false},
      {"DimHorizon(0, 0, 0.0005, 10, 5, 20, '')", false},
      {"DimHorizon(0, 0, 10, 0, 5, 20, '')", true},
      {"DimVertical(0, 3, 10, 3, 5, 20, '')", false},
      {"DimVertical(0, 0, 0, 10, 5, 5, 'x')", true},
      {"DimDistance(0, 0, 10, 10, 5, 5, '')", false},  // placed on its own line
      {"DimDistance(0, 0, 0.0005, 0, 5, 5, '')", false},
      {"DimDistance(0, 0, 10, 10, 0, 10, '')", true},
      {"Text(0, 0, 0, 0.01, 'a')", true},
      {"Text(0, 0, 0, 100, 'a')", true},
      {"Text(0, 0, 0, 0.0099, 'a')", false},
      {"Text(0, 0, 0, 100.01, 'a')", false},
      {"Text(0, 0, 0, 5, '   ')", false},  // the adder refuses blanks
      {"Text(0, 0, 0, 5, '" + x255 + "')", true},
      {"Text(0, 0, 0, 5, '" + x255 + "x')", false},
      {"Symbol(0, 0, 0, 1, '')", false},
      {"Symbol(0, 0, 0, 1, 'missing.sym')", true},  // shown by its name
      {"ArrowText(5, 5, 5, 5, 'a')", false},
      {"ArrowText(0, 0, 5, 5, '')", false},
      {"ArrowText(0, 0, 5, 5, 'a')", true},
  };
  for (const Case& c : cases) {
    // Accepted calls stay in the document for the later cases, so every expectation is relative to
    // the counts taken just before the call.
    const int32_t count = window->ElementCount, undo = window->UndoCount, step = window->UndoStep;
    const int32_t got = Value(c.call);
    if (c.added) {
      // A creator returns the index of the new element, which equals the element count before the
      // call.
      EXPECT_EQ(got, count) << c.call;
      EXPECT_EQ(window->UndoCount, undo + 1) << c.call;
      EXPECT_EQ(window->UndoStep, step + 1) << c.call;
      EXPECT_EQ(window->UndoList[size_t(undo)].Op, TDocument::kUndoAddedMany) << c.call;
      EXPECT_TRUE(dlg.DocumentChanged) << c.call;
    } else {
      EXPECT_EQ(got, -1) << c.call;
      EXPECT_EQ(window->ElementCount, count) << c.call;
      EXPECT_EQ(window->UndoCount, undo) << c.call;
      // Earlier cases have already changed the document, so this also shows that the flag speaks
      // of the latest run only.
      EXPECT_FALSE(dlg.DocumentChanged) << c.call;
    }
  }
}

TEST_F(ApiDrawing, TheRotationTurnsWhatIsAddedExceptDimensions) {
  // Elements are numbered in call order: 0 point, 1 arc, 2 dimension, 3 note, 4 text, 5 the point
  // added after the rotation is switched off.
  ASSERT_TRUE(Run("var i: Integer; begin Rotation(10, 0, 90); i := Point(20, 0); i := Arc(10, 0, 5, 0, 90);"
                  " i := DimHorizon(0, 0, 10, 0, 5, 20, ''); i := ArrowText(20, 0, 30, 0, 'a');"
                  " i := Text(20, 0, 0, 5, 'b'); Rotation(0, 0, 0); i := Point(20, 0); end."));
  ASSERT_EQ(window->ElementCount, 6);
  // The point (20, 0) lies 10 to the right of the centre (10, 0), so a quarter turn puts it 10
  // above the centre, at (10, 10).
  EXPECT_NEAR(El(0).D(0), 10.0, 1e-9);
  EXPECT_NEAR(El(0).D(1), 10.0, 1e-9);
  EXPECT_NEAR(El(1).D(0), 10.0, 1e-9);
  EXPECT_NEAR(El(1).D(1), 0.0, 1e-9);
  // The arc's centre is the centre of rotation and stays put; only its angles move, from 0 and 90
  // degrees to 90 and 180, stored in radians.
  EXPECT_NEAR(El(1).D(3), kHalfPi, 1e-12);
  EXPECT_NEAR(El(1).D(4), kPi, 1e-12);
  // The dimension keeps its points (placement, then the two measured points).
  EXPECT_EQ(El(2).D(0), 5.0);
  EXPECT_EQ(El(2).D(1), 20.0);
  EXPECT_EQ(El(2).D(4), 10.0);
  EXPECT_EQ(El(2).D(5), 0.0);
  // The note turns its text point and its arrow point.
  EXPECT_NEAR(El(3).D(0), 10.0, 1e-9);
  // The call's second point (30, 0) is 20 from the centre and turns to (10, 20). It is stored
  // first, and the call's first point, turned to (10, 10), follows it.
  EXPECT_NEAR(El(3).D(1), 20.0, 1e-9);
  EXPECT_NEAR(El(3).D(2), 10.0, 1e-9);
  EXPECT_NEAR(El(3).D(3), 10.0, 1e-9);
  // A text turns its point and its angle.
  EXPECT_NEAR(El(4).D(1), 10.0, 1e-9);
  EXPECT_NEAR(El(4).D(2), kHalfPi, 1e-12);
  // An angle of 0 switches it off.
  EXPECT_EQ(El(5).D(0), 20.0);
  EXPECT_EQ(El(5).D(1), 0.0);
  // Unrotated, an arc keeps its angles.
  ASSERT_TRUE(Run("var i: Integer; begin i := Arc(0, 0, 10, 0, 90); end."));
  EXPECT_EQ(El(6).D(3), 0.0);
  EXPECT_NEAR(El(6).D(4), kHalfPi, 1e-12);
}

TEST_F(ApiDrawing, TheArrowMenuGivesTheStoredArrowCode) {
  MainForm().ArrowButton.Tag = 1;
  ASSERT_TRUE(Run("var i: Integer; begin i := ArrowText(0, 0, 5, 5, 'a'); i := DimHorizon(0, 0, 10, 0, 5, 5, '');"
                  " end."));
  ASSERT_EQ(window->ElementCount, 2);
  EXPECT_EQ(El(0).U8(32), 9);
  // The dimension holds the code in two neighbouring bytes, 57 and 58, and both must match the
  // single one of the note.
  EXPECT_EQ(El(1).U8(7 * 8 + 1), 9);
  EXPECT_EQ(El(1).U8(7 * 8 + 2), 9);
}

TEST_F(ApiDrawing, EraseTakesOnlyWhatThePageShowsAndUndoBringsItBack) {
  // 0 a line on page 0 layer 0, 1 one on layer 1, 2 a curve, 3 a line on page 1.
  window->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0});
  window->AddLayer("");
  // The current page and layer decide where an added element goes, so they are set by hand before
  // each addition.
  window->CurrentLayer = 1;
  window->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 5, .X2 = 10, .Y2 = 5});
  const tgDPoint pts[3] = {{0, 0}, {5, 5}, {10, 0}};
  window->AddSpline({0, 0, 1}, {.Points = pts, .Count = 3});
  window->AddPage("");
  window->CurrentPage = 1;
  window->CurrentLayer = 0;
  window->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0});
  window->CurrentPage = 0;
  // Drops whatever the setup recorded, so that the step count below comes from the erasing scripts
  // alone.
  window->ResetUndo();
  struct Case {
    const char* id;
    bool erased;
  };
  // Refused are the curve, the line on the other page and the indexes just outside 0 to 3. Element
  // 1 is erased although its layer is not the current one, and erasing it again still answers
  // true.
  const Case cases[] = {{"2", false}, {"3", false}, {"-1", false}, {"4", false}, {"1", true}, {"1", true}};
  for (const Case& c : cases) EXPECT_EQ(Truth(std::string("Erase(") + c.id + ")"), c.erased) << c.id;
  EXPECT_EQ(El(1).Deleted, 1);
  EXPECT_EQ(El(3).Deleted, 0);
  // The second erase of element 1 recorded nothing.
  EXPECT_EQ(window->UndoStep, 1);
  window->Undo();
  EXPECT_EQ(El(1).Deleted, 0);
}

TEST_F(ApiDrawing, OneUndoTakesBackARunThatAddedAndErased) {
  window->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 20, .X2 = 10, .Y2 = 20});
  // The run adds elements 1 to 4 and erases 0 and 4, the last through the index Line returned. Of
  // five elements three stay live.
  ASSERT_TRUE(Run("var i: Integer; b: Boolean; begin i := Line(0, 0, 10, 0); i := Line(0, 1, 10, 1); i := Line(0, 2, 10, 2);"
                  " if not Erase(0) then Writeln('kept'); i := Line(0, 3, 10, 3); b := Erase(i); end."));
  // No 'kept' line means Erase(0) answered true.
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Live(), 3);
  EXPECT_EQ(window->UndoStep, 1);
  window->Undo();
  // The older line is back, everything the run added (the one it erased too) is gone.
  EXPECT_EQ(Live(), 1);
  EXPECT_EQ(El(0).Deleted, 0);
  // Redo has to repeat the erasures as well as the additions: element 4 was added and erased in
  // the same run and must come back erased.
  window->Redo();
  EXPECT_EQ(Live(), 3);
  EXPECT_EQ(El(0).Deleted, 1);
  EXPECT_EQ(El(4).Deleted, 1);
  window->Undo();
  EXPECT_EQ(Live(), 1);
  EXPECT_EQ(El(0).Deleted, 0);
}

TEST_F(ApiDrawing, MarksAddNothing) {
  const int32_t count = window->ElementCount;
  ASSERT_TRUE(Run("begin Dot(1, 1); DotArc(1, 1, 5); end."));
  EXPECT_EQ(window->ElementCount, count);
  EXPECT_FALSE(dlg.DocumentChanged);
}

TEST_F(ApiDrawing, ActivePageAppendsPagesAndRefusesWhatAPageFieldCannotHold) {
  {
    // Reporting the line to a TEdit leaves an undo entry, which gives ActivePage a history to
    // clear. The braces end the edit before UndoCount is read.
    TEdit e(*window);
    e.Added(window->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}));
  }
  ASSERT_GT(window->UndoCount, 0);
  EXPECT_EQ(Value("GetPageMax"), 1);
  // Pages count from 0, so asking for page 3 of a one-page document appends pages 1, 2 and 3, and
  // GetPageMax gives the number of pages, 4, not the highest index.
  ASSERT_TRUE(Run("begin ActivePage(3); Writeln(IntToStrF('%d', GetPageMax)); end."));
  EXPECT_EQ(Lines().back(), "4");
  ASSERT_EQ(window->PageCount(), 4);
  EXPECT_EQ(window->Pages[1].Name, "Page1");
  EXPECT_EQ(window->Pages[3].Name, "Page3");
  EXPECT_EQ(window->CurrentPage, 3);
  EXPECT_EQ(window->Pages[3].Visible, 1);
  // Switching to the appended page emptied the undo history, including the entry made above.
  EXPECT_EQ(window->UndoCount, 0);
  EXPECT_EQ(window->UndoStep, 0);
  // 32768 is one more than a signed 16-bit number can hold. A refused page is no script error: the
  // run succeeds and the current page stays.
  for (const char* bad : {"-1", "40000", "32768"}) {
    ASSERT_TRUE(Run(std::string("begin ActivePage(") + bad + "); end."));
    EXPECT_EQ(window->PageCount(), 4) << bad;
    EXPECT_EQ(window->CurrentPage, 3) << bad;
  }
  ASSERT_TRUE(Run("begin ActiveLayer(-1); ActiveLayer(40000); end."));
  EXPECT_EQ(window->LayerCount(), 1);
}

TEST_F(ApiDrawing, AfterActivePageTheLayerExistsOnTheNewPage) {
  // Page 0 with three layers, the last current; page 1 with two.
  window->AddLayer("");
  window->AddLayer("");
  window->AddPage("");
  window->CurrentPage = 1;
  window->AddLayer("");
  window->CurrentPage = 0;
  window->CurrentLayer = 2;
  // Layer 2 does not exist on page 1, so the first line goes to that page's last layer, 1. Page 2
  // is appended with a single layer, so the second line goes to layer 0 although layer 2 was
  // current before.
  ASSERT_TRUE(Run("var i: Integer; begin ActivePage(1); i := Line(0, 0, 10, 0); ActivePage(0); ActiveLayer(2);"
                  " ActivePage(2); i := Line(0, 0, 10, 0); end."));
  ASSERT_EQ(window->ElementCount, 2);
  EXPECT_EQ(El(0).Page, 1);
  EXPECT_EQ(El(0).Layer, 1);
  EXPECT_EQ(El(1).Page, 2);
  EXPECT_EQ(El(1).Layer, 0);
  // Only what followed the last switch is one undo step.
  EXPECT_EQ(window->UndoStep, 1);
  window->Undo();
  EXPECT_EQ(El(0).Deleted, 0);
  EXPECT_EQ(El(1).Deleted, 1);
}

TEST_F(ApiDrawing, ActiveLayerAppendsLayersAndEntityCountCountsThem) {
  ASSERT_TRUE(Run("var i: Integer; begin ActiveLayer(2); i := Line(0, 0, 10, 0); i := Circle(0, 0, 1);"
                  " Writeln(IntToStrF('%d', GetLayerMax)); Writeln(IntToStrF('%d', GetActiveLayer));"
                  " Writeln(IntToStrF('%d', EntityCount)); ActiveLayer(0);"
                  " Writeln(IntToStrF('%d', EntityCount)); end."));
  // GetLayerMax is a count, 3 for layers 0 to 2. EntityCount covers the active layer only: both
  // elements on layer 2, none on layer 0.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"3", "2", "2", "0"}));
  EXPECT_EQ(window->Pages[0].Layers[2].Name, "Layer2");
}

TEST_F(ApiDrawing, HotLayerShowsOneLayerAndMarksItsRow) {
  window->AddLayer("");
  window->AddLayer("");
  std::vector<std::vector<std::array<std::string, 2>>> grids;
  // Each refresh of the grid is stored as a copy of its cells, since a later refresh overwrites
  // them; the first copy shows what HotLayer itself did.
  MainForm().ControlChanged = [&](const std::string& name) {
    if (name == "LayerGrid") grids.push_back(MainForm().LayerGrid.Cells);
  };
  ASSERT_TRUE(Run("begin HotLayer(0); end."));
  ASSERT_FALSE(grids.empty());
  ASSERT_EQ(grids[0].size(), 3u);
  EXPECT_EQ(grids[0][0][0], "<IMG src=\"idx:2\">  0");
  EXPECT_EQ(grids[0][1][0], "<IMG src=\"idx:0\">  1");
  EXPECT_EQ(grids[0][2][0], "<IMG src=\"idx:0\">  2");
  EXPECT_EQ(window->Pages[0].Layers[0].Visible, 1);
  EXPECT_EQ(window->Pages[0].Layers[1].Visible, 0);
  EXPECT_EQ(window->CurrentLayer, 0);
  grids.clear();
  // 3 is one past the last layer and -1 is below the first; neither may refresh the grid or change
  // which layers are visible.
  ASSERT_TRUE(Run("begin HotLayer(3); HotLayer(-1); end."));
  // Only the run's own refresh at its end.
  EXPECT_EQ(grids.size(), 1u);
  EXPECT_EQ(window->Pages[0].Layers[1].Visible, 0);
  // The handler refers to the local grids, so it must not outlast this test.
  MainForm().ControlChanged = nullptr;
}

TEST_F(ApiDrawing, AttributesSetTheMainWindowsValuesAndButtons) {
  TButtonForm form;
  form.ActiveChild = window.get();
  // The dialog now works on this form instead of the shared one, which is why the form needs its
  // own ActiveChild.
  dlg.FormState = &form;
  struct Case {
    const char* call;
    int32_t lineType, width, colour;
    const char* pressed;  // nullptr: no button touched
  };
  // Pen numbers are stored one lower than given: 16 becomes 15 and 0 becomes -1, the automatic
  // pen. An unknown line type falls back to solid, while a width or pen out of range leaves the
  // value and the buttons alone.
  const Case cases[] = {
      {"LineType(3)", 3, 1, 4, "DashDotButton"},
      {"LineType(9)", 0, 1, 4, "SolidButton"},
      {"LineType(6)", 6, 1, 4, "TempLineButton"},
      {"LineWidth(3)", 0, 3, 4, "Dot3Button"},
      {"LineWidth(4)", 0, 1, 4, nullptr},
      {"LineWidth(0)", 0, 1, 4, nullptr},
      {"PenNo(0)", 0, 1, -1, "AutoPenButton"},
      {"Color(16)", 0, 1, 15, "Pen15Button"},
      {"PenNo(1)", 0, 1, 0, "Pen0Button"},
      {"PenNo(17)", 0, 1, 4, nullptr},
      {"PenNo(-1)", 0, 1, 4, nullptr},
  };
  for (const Case& c : cases) {
    // LineType(9) must set solid, not leave it.
    form.CurrentLineType = std::string(c.call) == "LineType(9)" ? 2 : 0;
    form.CurrentLineWidth = 1;
    form.CurrentColor = 4;
    // Buttons of the previous case would otherwise be counted in this one.
    form.Down.clear();
    ASSERT_TRUE(Run(std::string("begin ") + c.call + "; end.")) << c.call;
    EXPECT_EQ(form.CurrentLineType, c.lineType) << c.call;
    EXPECT_EQ(form.CurrentLineWidth, c.width) << c.call;
    EXPECT_EQ(form.CurrentColor, c.colour) << c.call;
    if (c.pressed) {
      EXPECT_TRUE(form.Down[c.pressed]) << c.call;
      int down = 0;
      // Exactly one attribute button may be down. ScriptRunButton is left out because it belongs
      // to running the script, not to the attribute.
      for (const auto& [name, isDown] : form.Down) down += isDown && name != "ScriptRunButton" ? 1 : 0;
      EXPECT_EQ(down, 1) << c.call;
    } else {
      // Even a release counts as touching, so no other name may appear here, whatever its state.
      for (const auto& [name, isDown] : form.Down) EXPECT_EQ(name, "ScriptRunButton") << c.call;
    }
  }
  struct Size {
    const char* call;
    const char* text;
  };
  // Sizes are cut after four decimals, not rounded: 12.34567 gives 12.3456, and 999.99999 stays
  // below the refused 1000. Refused sizes leave the 3.2 set before each call.
  const Size sizes[] = {{"SetTextSize(12.34567)", "12.3456"},
                        {"SetTextSize(0.05)", "3.2"},
                        {"SetTextSize(1000)", "3.2"},
                        {"SetTextSize(999.99999)", "999.9999"},
                        {"SetTextSize(3)", "3"}};
  for (const Size& s : sizes) {
    form.TextSizeCombo.Text = "3.2";
    ASSERT_TRUE(Run(std::string("begin ") + s.call + "; end.")) << s.call;
    EXPECT_EQ(form.TextSizeCombo.Text, s.text) << s.call;
  }
  // The form is a local and the dialog outlives it, so the pointer is taken back before the test
  // ends.
  dlg.FormState = nullptr;
}

TEST_F(ApiDrawing, ScalesSettingsAndTheLocalOriginAreReported) {
  window->Pages[0].DrawScale = 2.0;
  window->Pages[0].DimScale = 0.5;
  window->LocalOrigin = {12.5, -3.0};
  ASSERT_TRUE(Run("begin Writeln(FloatToStrF('%g', GetScale)); Writeln(FloatToStrF('%g', GetDimScale));"
                  " Writeln(FloatToStrF('%g', GetDimParmA)); Writeln(FloatToStrF('%g', GetDimParmF));"
                  " Writeln(FloatToStrF('%g', GetLocalX)); Writeln(FloatToStrF('%g', GetLocalY)); end."));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2", "0.5", "2.5", "0.5", "12.5", "-3"}));
}

TEST_F(ApiDrawing, WithoutADrawingWindowADrawingFunctionEndsTheRunAbnormally) {
  // The fixture's window still exists; only the main form no longer names it as active, and that
  // alone must stop the run.
  MainForm().ActiveChild = nullptr;
  EXPECT_FALSE(Run("var i: Integer; begin i := Line(0, 0, 10, 0); end."));
  EXPECT_TRUE(dlg.AbnormalEnd);
}

}  // namespace
