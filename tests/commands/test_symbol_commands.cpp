// The symbol commands driven through the dispatcher with scripted events.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commands/draw/SymbolCommands.h"
#include "docwindow/HitTest.h"
#include "docwindow/RubberBand.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "document/Edit.h"
#include "document/SymbolFile.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/RecordingCanvas.h"

using pvtest::EngineTest;
using pvtest::J;
using pvtest::Ui;

namespace {

// Plays whole sessions of the symbol commands, from placing and moving to exploding and saving, by
// putting input into the window and sending one event at a time to CommandDispatcher. Each test
// works in its own temporary symbol folder, filled by SetUp with two small symbols and one file of
// a foreign format. Results are read from the elements, the undo list, the current step, the
// prompts and the message boxes. Answers to file choosers and boxes must be queued before the
// event that opens them. Further tests cover hit distances and the first filling of the symbol
// folder.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// What d3 to d5 mean depends on the kind: for a line d3 and d4 are the end point, for circles and
// arcs they are radius, start and end angle, and for a text d4 is the height. Line type 1 and
// width 2 are fixed here, and the explode test expects to find them on the placed elements.
TSymbolEntry Rec(uint8_t kind, uint8_t colour, double x, double y, double d3, double d4, double d5,
                 const std::string& text = {}) {
  TSymbolEntry e;
  e.Rec.Kind = kind;
  e.Rec.Color = colour;
  e.Rec.LineType = 1;
  e.Rec.Width = 2;
  e.Rec.X = x, e.Rec.Y = y, e.Rec.D3 = d3, e.Rec.D4 = d4, e.Rec.D5 = d5;
  e.Text = text;
  return e;
}

// Shared ground for the symbol tests: a clean command state, a private folder with known files,
// and helpers that each turn one user action into the event the dispatcher expects.
class SymbolCommandTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The command state, main form and configuration are not members of the fixture, so they are
    // set to known values before each test.
    SymbolCommandState() = {};
    MainForm().CurrentSymbolFile.clear();
    ConfigDlg().SymbolColor = 0;
    folder = pvtest::MakeTempDir("symbol_commands");
    ConfigDlg().SymbolFolder = folder;
    ForgetSymbolFiles();
    ResetRubberBands();
    // Later numbers rest on these two: A is a line from (0, 0) to (4, 0), B a full circle of
    // radius 2.
    Write("A.QS7", {Rec(kSymbolLine, 1, 0, 0, 4, 0, 0)});
    Write("B.QS7", {Rec(kSymbolCircle, 2, 0, 0, 2, 0, kTwoPi)});
    // It has the right extension but no valid content, so it is found by name and then refused for
    // its format. The zero byte is appended separately because a plain literal would end before
    // it.
    platform::WriteFileAtomically(platform::JoinPath(folder, "OLD.QS7"), std::string("DOZUDORI V6") + '\0');
  }
  void Write(const std::string& name, const std::vector<TSymbolEntry>& entries) {
    // A fatal assertion leaves only this helper, so the test goes on even when the file could not
    // be written.
    ASSERT_TRUE(WriteSymbolFile(platform::JoinPath(folder, name), entries));
  }
  // Starts a command as its tool button does.
  void Start(const char* button) {
    // The dispatcher goes by the numeric id, while the tests name the button. An unknown name
    // makes at() throw, so a misspelt button cannot start a wrong command.
    static const std::map<std::string, int32_t> kIds = {
        {"SymbolButton", 3000},       {"SymbolMoveButton", 3010},   {"SymbolScaleButton", 3020},
        {"SymbolRotButton", 3030},    {"SymbolTurn90Button", 3040}, {"SymbolTurn180Button", 3041},
        {"SymbolReadButton", 3050},   {"SymbolAlterButton", 3060},  {"Symbol2DrawButton", 3070},
        {"SymbolSaveButton", 3080}};
    TMainFormState& f = MainForm();
    f.CommandId = kIds.at(button);
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  // The text has to be in the window before the event goes out, because the command handles it
  // during the dispatch. Number sends the same event but fills InputValue instead.
  void Type(const std::string& text) {
    w->InputText = text;
    CommandDispatcher(w.get(), kEvEntry);
  }
  void Number(double v) {
    w->InputValue = v;
    CommandDispatcher(w.get(), kEvEntry);
  }
  // HoverState tells the command which element is under the cursor. The point still matters, since
  // the side of a line it lies on decides the angle taken.
  void Pick(int32_t i, double x, double y) {
    w->HoverState = i;
    Point(x, y, kEvPick);
  }
  // Uses the same text field as Type, but the event marks it as a browsed path, which must lie
  // inside the symbol folder.
  void Choose(const std::string& path) {
    w->InputText = path;
    CommandDispatcher(w.get(), kEvFileChosen);
  }
  // A symbol shown in the window at its last drawing.
  int32_t Symbol(double x, double y, const std::string& name, double angle = 0.0, double scale = 1.0) {
    // Drawn is set by hand because nothing is painted here, and quoting passes over symbols whose
    // Drawn is 0.
    const int32_t i = w->AddSymbol({.X = x, .Y = y, .Angle = angle, .Scale = scale, .File = name}, false);
    w->Elements[size_t(i)].Drawn = 1;
    return i;
  }
  const tgDrawBase& El(int32_t i) const { return w->Elements[size_t(i)]; }
  std::string Box() const { return Ui().LastBox(); }
  // The path the next file chooser answers ("" cancels it).
  static void AnswerFile(const std::string& path) { Ui().fileAnswers.push_back(path); }
  size_t Boxes() const { return Ui().boxes.size(); }
  std::string folder;
};

// ---------------------------------------------------------------- place

TEST_F(SymbolCommandTest, PlaceChecksTheFileThenTakesAnAngleAndPlacesCopies) {
  // The steps run 1 for the name, 3 for the angle and 4 for the position. Step 2 is not seen on
  // this path; the preset start uses it.
  Start("SymbolButton");
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("配置シンボル名を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x10);
  EXPECT_EQ(w->InputFlags, 0xA0);
  EXPECT_EQ(MainForm().CADOpenDialog.DefaultExt, "QS7");
  EXPECT_EQ(MainForm().CADOpenDialog.InitialDir, folder + "/");

  // Neither a missing file nor one of the wrong format moves the command on, so the next name can
  // be typed without a new start.
  Type("NONE");
  EXPECT_EQ(Box(), J("指定シンボルが見つかりません。"));
  EXPECT_EQ(Step(), 1);
  Type("old");  // found whatever the case, but no symbol file
  EXPECT_EQ(Box(), J("シンボルのファイル形式が違います。"));
  EXPECT_EQ(Step(), 1);

  // The extension is added but the typed case is kept, so the stored name is a.QS7 although the
  // file was written as A.QS7.
  Type("a");
  EXPECT_EQ(MainForm().CurrentSymbolFile, "a.QS7");
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Prompt(), J("配置角度を入力して下さい。（直線引用可）"));
  EXPECT_EQ(w->PickFilter, 0x02);
  EXPECT_EQ(w->InputFlags, 0x08);
  EXPECT_TRUE(MainForm().RepeatAvailable);

  const size_t boxes = Boxes();
  // The limits are inclusive: 360.5 is refused with a message and -360 is taken. The accepted
  // value is stored as it stands, -2π, and not reduced to 0.
  Number(360.5);
  EXPECT_EQ(Box(), J("角度設定範囲は ±360.0度です。"));
  EXPECT_EQ(Boxes(), boxes + 1);
  EXPECT_EQ(Step(), 3);
  // NaN fails every comparison, so a check that only looks for values outside the limits would let
  // it through. The step must stay at 3.
  Number(std::nan(""));
  EXPECT_EQ(Step(), 3);
  Number(-360);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Prompt(), J("配置座標を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x33F);
  EXPECT_EQ(w->InputFlags, 0x11);
  EXPECT_EQ(w->RubberBandKind, 20);
  EXPECT_FALSE(MainForm().RepeatAvailable);

  // A free click and a snapped point both place a copy. The command stays at step 4 with its
  // rubber band, and each copy is an undo step of its own, two in all.
  Point(10, 20);
  Point(30, 40, kEvSnapPoint);
  ASSERT_EQ(w->ElementCount, 2);
  for (int32_t i : {0, 1}) {
    EXPECT_EQ(El(i).Kind, kSymbol);
    EXPECT_NEAR(El(i).D(2), -kTwoPi, 1e-12);
    EXPECT_EQ(El(i).D(3), 1.0);
    EXPECT_EQ(w->ElementString(El(i).Str1), "a.QS7");
    EXPECT_EQ(El(i).Color, 0);
  }
  EXPECT_EQ(El(1).D(0), 30.0);
  EXPECT_EQ(w->UndoStep, 2);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(w->RubberBandKind, 20);
}

TEST_F(SymbolCommandTest, PlaceTakesTheAngleOfAPickedLineFromTheSideItWasPickedOn) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  struct Case {
    // The line runs left to right. Picked above, at y = 1, it gives angle 0; picked below gives π;
    // a pick exactly on it, at y = 0, counts as below.
    double y, angle;
  } cases[] = {{1.0, 0.0}, {-1.0, kPi}, {0.0, kPi}};
  for (const Case& c : cases) {
    Start("SymbolButton");
    Type("A");
    Pick(line, 5, c.y);
    EXPECT_EQ(Step(), 4) << c.y;
    EXPECT_NEAR(SymbolCommandState().PlaceAngle, c.angle, 1e-12) << c.y;
  }
  // Anything but a line beeps.
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5}, false);
  // The command is started afresh because the loop left it at step 4, where a pick would no longer
  // be read as an angle.
  Start("SymbolButton");
  Type("A");
  const int beeps = Beeps();
  Pick(circle, 5, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Step(), 3);
}

TEST_F(SymbolCommandTest, PresetStartGoesToTheAngleWithTheChosenFile) {
  // As a quick-symbol button starts the command (the click itself: tests/shell).
  TMainFormState& f = MainForm();
  // The file must be set before the event, since this start skips the name prompt and goes
  // straight from step 2 to the angle.
  f.CurrentSymbolFile = "B.QS7";
  f.CommandId = 3000;
  f.CommandStep = 2;
  CommandDispatcher(w.get(), kEvPresetStart);
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Prompt(), J("配置角度を入力して下さい。（直線引用可）"));
  Number(90);
  Point(1, 2);
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(w->ElementString(El(0).Str1), "B.QS7");
  EXPECT_NEAR(El(0).D(2), kPi / 2, 1e-12);
}

TEST_F(SymbolCommandTest, BrowsedFilesMustLieInTheSymbolFolder) {
  Start("SymbolButton");
  // The subfolder has to exist before Write puts a file in it.
  ASSERT_TRUE(platform::MakeFolders(folder + "/sub"));
  Write("sub/C.QS7", {Rec(kSymbolLine, 1, 0, 0, 1, 1, 0)});
  const int beeps = Beeps();
  // Same file name, but outside the symbol folder: it beeps and the command stays at step 1. The
  // path inside the folder is accepted and stored relative to it, as sub/C.QS7.
  Choose("/elsewhere/C.QS7");
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Step(), 1);
  Choose(folder + "/sub/C.QS7");
  EXPECT_EQ(MainForm().CurrentSymbolFile, "sub/C.QS7");
  EXPECT_EQ(Step(), 3);
  // A picked symbol gives its name too.
  const int32_t s = Symbol(0, 0, "B.QS7");
  // Starting again returns to the name step, the only one in which picking a symbol supplies its
  // name.
  Start("SymbolButton");
  Pick(s, 0, 0);
  EXPECT_EQ(MainForm().CurrentSymbolFile, "B.QS7");
  EXPECT_EQ(Step(), 3);
}

// ---------------------------------------------------------------- move, scale, angle, turn

TEST_F(SymbolCommandTest, MoveFollowsClicksAndPicksButNotTypedCoordinates) {
  const int32_t s = Symbol(5, 5, "A.QS7");
  Start("SymbolMoveButton");
  EXPECT_EQ(w->PickFilter, 0x8000010);
  EXPECT_EQ(Prompt(), J("再配置シンボルを選択して下さい"));
  Pick(s, 5, 5);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("移動先座標を入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 21);
  const int beeps = Beeps();
  // A typed coordinate arrives as an entry event with the point already filled in. Moving refuses
  // it and leaves the symbol at x = 5, whereas the base point of the save command accepts the same
  // event.
  w->LastInputPoint = {50, 50};
  CommandDispatcher(w.get(), kEvEntry);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(El(s).D(0), 5.0);
  Point(20, 30);
  EXPECT_EQ(El(s).D(0), 20.0);
  EXPECT_EQ(El(s).D(1), 30.0);
  // One move makes one record, and the command is back at step 1 with no rubber band, ready for
  // the next symbol.
  ASSERT_EQ(w->UndoCount, 1);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoChanged);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->RubberBandKind, 0);
  w->Undo();
  EXPECT_EQ(El(s).D(0), 5.0);
  // A picked element gives its characteristic point.
  const int32_t p = w->AddPoint({.Color = 0}, {.X = 40, .Y = 50}, false);
  // No new start is needed, as the command already waits at step 1. Undo put the symbol back at
  // (5, 5).
  Pick(s, 5, 5);
  // The click is at (41, 49) but the symbol must land on the picked point itself, (40, 50).
  Pick(p, 41, 49);
  EXPECT_EQ(El(s).D(0), 40.0);
  EXPECT_EQ(El(s).D(1), 50.0);
}

TEST_F(SymbolCommandTest, ScaleTakesTheMagnitudeWithinItsRange) {
  const int32_t s = Symbol(0, 0, "A.QS7");
  struct Case {
    double typed;
    // The range 0.01 to 100 includes both ends and applies to the magnitude: -2 is taken and
    // stored as 2, while 0.005 and 150 bring the message and keep step 1.
    bool taken;
  } cases[] = {{-2, true}, {0.005, false}, {150, false}, {0.01, true}, {100, true}};
  for (const Case& c : cases) {
    Start("SymbolScaleButton");
    EXPECT_EQ(Prompt(), J("変更倍率を入力して下さい"));
    const size_t boxes = Boxes();
    Number(c.typed);
    if (!c.taken) {
      EXPECT_EQ(Step(), 1) << c.typed;
      EXPECT_EQ(Boxes(), boxes + 1);
      EXPECT_EQ(Box(), J("倍率設定範囲は 0.01～100 倍です。"));
      continue;
    }
    EXPECT_EQ(Step(), 2) << c.typed;
    EXPECT_EQ(Prompt(), J("倍率変更シンボルを選択して下さい"));
    Pick(s, 0, 0);
    Pick(s, 0, 0);  // the step stays: every further pick gets the same scale
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(El(s).D(3), std::fabs(c.typed));
  }
}

TEST_F(SymbolCommandTest, AngleSetsTheTypedOrPickedAngle) {
  // The symbol starts at angle 1.0 so that setting can be told from adding: 45 degrees must give
  // π/4, not 1 + π/4.
  const int32_t s = Symbol(0, 0, "A.QS7", 1.0);
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 0, .Y2 = 10}, false);
  Start("SymbolRotButton");
  Number(400);
  EXPECT_EQ(Box(), J("角度設定範囲は ±360.0度です。"));
  EXPECT_EQ(Step(), 1);
  Number(45);
  Pick(s, 0, 0);
  EXPECT_NEAR(El(s).D(2), kPi / 4, 1e-12);
  Start("SymbolRotButton");
  Pick(line, -1, 5);  // left of the upward line: its direction
  Pick(s, 0, 0);
  EXPECT_NEAR(El(s).D(2), kPi / 2, 1e-12);
}

TEST_F(SymbolCommandTest, TurnAddsQuarterOrHalfTurnsAndComesBackToZero) {
  const int32_t s = Symbol(0, 0, "A.QS7");
  Start("SymbolTurn90Button");
  EXPECT_EQ(Prompt(), J("回転シンボルを選択して下さい"));
  // The fourth quarter turn must come out as 0 and not 2π, and the exact comparison after the loop
  // allows no rounding residue.
  const double expected[] = {kPi / 2, kPi, 3 * kPi / 2, 0.0};
  for (double a : expected) {
    Pick(s, 0, 0);
    EXPECT_NEAR(El(s).D(2), a, 1e-12);
  }
  EXPECT_EQ(El(s).D(2), 0.0);
  const int beeps = Beeps();
  Number(90);  // a typed number beeps
  EXPECT_EQ(Beeps(), beeps + 1);

  // Written straight into the element, so it makes no undo step. From 3π/2 a half turn gives 5π/2,
  // which is brought back to π/2. The five steps counted below are the four quarter turns and this
  // one.
  w->Elements[size_t(s)].SetD(2, 3 * kPi / 2);
  Start("SymbolTurn180Button");
  Pick(s, 0, 0);
  EXPECT_NEAR(El(s).D(2), kPi / 2, 1e-12);
  EXPECT_EQ(w->UndoStep, 5);
}

// ---------------------------------------------------------------- quote and replace

TEST_F(SymbolCommandTest, QuoteAddsAtEveryShownSymbolOfThatNameOnce) {
  AllowUnsoundDocument();
  // A second layer and page are needed so that index 1, given to one of the symbols below, exists.
  w->AddLayer("");
  w->AddPage("");
  const int32_t picked = Symbol(1, 1, "A.QS7");
  Symbol(2, 2, "a.qs7");                       // another case
  const int32_t hidden = Symbol(3, 3, "A.QS7");
  w->Elements[size_t(hidden)].Drawn = 0;       // not on the screen at its last drawing
  const int32_t other = Symbol(4, 4, "A.QS7");
  w->Elements[size_t(other)].Page = 1;         // another shown page and layer
  w->Elements[size_t(other)].Layer = 1;
  Symbol(5, 5, "B.QS7");

  Start("SymbolReadButton");
  EXPECT_EQ(w->PickFilter, 0x10);
  Pick(picked, 1, 1);
  EXPECT_EQ(Prompt(), J("配置するシンボル名を入力して下さい"));
  Type("NOPE");
  EXPECT_EQ(Box(), J("指定シンボルが検索できません。"));
  EXPECT_EQ(Step(), 2);
  // New symbols are appended, so this count is the index of the first one. They follow the order
  // of the symbols they were added to, at x = 1, 2 and 4. The undrawn symbol at 3 and the B symbol
  // at 5 get none.
  const int32_t before = w->ElementCount;
  Type("B");
  ASSERT_EQ(w->ElementCount, before + 3);
  EXPECT_EQ(El(before).D(0), 1.0);
  EXPECT_EQ(El(before + 1).D(0), 2.0);
  EXPECT_EQ(El(before + 2).D(0), 4.0);
  for (int32_t i = before; i < before + 3; ++i) {
    EXPECT_EQ(w->ElementString(El(i).Str1), "B.QS7");
    // The added symbols stand at angle 0.
    EXPECT_EQ(El(i).D(2), 0.0);
  }
  EXPECT_EQ(w->UndoStep, 3);  // one undo step each
  EXPECT_EQ(Step(), 1);

  // Nothing of the name shown: the message.
  Start("SymbolReadButton");
  // The picked symbol is the only Z and is not drawn, so picking supplies a name but the search
  // for shown symbols finds nothing.
  const int32_t lone = Symbol(9, 9, "Z.QS7");
  w->Elements[size_t(lone)].Drawn = 0;
  Pick(lone, 9, 9);
  Type("A");
  EXPECT_EQ(Box(), J("引用するシンボルが検索できません。"));
}

// Unlike quoting, which reached a symbol on another page and layer, replacing leaves the A on
// layer 1 alone.
TEST_F(SymbolCommandTest, ReplaceRenamesOnlyTheCurrentPageAndLayerWithoutRegardToCase) {
  w->AddLayer("");
  const int32_t a1 = Symbol(1, 1, "A.QS7");
  const int32_t a2 = Symbol(2, 2, "a.QS7");
  const int32_t other = Symbol(3, 3, "A.QS7");
  w->Elements[size_t(other)].Layer = 1;
  Start("SymbolAlterButton");
  Pick(a1, 1, 1);
  EXPECT_EQ(Prompt(), J("置換後のシンボル名を入力して下さい"));
  Type("NOPE");
  EXPECT_EQ(Box(), J("指定シンボルが検索できません。"));
  Type("B");
  EXPECT_EQ(w->ElementString(El(a1).Str1), "B.QS7");
  EXPECT_EQ(w->ElementString(El(a2).Str1), "B.QS7");
  EXPECT_EQ(w->ElementString(El(other).Str1), "A.QS7");
  // Both renamed symbols have a record, but the records share one step, so a single undo restores
  // them both.
  ASSERT_EQ(w->UndoCount, 2);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoChangedMany);
  EXPECT_EQ(w->UndoList[1].Step, w->UndoList[0].Step);
  EXPECT_EQ(w->UndoStep, 1);
  w->Undo();
  // The old name returns in its own spelling, with the lower-case a.
  EXPECT_EQ(w->ElementString(El(a2).Str1), "a.QS7");

  // No symbol of the name on this page and layer: the message.
  Start("SymbolAlterButton");
  // The name and step are set directly, since there is no Q symbol that could be picked to get
  // there.
  MainForm().CurrentSymbolFile = "Q.QS7";
  MainForm().CommandStep = 2;
  Type("A");
  EXPECT_EQ(Box(), J("置換するシンボルが検索できません。"));
}

// ---------------------------------------------------------------- explode

TEST_F(SymbolCommandTest, ExplodePlacesEveryRecordAndGroupsUndoStepsAtTexts) {
  Write("E.QS7", {Rec(kSymbolLine, 1, 0, 0, 5, 0, 0), Rec(kSymbolText, 4, 1, 1, 0.5, 3.5, 0, "T"),
                  Rec(kSymbolCircle, 2, 0, 0, 2, 0, kTwoPi), Rec(kSymbolArc, 3, 0, 0, 3, 0.25, 2.0)});
  // The name differs in case from the file E.QS7 and must still open it.
  const int32_t s = Symbol(10, 20, "e.qs7");
  Start("Symbol2DrawButton");
  EXPECT_EQ(Prompt(), J("分解するシンボルを選択して下さい"));
  Pick(s, 10, 20);
  EXPECT_TRUE(El(s).Deleted);
  // The exploded symbol is marked as deleted but keeps index 0, so its four parts take 1 to 4 in
  // the order of the file.
  ASSERT_EQ(w->ElementCount, 5);
  EXPECT_EQ(El(1).Kind, kLine);
  // The record's line runs from (0, 0) to (5, 0); placed at (10, 20) with scale 1 and angle 0 it
  // goes from x = 10 to 15.
  EXPECT_EQ(El(1).D(0), 10.0);
  EXPECT_EQ(El(1).D(2), 15.0);
  EXPECT_EQ(El(1).Color, 1);
  EXPECT_EQ(El(1).LineType, 1);
  EXPECT_EQ(El(1).Width, 2);
  EXPECT_EQ(El(2).Kind, kText);
  EXPECT_EQ(El(2).D(3), 3.5);
  EXPECT_EQ(El(3).Kind, kCircle);
  EXPECT_EQ(El(4).Kind, kArc);
  EXPECT_EQ(El(4).D(3), 0.25);  // angle 0: as stored
  EXPECT_EQ(El(4).D(4), 2.0);
  // Deletion, then the line with the text, then the circle with the arc.
  ASSERT_EQ(w->UndoCount, 5);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoDeleted);
  EXPECT_EQ(w->UndoList[1].Step, w->UndoList[2].Step);
  EXPECT_EQ(w->UndoList[3].Step, w->UndoList[2].Step + 1);
  EXPECT_EQ(w->UndoList[4].Step, w->UndoList[3].Step);
  // Five records in three steps, so it takes three undos before the symbol is alive again and its
  // parts are gone.
  EXPECT_EQ(w->UndoStep, 3);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  w->Undo();
  w->Undo();
  EXPECT_EQ(LiveElements(), 1);
  EXPECT_FALSE(El(s).Deleted);
}

// Each undo step of an explosion is one edit: whoever shows the document hears of the
// deletion, then of the elements up to the text, then of the rest, each once.
TEST_F(SymbolCommandTest, ExplodeReportsEachUndoStepAsOneChange) {
  Write("E.QS7", {Rec(kSymbolLine, 1, 0, 0, 5, 0, 0), Rec(kSymbolText, 4, 1, 1, 0.5, 3.5, 0, "T"),
                  Rec(kSymbolCircle, 2, 0, 0, 2, 0, kTwoPi), Rec(kSymbolArc, 3, 0, 0, 3, 0.25, 2.0)});
  const int32_t s = Symbol(10, 20, "E.QS7");
  std::vector<TChangeList> heard;
  // Each list is copied when it is reported. The lambda refers to the local vector, so the
  // listener is removed below before that vector goes out of scope.
  w->ChangeListener = [&](const TChangeList& changes) { heard.push_back(changes); };
  Start("Symbol2DrawButton");
  Pick(s, 10, 20);
  w->ChangeListener = nullptr;
  // One report for each undo step, not one for each element: the deletion, then 1 and 2, then 3
  // and 4.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].Deleted, std::vector<int32_t>{s});
  EXPECT_TRUE(heard[0].Added.empty());
  EXPECT_EQ(heard[1].Added, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(heard[2].Added, (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(heard[2].Changed.empty());
}

TEST_F(SymbolCommandTest, ExplodeTurnsScalesAndTakesTheSymbolColourSetting) {
  // The end point (4, 0) is doubled to (8, 0), turned by 90 degrees to (0, 8) and moved by (10,
  // 10), which gives (10, 18). The start point falls on the insertion point itself.
  const int32_t s = Symbol(10, 10, "A.QS7", kPi / 2, 2.0);
  ConfigDlg().SymbolColor = 3;
  Start("Symbol2DrawButton");
  Pick(s, 10, 10);
  ASSERT_EQ(w->ElementCount, 2);
  EXPECT_NEAR(El(1).D(0), 10, 1e-12);
  EXPECT_NEAR(El(1).D(2), 10, 1e-12);
  EXPECT_NEAR(El(1).D(3), 18, 1e-12);
  // The record has colour 1, but the setting 3 overrides it and gives colour 2. With the setting
  // at 0, as in the explosion test above, the record's own colour is kept.
  EXPECT_EQ(El(1).Color, 2);
  // The deletion and the one line: two steps.
  EXPECT_EQ(w->UndoStep, 2);
}

TEST_F(SymbolCommandTest, ExplodeOfAMissingOrForeignFileChangesNothing) {
  // One symbol has no file and the other has a file of the wrong format. In both cases the symbol
  // must survive with no undo record, and step 1 lets the second pick follow without a new start.
  const int32_t gone = Symbol(0, 0, "GONE.QS7");
  const int32_t old = Symbol(0, 0, "OLD.QS7");
  Start("Symbol2DrawButton");
  Pick(gone, 0, 0);
  EXPECT_EQ(Box(), J("指定シンボルがオープンできません。"));
  Pick(old, 0, 0);
  EXPECT_EQ(Box(), J("シンボルのファイル形式が違います。"));
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(LiveElements(), 2);
  EXPECT_EQ(w->UndoCount, 0);
}

// ---------------------------------------------------------------- save

class SymbolSaveTest : public SymbolCommandTest {
 protected:
  // A window on a canvas: drawing the taken elements keeps them shown.
  void SetUp() override {
    SymbolCommandTest::SetUp();
    w->SizeClientArea(800, 600);
    w->SetWindowCanvas(&canvas);
  }
  void TearDown() override {
    // The canvas is a member of this fixture, so the window has to drop its pointer while the
    // canvas still exists.
    w->SetWindowCanvas(nullptr);
    SymbolCommandTest::TearDown();
  }
  // The same size as the client area set in SetUp.
  platform::RecordingCanvas canvas{800, 600};
  int32_t Shown(int32_t i) {
    w->Elements[size_t(i)].Drawn = 1;
    return i;
  }
  // Base point (0, 0) snapped, corners (x1, y1) and (x2, y2).
  void Range(double x1, double y1, double x2, double y2) {
    // The base point goes as a snapped point because a free click is refused there, while the
    // corners may be free. The second corner starts both the selection and the file question, so
    // answers must be queued before this call.
    Start("SymbolSaveButton");
    Point(0, 0, kEvSnapPoint);
    Point(x1, y1);
    Point(x2, y2);
  }
};

TEST_F(SymbolSaveTest, BasePointMustBeAKnownPoint) {
  Start("SymbolSaveButton");
  EXPECT_EQ(Prompt(), J("登録原点を入力して下さい"));
  const int beeps = Beeps();
  Point(1, 1);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Step(), 1);
  // A typed coordinate counts as a known point, so it passes where the free click at the same
  // place beeped.
  w->LastInputPoint = {1, 1};
  CommandDispatcher(w.get(), kEvEntry);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("登録範囲１を入力して下さい"));
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("登録範囲２を入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 4);
  Point(0, 0.00005);  // closer than 0.0001
  EXPECT_EQ(Beeps(), beeps + 2);
  EXPECT_EQ(Step(), 3);
}

TEST_F(SymbolSaveTest, SelectionTakesWhatCrossesTheRectangleAndWritesItRelativeToTheBase) {
  // The rectangle is the square from 0 to 10. Its corner (10, 10) lies 14.1 from the origin,
  // beyond the radius 12, so the outline passes through. The next circle, radius 50 about (5, 5),
  // has every corner within 7.1 of its centre, so its outline never enters.
  const int32_t crossing = Shown(w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 12}, false));     // outline crosses
  const int32_t enclosing = Shown(w->AddCircle({0, 0, 1}, {.Cx = 5, .Cy = 5, .R = 50},
                                               false));    // encloses: not taken
  const int32_t construction = Shown(w->AddLine({0, 6, 1}, {.X1 = 1, .Y1 = 1, .X2 = 9, .Y2 = 9},
                                                false));  // line type 6
  const int32_t text = Shown(w->AddText({.Color = 0}, {.X = 5, .Y = 5, .Angle = 0, .Height = 3, .Text = "T", .Font = "",
                                                       .Slant = 0}, false));
  w->Elements[size_t(text)].LineType = 6;                                       // texts of any line type
  const int32_t offView = w->AddLine({0, 0, 1}, {.X1 = 1, .Y1 = 1, .X2 = 9, .Y2 = 9},
                                     false);              // not shown when drawn
  const int32_t line = Shown(w->AddLine({3, 2, 1}, {.X1 = -5, .Y1 = 5, .X2 = 5, .Y2 = 5}, false));
  const int32_t otherPage = Shown(w->AddLine({0, 0, 1}, {.X1 = 1, .Y1 = 2, .X2 = 9, .Y2 = 2}, false));
  w->AddPage("");
  w->Elements[size_t(otherPage)].Page = 1;

  // Given without an extension; the file is read back below as SAVED.QS7.
  AnswerFile(platform::JoinPath(folder, "SAVED"));
  // The corners run from upper right to lower left, so the selection must also work with them in
  // reverse order.
  Range(10, 10, 0, 0);
  EXPECT_TRUE(El(crossing).Mark);
  EXPECT_FALSE(El(enclosing).Mark);
  EXPECT_FALSE(El(construction).Mark);
  EXPECT_TRUE(El(text).Mark);
  EXPECT_FALSE(El(offView).Mark);
  EXPECT_TRUE(El(line).Mark);
  EXPECT_FALSE(El(otherPage).Mark);
  EXPECT_EQ(Step(), 1);  // written: the command restarted

  std::vector<TSymbolEntry> out;
  std::string bytes;
  ASSERT_TRUE(platform::ReadFile(platform::JoinPath(folder, "SAVED.QS7"), bytes));
  ASSERT_EQ(ParseSymbolFile(bytes, out), TSymbolRead::Ok);
  // Records follow the order of the elements: circle, text, line. The line must carry its own
  // colour 3 and line type 2 into the file.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Rec.Kind, kSymbolCircle);
  EXPECT_EQ(out[1].Rec.Kind, kSymbolText);
  EXPECT_EQ(out[1].Text, "T");
  EXPECT_EQ(out[2].Rec.Color, 3);
  EXPECT_EQ(out[2].Rec.LineType, 2);
}

TEST_F(SymbolSaveTest, ArcsAreTestedAtTheirStepsAndOneArcGivesSixtyBytes) {
  // Steps of 0.087 from 0 fall at ... 1.479, 1.566; the arc ends at 1.60: the part from 1.566
  // on is not tested. The rectangle holds only points of angle above 1.57.
  const int32_t arc = Shown(w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 10, .Start = 0.0, .End = 1.60}, false));
  AnswerFile(platform::JoinPath(folder, "ARC.QS7"));
  // At the step 1.566 the arc is at x = 10·cos(1.566), about 0.05, and y just under 10. This
  // rectangle ends at x = -0.001 and misses it; moving the second corner to x = 0.2 takes it in.
  Range(-0.3, 9.99, -0.001, 10.5);
  EXPECT_FALSE(El(arc).Mark);
  EXPECT_EQ(Box(), J("指定範囲に対象要素がありません。"));
  // An empty selection keeps the first corner and its rubber band, so one more point is enough to
  // try again.
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(w->RubberBandKind, 4);
  // A new second corner from the same first corner takes the step at 1.566.
  Point(0.2, 10.5);
  EXPECT_TRUE(El(arc).Mark);
  std::string bytes;
  ASSERT_TRUE(platform::ReadFile(platform::JoinPath(folder, "ARC.QS7"), bytes));
  EXPECT_EQ(bytes.size(), 60u);
}

TEST_F(SymbolSaveTest, AnExistingFileIsReplacedOnlyWhenConfirmed) {
  Shown(w->AddLine({0, 0, 1}, {.X1 = 1, .Y1 = 1, .X2 = 2, .Y2 = 2}, false));
  const std::string path = platform::JoinPath(folder, "A.QS7");
  std::string before;
  // Keeps the bytes of the file written by SetUp, to tell an untouched file from a replaced one.
  ASSERT_TRUE(platform::ReadFile(path, before));

  AnswerFile(path);
  Ui().boxAnswers.push_back(platform::MsgResult::Cancel);
  Range(0, 0, 5, 5);
  ASSERT_FALSE(Ui().boxes.empty());
  // The path is the text of the box and the question itself is its caption.
  EXPECT_EQ(Ui().boxes.back().text, path);
  EXPECT_EQ(Ui().boxes.back().caption, J("シンボル更新しますか！"));
  // Declining keeps step 3 and the file byte for byte. The second attempt therefore sends just the
  // second corner, with both answers queued anew.
  EXPECT_EQ(Step(), 3);
  std::string now;
  ASSERT_TRUE(platform::ReadFile(path, now));
  EXPECT_EQ(now, before);

  AnswerFile(path);
  Ui().boxAnswers.push_back(platform::MsgResult::Ok);
  Point(5, 5);
  ASSERT_TRUE(platform::ReadFile(path, now));
  EXPECT_NE(now, before);
  EXPECT_EQ(Step(), 1);
  std::vector<TSymbolEntry> out;
  ASSERT_EQ(ParseSymbolFile(now, out), TSymbolRead::Ok);
  EXPECT_EQ(out[0].Rec.X, 1.0);
}

TEST_F(SymbolSaveTest, CancelRestartsAndLongPathsAreRefused) {
  Shown(w->AddLine({0, 0, 1}, {.X1 = 1, .Y1 = 1, .X2 = 2, .Y2 = 2}, false));
  // An empty answer cancels the chooser and restarts the command, while a path that is too long
  // brings a message and keeps step 3, so another corner can follow.
  AnswerFile("");
  Range(0, 0, 5, 5);
  EXPECT_EQ(Step(), 1);
  AnswerFile(folder + "/" + std::string(130, 'x') + ".QS7");
  Range(0, 0, 5, 5);
  EXPECT_EQ(Box(), J("シンボルのパスが長すぎます。"));
  EXPECT_EQ(Step(), 3);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- measured and shipped

TEST_F(SymbolCommandTest, PlacedSymbolsAreMeasuredOnTheirTurnedScaledParts) {
  // A.QS7 is a line from (0, 0) to (4, 0): turned by 90 degrees and doubled at (10, 10) it
  // runs from (10, 10) to (10, 18).
  const int32_t s = Symbol(10, 10, "A.QS7", kPi / 2, 2.0);
  // The first point is level with the segment and 0.5 to its right. The second lies on its
  // extension, 2 above the end at (10, 18), so the distance is taken to the end point and not to
  // the endless line.
  EXPECT_NEAR(hit::ElementDistance(w.get(), s, 10.5, 17), 0.5, 1e-9);
  EXPECT_NEAR(hit::ElementDistance(w.get(), s, 10, 20), 2.0, 1e-9);
}

TEST_F(SymbolCommandTest, AFirstStartFillsAMissingSymbolFolderWithTheShippedSymbols) {
  // The shipped files are found in the program folder first.
  const std::string shipped = platform::JoinPath(platform::ProgramFolder(), "SYMBOL");
  ASSERT_TRUE(platform::MakeFolders(shipped));
  ASSERT_TRUE(WriteSymbolFile(platform::JoinPath(shipped, "S.QS7"), {Rec(kSymbolLine, 1, 0, 0, 1, 0, 0)}));
  ASSERT_TRUE(platform::WriteFileAtomically(platform::JoinPath(shipped, "S.BMP"), "BM"));
  ASSERT_TRUE(platform::WriteFileAtomically(platform::JoinPath(shipped, "notes.txt"), "x"));

  // Neither NEW nor the folder below it exists yet, so the installation has to create both.
  ConfigDlg().SymbolFolder = platform::JoinPath(folder, "NEW/SYMBOL");
  EXPECT_TRUE(InstallShippedSymbols());
  EXPECT_EQ(platform::ListFolder(ConfigDlg().SymbolFolder), (std::vector<std::string>{"S.BMP", "S.QS7"}));
  // A folder that exists is the user's: nothing is copied into it again.
  EXPECT_FALSE(InstallShippedSymbols());
  // This folder exists from SetUp and has no S.QS7. The call must return false and still not add
  // the missing file.
  ConfigDlg().SymbolFolder = folder;
  EXPECT_FALSE(InstallShippedSymbols());
  EXPECT_FALSE(platform::FileExists(platform::JoinPath(folder, "S.QS7")));
  // These files lie under the program folder, not the test's temporary one, and would otherwise
  // remain there for later tests to find.
  std::filesystem::remove_all(platform::FsPath(shipped));
}

}  // namespace
