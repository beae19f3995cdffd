// The MILL post record and its dialog: file versions, base page, tool and process registers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "cam/MillPost.h"
#include "cam/MillPostDialog.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

namespace {
using namespace cam;

std::string Bytes(const MillPostRecord& r) { return std::string(reinterpret_cast<const char*>(r.Bytes.data()), r.Bytes.size()); }
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::string Get(const std::string& path) {
  std::string b;
  platform::ReadFile(path, b);
  return b;
}
// memcpy is used as the offsets need not be aligned for T. The type argument fixes how many bytes
// are written, and off plus that size must stay inside b.
template <class T>
void PutAt(std::string& b, size_t off, T v) { std::memcpy(b.data() + off, &v, sizeof v); }

// A version 7.3 post: one tool (slot 1, drill 10, letter 3, S1 500, S5 900) and one process.
std::string Post73() {
  std::string b(kMill73Size, '\0');
  std::memcpy(b.data(), "QVMIL POST V7.3", 16);
  std::memcpy(b.data() + 16, "G90G17", 6);                  // ParmA line 1
  std::memcpy(b.data() + 16 + 4 * 65, "LINE5", 5);          // ParmA line 5
  std::memcpy(b.data() + 1316 + 4 * 33, "AL5052", 6);       // material 5
  PutAt<double>(b, 1652, 7.5);                              // ApHight
  PutAt<int16_t>(b, 1692, -3);                              // SubproOno
  b[1702] = 1, b[1709] = 1, b[1711] = 2, b[1715] = 3, b[1716] = 1;
  const size_t t = 1720;
  b[t] = 1;
  PutAt<double>(b, t + 4, 10.0);
  PutAt<int16_t>(b, t + 38, 5);
  PutAt<uint16_t>(b, t + 68, 500);
  PutAt<uint16_t>(b, t + 76, 900);
  PutAt<int16_t>(b, t + 106, -20);
  b[t + 109] = 3;
  // Tool slots fill the space from 1720: 512 of them at 128 bytes end at 67256, where the first
  // process begins. Its first step, at p + 34, names tool 1.
  const size_t p = 67256;
  std::memcpy(b.data() + p, "DRILL", 5);
  PutAt<int16_t>(b, p + 34, 1);
  return b;
}

class MillPost : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir = pvtest::MakeTempDir("millpost");
  }
  std::string dir;
};

// A cleared slot is not all zero: type -1 marks it as holding no tool, and the factor and
// percentages have defaults. Slots run from 0 to 1023, and a name asked for outside them is an
// empty text.
TEST_F(MillPost, ClearedRecordsHoldTheirDefaults) {
  MillPostRecord r;
  const MillToolRecord t = r.Tool(1023);
  EXPECT_EQ(t.ToolType(), -1);
  EXPECT_EQ(t.HelicalFac(), 1.0);
  EXPECT_EQ(t.SparePercent(), 100);
  EXPECT_EQ(t.ZOver(), 100);
  EXPECT_EQ(r.Process(0).StepCount(), 0);
  EXPECT_EQ(ToolDisplayName(r, -1), "");
  EXPECT_EQ(ToolDisplayName(r, 1024), "");
}

TEST_F(MillPost, V8FileLoadedAndSavedIsByteIdentical) {
  // A post as the program writes it, then bytes no field names (reserved ones, and what lies
  // after the NUL of a text) set as another program might leave them.
  MillPostRecord made;
  TMillPostDlg maker(made);
  maker.NewMillPost(dir + "/A.MP8");
  maker.FormShow();
  maker.ToolType = 1, maker.Dia = "10", maker.S[0] = "1200", maker.TCode = "1";
  maker.StoreMillTool();
  maker.ProcName = "DRILL", maker.ToolNo[0] = "1", maker.Rapid[0] = "3";
  maker.StoreMillProcess();
  ASSERT_TRUE(maker.SaveMillPost());
  std::string bytes = Bytes(made);
  for (size_t at : {size_t(2946), size_t(2980), size_t(3020), size_t(3060), size_t(16 + 10), size_t(2616 + 20)})
    bytes[at] = char(0xA5);
  for (size_t k : {size_t(0), size_t(5), size_t(1023)}) {
    const size_t t = kMillToolsAt + k * kMillToolSize;
    bytes[t + 56] = 1, bytes[t + 70] = 2, bytes[t + 167] = 3, bytes[t + 172] = 4, bytes[t + 20] = 5;
    // 42 stands in place of the default 100, so loading must not reset the percentage.
    bytes[t + 152] = 42;  // the spare percentage
    const size_t p = kMillProcessesAt + k * kMillProcessSize;
    bytes[p + 33] = 6, bytes[p + 54] = 7, bytes[p + 566] = 8;
  }
  const std::string path = dir + "/A.MP8";
  Put(path, bytes);
  MillPostRecord rec;
  TMillPostDlg dlg(rec);
  ASSERT_EQ(dlg.OpenMillPost(path), 1);
  dlg.FormShow();
  // The pages are walked through without edits, so a page that stored back something other than it
  // read would change the file.
  dlg.ChangePage(1);
  dlg.ChangePage(2);
  dlg.ChangePage(0);
  ASSERT_TRUE(dlg.SaveEndButtonClick());
  const std::string got = Get(path);
  for (size_t i = 0; i < got.size() && i < bytes.size(); ++i)
    if (got[i] != bytes[i]) ADD_FAILURE() << "at " << i;
  // The loop above stops at the shorter length; this comparison also catches a difference in size.
  EXPECT_TRUE(got == bytes);
}

TEST_F(MillPost, V73FileIsConvertedIntoAClearedRecordAndNotWritten) {
  const std::string path = dir + "/OLD.MIL";
  const std::string old = Post73();
  Put(path, old);
  MillPostRecord rec;
  // What a previous post left must not leak into the converted one.
  rec.SetMat(7, "LEFTOVER");
  // Index 600 lies beyond the 512 tools a version 7.3 file holds, so nothing read from the file
  // would overwrite it.
  rec.Tool(600).SetToolType(3);
  rec.Tool(0).SetM2(77);
  TMillPostDlg dlg(rec);
  ASSERT_EQ(dlg.OpenMillPost(path), 1);
  EXPECT_EQ(rec.Magic(), kMillMagic8);
  EXPECT_EQ(rec.Parm(0, 0), "G90G17");
  EXPECT_EQ(rec.Parm(0, 4), "LINE5");
  EXPECT_EQ(rec.Mat(4), "AL5052");
  for (int m = 5; m < 10; ++m) EXPECT_EQ(rec.Mat(m), "");
  EXPECT_EQ(rec.ApHight(), 7.5);
  EXPECT_EQ(rec.SubproOno(), -3);
  EXPECT_EQ(rec.Reserved3041(), 1);
  EXPECT_EQ(rec.ToolOptimize(), 1);
  EXPECT_EQ(rec.AtcMode(), 2);
  EXPECT_EQ(rec.FloatRound(), 3);
  EXPECT_EQ(rec.Reserved3054(), 1);
  const MillToolRecord t = rec.Tool(0);
  EXPECT_EQ(t.Addition(), "C");
  EXPECT_EQ(ToolDisplayName(rec, 0), "CDRIL-10");
  EXPECT_EQ(t.S(0), 500);
  EXPECT_EQ(t.S(4), 900);
  for (int m = 5; m < 10; ++m) EXPECT_EQ(t.S(m) + t.F(m), 0);
  EXPECT_EQ(t.HelicalFac(), 1.0);
  EXPECT_EQ(rec.Tool(1).HelicalFac(), 1.0);
  EXPECT_EQ(t.ZOver(), -20);
  EXPECT_EQ(t.M2(), 0);
  EXPECT_EQ(rec.Tool(600).ToolType(), -1);  // slots 513 to 1024 cleared
  EXPECT_EQ(rec.Tool(600).HelicalFac(), 1.0);
  EXPECT_EQ(rec.Process(0).ProcName(), "DRILL");
  EXPECT_EQ(rec.Process(0).StepCount(), 1);
  EXPECT_EQ(dlg.Caption.substr(dlg.Caption.size() - 4), ".MP8");
  // Opening an old post renames it to .MP8 in the dialog alone; the old file keeps its bytes and
  // the new one does not exist before a save.
  EXPECT_EQ(dlg.PostPath, dir + "/OLD.MP8");
  EXPECT_TRUE(Get(path) == old);
  EXPECT_TRUE(!platform::FileExists(dir + "/OLD.MP8"));
}

TEST_F(MillPost, ShortOrForeignFilesAreRefusedAndLeaveTheRecord) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string shortV8(kMillPostSize - 1, '\0');
  std::memcpy(shortV8.data(), kMillMagic8, 16);
  std::string shortV73 = Post73().substr(0, 1000);
  // Size and mark are tested separately: short8 has the right mark but lacks one byte, and nonul
  // is long enough but has X where the mark's sixteenth byte must be NUL.
  const Case cases[] = {{"short8", shortV8}, {"short73", shortV73}, {"foreign", std::string(kMillPostSize, 'x')},
                        {"empty", ""}, {"nonul", std::string("QVMIL POST V8.0X") + std::string(kMillPostSize, '\0')}};
  for (const Case& c : cases) {
    MillPostRecord rec;
    rec.SetMat(0, "KEEP");
    const std::string before = Bytes(rec);
    const std::string path = dir + "/" + c.name + ".MP8";
    Put(path, c.bytes);
    TMillPostDlg dlg(rec);
    pvtest::Ui().Reset();
    // OpenMillPost returns 1 for a loaded file, 0 for one refused with a message and -1 for a
    // missing one. After a refusal the record must be byte for byte as before.
    EXPECT_EQ(dlg.OpenMillPost(path), 0) << c.name;
    EXPECT_EQ(Bytes(rec), before) << c.name;
    EXPECT_NE(pvtest::Ui().LastBox().find(pvtest::J("非対応のファイル形式です。")), std::string::npos) << c.name;
  }
  MillPostRecord rec;
  TMillPostDlg dlg(rec);
  EXPECT_EQ(dlg.OpenMillPost(dir + "/missing.MP8"), -1);
}

TEST_F(MillPost, BasePageStoresByTheRules) {
  MillPostRecord rec;
  TMillPostDlg dlg(rec);
  dlg.NewMillPost(dir + "/n.MP8");
  dlg.MacroSubpro = true;
  dlg.NewMillPost(dir + "/n.MP8");
  EXPECT_FALSE(dlg.MacroSubpro);  // a new post starts with it off
  // Texts longer than their field are cut, 70 characters to 64 here and 40 to 32 for the material,
  // without running into the next field.
  dlg.Parm[0] = {std::string(70, 'A'), "", "third"};
  dlg.Parm[1].clear();
  // Eleven lines meet ten places, so L10 is dropped and L9 stays last.
  for (int i = 0; i < 11; ++i) dlg.Parm[1].push_back("L" + std::to_string(i));
  dlg.Mat[0] = std::string(40, 'M');
  dlg.Mat[1] = "next";
  // Out-of-range numbers do not stop the save: 200 is held to 100, -1 is raised to 0.1, and an
  // InitZ of 0 gives way to 100.
  dlg.ApHight = "200";
  dlg.StndThick = "-1";
  dlg.InitZ = "0";
  ASSERT_TRUE(dlg.SaveMillPost());
  EXPECT_EQ(rec.Parm(0, 0), std::string(64, 'A'));
  EXPECT_EQ(rec.Parm(1, 9), "L9");
  EXPECT_EQ(rec.Parm(1, 10 - 1).size(), 2u);
  EXPECT_EQ(rec.Mat(0), std::string(32, 'M'));
  EXPECT_EQ(rec.Mat(1), "next");
  EXPECT_EQ(rec.ApHight(), 100.0);
  EXPECT_EQ(rec.StndThick(), 0.1);
  EXPECT_EQ(rec.InitZ(), 100.0);
  EXPECT_EQ(rec.Magic(), kMillMagic8);
  // Saved and opened again: the empty line is not shown.
  ASSERT_TRUE(dlg.SaveEndButtonClick());
  TMillPostDlg again(rec);
  ASSERT_EQ(again.OpenMillPost(dir + "/n.MP8"), 1);
  EXPECT_EQ(again.Parm[0], (std::vector<std::string>{std::string(64, 'A'), "third"}));
}

// Unlike a number out of range, which is corrected, text that is not a whole number stops the save
// before the file is created.
TEST_F(MillPost, NonIntegerSubproOnoGivesAMessageAndKeepsTheDialog) {
  MillPostRecord rec;
  TMillPostDlg dlg(rec);
  dlg.NewMillPost(dir + "/s.MP8");
  dlg.SubproOno = "12x";
  EXPECT_FALSE(dlg.SaveEndButtonClick());
  EXPECT_FALSE(pvtest::Ui().boxes.empty());
  EXPECT_TRUE(!platform::FileExists(dir + "/s.MP8"));
}

TEST_F(MillPost, FailedSaveKeepsTheDialogOpen) {
  MillPostRecord rec;
  TMillPostDlg dlg(rec);
  dlg.NewMillPost(dir + "/nofolder/s.MP8");
  EXPECT_FALSE(dlg.SaveEndButtonClick());
  EXPECT_NE(pvtest::Ui().LastBox().find(pvtest::J("保存に失敗しました。")), std::string::npos);
}

// The upper-case form is for display alone. The file must be created under the name as typed,
// which matters where file names are case-sensitive.
TEST_F(MillPost, PathStaysAsChosenCaptionIsUpperCase) {
  MillPostRecord rec;
  TMillPostDlg dlg(rec);
  dlg.NewMillPost(dir + "/lower.mp8");
  EXPECT_EQ(dlg.Caption, platform::UpperCase(dir + "/lower.mp8"));
  ASSERT_TRUE(dlg.SaveEndButtonClick());
  EXPECT_FALSE(!platform::FileExists(dir + "/lower.mp8"));
  EXPECT_EQ(Get(dir + "/lower.mp8").size(), kMillPostSize);
}

// Works on a new, empty post. rec is declared before dlg because members are built in that order
// and the dialog is constructed on the record.
class MillTools : public MillPost {
 protected:
  void SetUp() override {
    MillPost::SetUp();
    dlg.NewMillPost(dir + "/t.MP8");
    dlg.FormShow();
  }
  // Slots count from 1 here, so slot 3 is rec.Tool(2). The cell is selected before the edits are
  // set, as selecting loads the slot's stored values into them.
  void MakeTool(int slot, int kind, const char* dia, const char* add = "") {
    dlg.ToolGridSelectCell(slot);
    dlg.ToolType = kind;
    dlg.Dia = dia;
    dlg.Addition = add;
    dlg.StoreMillTool();
  }
  MillPostRecord rec;
  TMillPostDlg dlg{rec};
};

// M2 is kept as a signed 16-bit number, 40000 - 65536 = -25536, and S as an unsigned one, so -5
// becomes 65531. An S of 64001 is stored as 0 and a factor of 0.3 as 1.0.
TEST_F(MillTools, FieldsStoreAsTheirWidths) {
  MakeTool(1, 8, "12.5", "A");
  dlg.M2 = "40000";
  dlg.S[0] = "-5";
  dlg.S[1] = "64001";
  dlg.HelicalFac = "0.3";
  dlg.Sync = 5;
  dlg.FminCheckBox = false;
  dlg.StoreMillTool();
  EXPECT_EQ(ToolDisplayName(rec, 0), "AEMR-12.5");
  EXPECT_EQ(dlg.ToolGrid[1], "AEMR-12.5");
  EXPECT_EQ(rec.Tool(0).S(0), 65531);
  EXPECT_EQ(rec.Tool(0).S(1), 0);
  EXPECT_EQ(rec.Tool(0).HelicalFac(), 1.0);
  // Going to another slot and back reloads the edits from the record, which shows that a Sync of 5
  // comes up as 0 and the unchecked box as checked.
  dlg.ToolGridSelectCell(2);
  dlg.ToolGridSelectCell(1);
  EXPECT_EQ(dlg.M2, "-25536");
  EXPECT_EQ(dlg.S[0], "65531");
  EXPECT_EQ(dlg.Sync, 0);
  EXPECT_TRUE(dlg.FminCheckBox);
  EXPECT_EQ(rec.Tool(0).Sync(), 5);  // the record keeps it until stored again
}

TEST_F(MillTools, MoveRenumbersStepsCopyDoesNotCtrlDragDoesAndKeeps) {
  struct Case {
    const char* how;
    int16_t step;
    bool keepsSource;
  };
  // A step naming tool 3 follows the tool to slot 7 in a move and in both drags, but stays 3 after
  // a copy. Ctrl keeps the source, as a copy does.
  const Case cases[] = {{"move", 7, false}, {"copy", 3, true}, {"drag", 7, false}, {"ctrldrag", 7, true}};
  for (const Case& c : cases) {
    // A new post per case empties slot 7, which the case before filled; an occupied target is
    // refused.
    dlg.NewMillPost(dir + "/t.MP8");
    dlg.FormShow();
    MakeTool(3, 1, "10");
    rec.Process(0).SetProcName("P");
    rec.Process(0).SetToolNo(0, 3);
    dlg.ToolGridSelectCell(3);
    dlg.Dia = "11";  // typed, not yet stored: goes along
    const std::string how = c.how;
    if (how == "move" || how == "copy") {
      pvtest::Ui().inputAnswers.push_back(std::string("7"));
      how == "move" ? dlg.ToolMoveButtonClick() : dlg.ToolCopyButtonClick();
    } else {
      dlg.ToolGridDragDrop(3, 7, how == "ctrldrag");
    }
    EXPECT_EQ(rec.Process(0).ToolNo(0), c.step) << c.how;
    EXPECT_EQ(ToolDisplayName(rec, 6), "DRIL-11") << c.how;
    EXPECT_EQ(rec.Tool(2).ToolType() != -1, c.keepsSource) << c.how;
  }
}

TEST_F(MillTools, BadTargetSlotsGiveMessages) {
  MakeTool(1, 1, "10");
  MakeTool(2, 1, "6");
  dlg.ToolGridSelectCell(1);
  for (const char* answer : {"abc", "0", "1025", "2"}) {
    pvtest::Ui().Reset();
    pvtest::Ui().inputAnswers.push_back(std::string(answer));
    dlg.ToolMoveButtonClick();
    EXPECT_EQ(pvtest::Ui().boxes.size(), 1u) << answer;
    EXPECT_EQ(ToolDisplayName(rec, 0), "DRIL-10") << answer;
  }
  EXPECT_EQ(pvtest::Ui().inputAnswers.size(), 0u);
}

// No slot holds a tool, yet the list prints row 0001 and stops there.
TEST_F(MillTools, ToolListOfAnEmptyPostHasOneRow) {
  const std::string text = dlg.ToolListText();
  EXPECT_NE(text.find("\n0001              0   0   0   0   0  0.00   0  0.00"), std::string::npos);
  EXPECT_EQ(text.find("0002"), std::string::npos);
}

TEST_F(MillTools, ProcessStepsAndNames) {
  MakeTool(12, 1, "10");
  dlg.FormShow();
  EXPECT_EQ(dlg.ToolNoItems, (std::vector<std::string>{"0", "12 DRIL-10"}));
  dlg.ChangePage(2);
  dlg.ProcName = std::string(40, 'P');
  dlg.ToolNo[0] = "12 DRIL-10";
  // ToolNoChange cuts the chosen list text down to its number and fills in the tool's name.
  dlg.ToolNoChange(0);
  EXPECT_EQ(dlg.ToolNo[0], "12");
  EXPECT_EQ(dlg.ToolName[0], "DRIL-10");
  dlg.ToolNo[1] = "0";
  // The 0 in step 2 ends the process, so this tool in step 3 is neither counted nor listed.
  dlg.ToolNo[2] = "12";
  dlg.StoreMillProcess();
  EXPECT_EQ(rec.Process(0).ProcName(), std::string(32, 'P'));
  // The grid keeps the 40 characters typed, while the record holds 32.
  EXPECT_EQ(dlg.ProcGrid[1], std::string(40, 'P'));
  EXPECT_EQ(rec.Process(0).StepCount(), 1);
  const std::string list = dlg.ProcListText();
  EXPECT_NE(list.find("           01  012  DRIL-10"), std::string::npos);
  EXPECT_EQ(list.find("           02"), std::string::npos);
}

}  // namespace
