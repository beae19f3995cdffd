// The MILL NC program writer: the body's regrouping and tool changes, the file's head and
// tail, and the end of the job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "nc_lines.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "cam/CamJob.h"
#include "cam/MillNcWriter.h"
#include "docwindow/MDIChild.h"
#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "support/TestEnv.h"

namespace {
using namespace cam;

using pvtest::SplitCrLf;

// Gives each test an active child window, an empty job and a post with fixed settings. Tests
// either run WriteMillNcProgram on that window, with the dialog answers queued beforehand in
// pvtest::Ui(), or call Body to see the regrouped lines without head, tail or file.
class MillNc : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ResetDefaults();
    ConfigDlg().SpecComment = false;
    ResetCamJob();
    w = std::make_unique<TMDIChild>();
    MainForm().ActiveChild = w.get();
    f().MillGrid = TCamGrid{3, {std::vector<std::string>(3)}};
    post.SetAtcMode(0);
    post.SetSeqnNo(1), post.SetStopCode(1), post.SetToolListComment(1);
    post.SetToolOptimize(0), post.SetONo(0), post.SetFloatOut(1);
    post.SetParm(0, 0, "G90G17");
    post.SetParm(0, 6, "NEVER");
    post.SetParm(1, 0, "M30");
    post.SetParm(1, 5, "NEVER");
    f().MillPostText = "M.MP8";
    dir = pvtest::MakeTempDir("millnc");
  }
  void TearDown() override {
    f().CamMode = 0;
    // The global pointer is cleared before the window is destroyed, so it does not dangle.
    MainForm().ActiveChild = nullptr;
    w.reset();
    ResetCamJob();
    ConfigDlg().ResetDefaults();
  }
  TMainFormState& f() { return w->Form(); }
  void AddStage(std::vector<std::string> lines) {
    AppendCamStage();
    // AppendCamStage must come first, because back() is then the new stage and the grid row added
    // next belongs to it.
    ProcessList().back().NcText = std::move(lines);
    AddMillStageRow(f(), "s", "");
  }
  // Stage lines start with a five-digit key: the first digit fixes a position, the second gives an
  // order and the last ones the tool. After the key, T gives the T code, { opens the tool's run, }
  // closes it and a blank precedes ordinary text. CamMode 2 marks a job in progress; it drops to 0
  // once the program is written.
  void GoldenJob() {
    AddStage({"00001T01", "00001{(T01 DRIL-10)", "00001 M06", "00001 TOOL", "00001 G81X10.Y10.Z-5.R3.F100",
              "00001}G80"});
    AddStage({"00002T02", "00002{(T02 EMR-6)", "00002 M06", "00002 TOOL", "00002 G01X0.Y0.F200", "00002}G80"});
    f().CamMode = 2;
  }
  std::vector<std::string> Body(const std::vector<std::vector<std::string>>& stages) {
    std::vector<tgCamStge> st(stages.size());
    std::vector<const tgCamStge*> rows;
    for (size_t i = 0; i < stages.size(); ++i) {
      st[i].NcText = stages[i];
      rows.push_back(&st[i]);
    }
    return BuildMillNcBody(rows, post).Lines();
  }
  std::string Read(const std::string& path) {
    std::string b;
    platform::ReadFile(path, b);
    return b;
  }
  std::unique_ptr<TMDIChild> w;
  MillPostRecord post;
  std::string dir;
};

TEST_F(MillNc, GoldenProgram) {
  GoldenJob();
  HoleList().push_back({});
  pvtest::Ui().fileAnswers.push_back(dir + "/out.nc");
  WriteMillNcProgram(*w, post);
  // The first stage's TOOL becomes T02, the code of the next tool, plus an empty line; the last
  // stage has no successor and leaves just the empty line. Sequence numbers go on the { lines in
  // steps of ten, and FILE= shows the name in upper case.
  const std::vector<std::string> expected = {"%", "(POST=M.MP8 FILE=OUT.NC)", "", "(T01 DRIL-10)", "(T02 EMR-6)", "",
                                             "G90G17", "T01", "N0010(T01 DRIL-10)", "M06", "T02", "",
                                             "G81X10.Y10.Z-5.R3.F100", "G80", "N0020(T02 EMR-6)", "M06", "",
                                             "G01X0.Y0.F200", "G80", "", "M30", "%"};
  EXPECT_EQ(SplitCrLf(Read(dir + "/out.nc")), expected);
  EXPECT_TRUE(HoleList().empty());
  EXPECT_EQ(f().CamMode, 0);
}

TEST_F(MillNc, CancelledDialogLeavesTheJob) {
  GoldenJob();
  pvtest::Ui().fileAnswers.push_back("");
  WriteMillNcProgram(*w, post);
  EXPECT_EQ(f().CamMode, 2);
}

TEST_F(MillNc, UnwritableTargetKeepsTheJobAndTheOldFile) {
  GoldenJob();
  const std::string path = dir + "/old.nc";
  std::ofstream(path) << "OLD";
  // Write permission is taken from the folder, not from old.nc, so the save fails when it has to
  // create an entry there. The rights are given back before the checks, or the folder could not be
  // emptied later.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  pvtest::Ui().fileAnswers.push_back(path);
  WriteMillNcProgram(*w, post);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  EXPECT_EQ(Read(path), "OLD");
  EXPECT_EQ(f().CamMode, 2);
  EXPECT_NE(pvtest::Ui().LastBox().find(pvtest::J("ファイルが開けません")), std::string::npos);
}

TEST_F(MillNc, RowNamingNoStageStopsWithAMessage) {
  GoldenJob();
  // The first cell of a grid row names its stage, and 77 matches neither of the two. The writer
  // gives one message and creates no file.
  f().MillGrid.Rows[1][0] = "77";
  pvtest::Ui().fileAnswers.push_back(dir + "/x.nc");
  WriteMillNcProgram(*w, post);
  EXPECT_FALSE(platform::FileExists(dir + "/x.nc"));
  EXPECT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(f().CamMode, 2);
}

// After the program is written, the viewer and the editor of the settings are started on it,
// each with the program's path as its one argument, in that order.
TEST_F(MillNc, ViewerAndEditorStartOnTheWrittenProgram) {
  struct Start {
    std::string program;
    std::vector<std::string> args;
    bool operator==(const Start&) const = default;
  };
  struct Case {
    bool view;
    const char* viewTool;
    bool edit;
    const char* editTool;
    bool startWorks;
    std::vector<std::string> started;  // programs, in order
    int beeps;
  };
  const Case cases[] = {
      {true, "ncview", true, "/usr/bin/nceditor", true, {"ncview", "/usr/bin/nceditor"}, 0},
      {false, "ncview", true, "nceditor", true, {"nceditor"}, 0},
      {true, "", false, "nceditor", true, {}, 0},  // no viewer named: nothing started
      {true, "ncview", false, "", false, {"ncview"}, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<Start> starts;
    // The starter refers to starts and c, which live for one pass of the loop, so it is unset
    // again right after the write.
    platform::ProgramStarter() = [&](const std::string& program, const std::vector<std::string>& args) {
      starts.push_back({program, args});
      return c.startWorks;
    };
    ConfigDlg().NcViewExec = c.view, ConfigDlg().NcViewTool = c.viewTool;
    ConfigDlg().NcEditExec = c.edit, ConfigDlg().NcEditTool = c.editTool;
    GoldenJob();
    const std::string path = dir + "/out.nc";
    pvtest::Ui().fileAnswers.push_back(path);
    WriteMillNcProgram(*w, post);
    platform::ProgramStarter() = nullptr;
    ASSERT_EQ(starts.size(), c.started.size()) << c.viewTool << " " << c.editTool;
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], (Start{c.started[i], {path}}));
    EXPECT_EQ(pvtest::Ui().beeps, c.beeps);
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_EQ(f().CamMode, 0);  // the job ends whether the start worked or not
  }
}

// Nothing is started when the program could not be written.
TEST_F(MillNc, NoStartWithoutAProgram) {
  int starts = 0;
  platform::ProgramStarter() = [&](const std::string&, const std::vector<std::string>&) { return ++starts, true; };
  ConfigDlg().NcViewExec = true, ConfigDlg().NcViewTool = "ncview";
  GoldenJob();
  pvtest::Ui().fileAnswers.push_back(dir + "/no/such/folder/out.nc");
  WriteMillNcProgram(*w, post);
  platform::ProgramStarter() = nullptr;
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(f().CamMode, 2);
}

// An O is put before the answer unless it already begins with a capital O, so o1234 becomes
// Oo1234. A cancelled prompt still writes the program, just without the O line, and its second
// line is then the POST comment.
TEST_F(MillNc, ONumberAnswers) {
  post.SetONo(1);
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {std::string("1234"), "O1234"}, {std::string("O1234"), "O1234"}, {std::string("o1234"), "Oo1234"},
      {std::nullopt, nullptr}};
  for (const auto& [answer, line] : cases) {
    GoldenJob();
    pvtest::Ui().fileAnswers.push_back(dir + "/o.nc");
    pvtest::Ui().inputAnswers.push_back(answer);
    WriteMillNcProgram(*w, post);
    const std::vector<std::string> got = SplitCrLf(Read(dir + "/o.nc"));
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], line ? std::string(line) : std::string("(POST=M.MP8 FILE=O.NC)"));
  }
}

// With optimisation off the lines keep their given order. With it on they are sorted by the second
// digit, 2, 0, 1 becoming 0, 1, 2, which gives C, D, B. ATC mode 2 adds no opening T line to the
// body.
TEST_F(MillNc, OrderDigitsRegroupWithToolOptimize) {
  const std::vector<std::vector<std::string>> job = {{"02001 B", "00001 C", "01001 D"}};
  post.SetAtcMode(2);
  EXPECT_EQ(Body(job), (std::vector<std::string>{"B", "C", "D"}));
  post.SetToolOptimize(1);
  EXPECT_EQ(Body(job), (std::vector<std::string>{"C", "D", "B"}));
}

// X has a first digit of 1 and stays put, so sorting happens separately on each side of it: a, b
// become b, a before it and c, d become d, c after it.
TEST_F(MillNc, PositionDigitKeepsItsPlaceAndClosesTheRun) {
  post.SetAtcMode(2), post.SetToolOptimize(1);
  EXPECT_EQ(Body({{"01001 a", "00001 b", "10001 X", "01001 c", "00001 d"}}),
            (std::vector<std::string>{"b", "a", "X", "d", "c"}));
}

// Tools come in the order of first use, not by number: 5 is met first, so its later line c joins a
// ahead of tool 2's b.
TEST_F(MillNc, ToolOrderWithinOneOrderDigit) {
  post.SetAtcMode(2), post.SetToolOptimize(1);
  EXPECT_EQ(Body({{"00005 a"}, {"00002 b"}, {"00005 c"}}), (std::vector<std::string>{"a", "c", "b"}));
}

// Two stages in a row with one tool need no change between them, so E1 and the second (T01) are
// left out and E2 closes the joint run.
TEST_F(MillNc, SameToolTwiceDropsTheEndAndStart) {
  post.SetAtcMode(2);
  post.SetSeqnNo(0);
  EXPECT_EQ(Body({{"00001T01", "00001{(T01)", "00001 A", "00001}E1"}, {"00001T01", "00001{(T01)", "00001 B", "00001}E2"}}),
            (std::vector<std::string>{"(T01)", "A", "B", "E2"}));
}

TEST_F(MillNc, OverlappingTCodesWarnInTheBody) {
  post.SetAtcMode(2);
  const std::vector<std::string> body = Body({{"00003T05", "00003 A"}, {"00007T05", "00007 B"}});
  EXPECT_EQ(body, (std::vector<std::string>{"(WARNING T5 IT OVERLAPS)", "A", "B"}));
}

// In mode 0 the body opens with the first tool's T code, or with T00 when no stage gives one.
TEST_F(MillNc, StandardModePlaceholdersNameTheNextTool) {
  EXPECT_EQ(Body({{"00001T01", "00001 TOOL"}, {"00002T02", "00002 TOOL"}, {"00003T03", "00003 TOOL"}}),
            (std::vector<std::string>{"T01", "T02", "", "T03", "", ""}));
  EXPECT_EQ(Body({{"00001 X"}}), (std::vector<std::string>{"T00", "X"}));
}

// Mode 1 puts the current tool's own code, not the next one's, at both TOOL places in the line,
// and the opening line is empty.
TEST_F(MillNc, AtcModeOneReplacesTool) {
  post.SetAtcMode(1);
  EXPECT_EQ(Body({{"00004T04", "00004 TOOLM06TOOL"}}), (std::vector<std::string>{"", "T04M06T04"}));
}

// About 480,000 characters pass through, 1200 rows of 400. The rows share one tool and have no
// start or end lines, so exactly one output line per row remains.
TEST_F(MillNc, LongLinesManyToolsAndRowsComeOutWhole) {
  post.SetAtcMode(2);
  const std::string longText(400, 'G');
  std::vector<std::vector<std::string>> job(1200);
  for (size_t r = 0; r < job.size(); ++r) job[r] = {"00001T01", "00001 " + longText};
  const std::vector<std::string> body = Body(job);
  ASSERT_EQ(body.size(), 1200u);
  EXPECT_EQ(body.back(), longText);
}

// The program built in the body's own buffer is the program built from a kept body, byte for
// byte: head with the O number and the tool list, body, tail with a stage's subprogram; also
// when the head is longer than the room the body kept for it.
TEST_F(MillNc, ProgramInTheBodysBufferIsTheSame) {
  post.SetStopCode(1), post.SetToolListComment(1), post.SetSeqnNo(1), post.SetFloatOut(0);
  post.SetParm(0, 0, "G90G17"), post.SetParm(1, 0, "M30");
  for (const size_t oLength : {size_t(4), size_t(9000)}) {
    SCOPED_TRACE(oLength);
    std::vector<tgCamStge> st(2);
    st[0].NcText = {"00001T01", "00001{(T01 DRIL-10)", "00001 G81X10.5Y10.Z-5.R3.F100", "00001}G80"};
    st[1].NcText = {"00002T02", "00002{(T02 EMR-6)", "00002 G01X0.Y0.F200", "00002}G80"};
    // NcText2 goes out as a subprogram in the tail. With FloatOut 0 the decimal points go and
    // values turn into thousandths, so the last line, X499.5Y1., must come out as X499500Y1000.
    for (size_t k = 0; k < 500; ++k) st[1].NcText2.push_back("X" + std::to_string(k) + ".5Y1.");
    const std::vector<const tgCamStge*> rows = {&st[0], &st[1]};
    const std::string o(oLength, '1');
    const TMillNcHead head{"M.MP8", "JOB.NC", std::string("(SUS304-10 2026/12/16)"), o};
    const std::string kept = MillNcProgramText(rows, post, BuildMillNcBody(rows, post), head);
    TMillNcBody body = BuildMillNcBody(rows, post);
    EXPECT_EQ(MillNcProgramText(rows, post, std::move(body), head), kept);
    const std::string start = "%\r\nO" + o + "\r\n(POST=M.MP8 FILE=JOB.NC)\r\n(SUS304-10 2026/12/16)\r\n\r\n(T01";
    EXPECT_EQ(kept.rfind(start, 0), 0u);
    EXPECT_NE(kept.find("\r\nX499500Y1000\r\n%\r\n"), std::string::npos);
  }
}

}  // namespace
