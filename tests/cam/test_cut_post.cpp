// The CUT post record and its file, the post dialog's state, the coreless dialog and the
// taper angle calculator.
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "cam/CutPost.h"
#include "cam/CutPostDlg.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}
double DoubleAt(const std::string& b, size_t off) {
  double v;
  std::memcpy(&v, b.data() + off, 8);
  return v;
}

class CutPost : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetCamJob();
    dir = pvtest::MakeTempDir("cutpost");
    NewCutPostRecord();
    CutPostDlg() = TCutPostDlg();
    TCutPostDlg::Presenter() = nullptr;
  }
  void TearDown() override {
    ResetCamJob();
    NewCutPostRecord();
  }
  std::string dir;
};

TEST_F(CutPost, NewRecordSavedWithSaveAndExitHoldsTheDefaults) {
  TCutPostDlg& d = CutPostDlg();
  d.NewPostRecord(dir + "/Test.cp8");
  EXPECT_EQ(d.Caption, dir + "/Test.cp8");  // the path as chosen
  ASSERT_TRUE(d.SaveExitButtonClick());
  const std::string b = Slurp(dir + "/Test.cp8");
  ASSERT_EQ(b.size(), 32032u);
  EXPECT_EQ(std::string(b.data(), 16), std::string("QVCUT POST V8.0", 16));
  EXPECT_EQ(uint8_t(b[0x7D1B]), 3);
  EXPECT_EQ(DoubleAt(b, 0x7CD0), 1.0);
  EXPECT_EQ(DoubleAt(b, 0x7CF0), 0.0);
  EXPECT_EQ(DoubleAt(b, 0x7CE0), 10.0);
  EXPECT_EQ(DoubleAt(b, 0x7CF8), 3.0);
  EXPECT_EQ(DoubleAt(b, 0x7D00), 0.2);
  EXPECT_EQ(DoubleAt(b, 0x7D08), 0.0);
  EXPECT_EQ(DoubleAt(b, 0x7CE8), 5.0);
  // Reloaded and saved again: the same bytes.
  ASSERT_TRUE(d.LoadPostFile(dir + "/Test.cp8"));
  ASSERT_TRUE(d.SaveExitButtonClick());
  EXPECT_EQ(Slurp(dir + "/Test.cp8"), b);
}

TEST_F(CutPost, SaveAsUsesItsOwnRangesAndBecomesTheTarget) {
  TCutPostDlg& d = CutPostDlg();
  d.NewPostRecord(dir + "/A.CP8");
  pvtest::Ui().fileAnswers.push_back(dir + "/B.CP8");
  ASSERT_TRUE(d.SaveAsButtonClick());
  const std::string b = Slurp(dir + "/B.CP8");
  ASSERT_EQ(b.size(), 32032u);
  EXPECT_EQ(DoubleAt(b, 0x7CF0), 1.0);
  EXPECT_EQ(DoubleAt(b, 0x7D00), 1.0);
  EXPECT_EQ(DoubleAt(b, 0x7D08), 0.2);
  EXPECT_EQ(d.Caption, dir + "/B.CP8");
  // "0" over-cut and a 10 mm hole: kept by save-and-exit, defaults for save-as.
  const auto index = [](const char* name) {
    for (size_t i = 0; i < TCutPostDlg::Numbers().size(); ++i)
      if (std::string(TCutPostDlg::Numbers()[i].Name) == name) return i;
    return size_t(0);
  };
  d.NumberText[index("ParmOverCut")] = "0";
  d.NumberText[index("CoreHoleSizeEdit")] = "10";
  d.StoreWholeDialog(false);
  EXPECT_EQ(CutPostRecord().Double(cutpost::ParmOverCut), 0.0);
  EXPECT_EQ(CutPostRecord().Double(cutpost::CoreHoleSizeEdit), 10.0);
  d.StoreWholeDialog(true);
  EXPECT_EQ(CutPostRecord().Double(cutpost::ParmOverCut), 1.0);
  EXPECT_EQ(CutPostRecord().Double(cutpost::CoreHoleSizeEdit), 3.0);
  ASSERT_TRUE(d.SaveExitButtonClick());
  EXPECT_EQ(Slurp(dir + "/A.CP8").size(), 0u);  // never written: save-and-exit went to B
  EXPECT_EQ(Slurp(dir + "/B.CP8").size(), 32032u);
}

TEST_F(CutPost, AFailedSaveAndExitKeepsTheDialogAndTheOldFile) {
  TCutPostDlg& d = CutPostDlg();
  d.NewPostRecord(dir + "/Keep.CP8");
  ASSERT_TRUE(d.SaveExitButtonClick());
  const std::string before = Slurp(dir + "/Keep.CP8");
  std::filesystem::permissions(dir + "/Keep.CP8", std::filesystem::perms::owner_read);
  d.MaterialNameEdit = "changed";
  EXPECT_FALSE(d.SaveExitButtonClick());
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ファイルが開けません"));
  EXPECT_EQ(Slurp(dir + "/Keep.CP8"), before);
  EXPECT_EQ(CutPostRecord().MaterialName(0), "changed");  // the record keeps what was stored
}

// A V4.0 record of 25132 bytes with a value in every field the conversion reads.
std::string OldPost() {
  std::string b(25132, '\0');
  std::memcpy(b.data(), "QVCUT POST V4.0", 15);
  std::memcpy(b.data() + 0x10 + 65 * 2, "SKD11", 5);
  std::memcpy(b.data() + 0x4EC6 + 325 * 2 + 65 * 4, "M02;", 4);
  std::memcpy(b.data() + 0x5E02 + 46 * 1, "WIRE", 4);
  std::memcpy(b.data() + 0x5FCE + 46 * 4, std::string(46, 'D').data(), 46);  // no NUL in its field
  b[0x61CC] = 1;  // ParmSpecOut
  b[0x61D5] = 1;  // ParmFloat
  const double stop = 2.5, offset = 0.15;
  std::memcpy(b.data() + 0x61DC, &stop, 8);
  std::memcpy(b.data() + 0x61DC + 8 * 8, &offset, 8);
  b[0x6227] = 4;  // digits
  b[0x622B] = 1;  // ParmStopCode
  return b;
}

TEST_F(CutPost, AnOldPostConvertsAndItsFileStaysAsItWas) {
  const std::string old = OldPost();
  Spit(dir + "/old.cut", old);
  TCutPostDlg& d = CutPostDlg();
  ASSERT_TRUE(d.LoadPostFile(dir + "/old.cut"));
  EXPECT_EQ(d.Caption, dir + "/old.CP8");
  EXPECT_NE(pvtest::Ui().LastBox().find(J("旧Ver7.30")), std::string::npos);
  EXPECT_EQ(Slurp(dir + "/old.cut"), old);
  EXPECT_FALSE(std::filesystem::exists(dir + "/old.CP8"));
  const TCutPostRecord& r = CutPostRecord();
  EXPECT_EQ(r.MaterialName(2), "SKD11");
  EXPECT_EQ(r.BlockLine(6, 2, 4), "M02;");
  EXPECT_EQ(r.ValMsg(1), "WIRE");
  EXPECT_EQ(r.ValDef(4), std::string(46, 'D'));
  EXPECT_TRUE(r.Flag(cutpost::ParmSpecOut) && r.Flag(cutpost::ParmFloat) && r.Flag(cutpost::ParmStopCode));
  EXPECT_EQ(r.Double(cutpost::ParmStopLength), 2.5);
  EXPECT_EQ(r.Double(cutpost::CoreOffsetEdit), 0.15);
  EXPECT_EQ(r.Byte(cutpost::Digits), 4);
  EXPECT_EQ(r.Byte(cutpost::ParmAnglCode), 0);
  EXPECT_EQ(r.Option(1), "");
}

TEST_F(CutPost, FilesThatAreNoWholePostAreRefusedAndTheRecordStays) {
  CutPostRecord().SetMaterialName(0, "kept");
  const std::string before(reinterpret_cast<const char*>(CutPostRecord().Bytes.data()), 32032);
  std::string wrong(32032, '\0');
  std::memcpy(wrong.data(), "QVMIL POST V8.0", 15);
  std::string shortV8(32031, '\0');
  std::memcpy(shortV8.data(), "QVCUT POST V8.0", 15);
  const std::string cases[] = {wrong, "0123456789", shortV8, OldPost().substr(0, 25000)};
  for (const std::string& bytes : cases) {
    Spit(dir + "/bad.CP8", bytes);
    pvtest::Ui().boxes.clear();
    EXPECT_FALSE(CutPostDlg().LoadPostFile(dir + "/bad.CP8")) << bytes.size();
    EXPECT_EQ(pvtest::Ui().LastBox(), J("ポストの形式が異なります。"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CutPostRecord().Bytes.data()), 32032), before);
  }
  EXPECT_FALSE(EditCutPost(dir + "/bad.CP8", true));
  // A file that cannot be opened: the record stays, the dialog still shows.
  EXPECT_EQ(LoadCutPostFile(dir + "/none.CP8"), TCutPostLoad::Unopenable);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ファイルが開けません。"));
}

TEST_F(CutPost, TextsAreCutToTheirFieldsAndDigitsZeroBecomesThree) {
  TCutPostRecord& r = CutPostRecord();
  r.SetMaterialName(1, std::string(64, 'x'));
  EXPECT_EQ(r.MaterialName(1), std::string(64, 'x'));
  EXPECT_EQ(r.Byte(0x10 + 65 + 64), 0);
  r.SetBlockLine(0, 0, 0, std::string(70, 'y'));
  EXPECT_EQ(r.BlockLine(0, 0, 0), std::string(64, 'y'));
  r.SetValMsg(0, std::string(60, 'z'));
  EXPECT_EQ(r.ValMsg(0).size(), 45u);
  r.SetOption(2, std::string(2000, 'o'));
  EXPECT_EQ(r.Option(2).size(), 1023u);
  // A double-byte character is never split at the cut.
  r.SetMaterialName(2, std::string(63, 'a') + J("材"));
  EXPECT_EQ(r.MaterialName(2), std::string(63, 'a'));
  std::string bytes(reinterpret_cast<const char*>(r.Bytes.data()), 32032);
  std::memcpy(bytes.data(), "QVCUT POST V8.0", 16);
  bytes[0x7D1B] = 0;
  CamJob().CurrentMaterial = 5;
  EXPECT_EQ(TakeCutPostBytes(bytes), TCutPostLoad::Accepted);
  EXPECT_EQ(r.Byte(cutpost::Digits), 3);
  EXPECT_EQ(CamJob().CurrentMaterial, 0);
}

TEST_F(CutPost, BlockEditsStoreFiveLinesAndEmptySlotsCloseUp) {
  TCutPostDlg& d = CutPostDlg();
  d.NewPostRecord(dir + "/L.CP8");
  d.Parm[0] = "1\r\n2\r\n3\r\n4\r\n5\r\n6";
  d.StorePostRecord();
  EXPECT_EQ(CutPostRecord().BlockLine(0, 0, 4), "5");
  d.ShowPostRecord();
  EXPECT_EQ(d.Parm[0], "1\r\n2\r\n3\r\n4\r\n5");
  CutPostRecord().SetBlockLine(1, 0, 0, "A");
  CutPostRecord().SetBlockLine(1, 0, 1, "");
  CutPostRecord().SetBlockLine(1, 0, 2, "C");
  d.ShowPostRecord();
  EXPECT_EQ(d.Parm[1], "A\r\nC");
  d.StorePostRecord();
  EXPECT_EQ(CutPostRecord().BlockLine(1, 0, 1), "C");
  EXPECT_EQ(CutPostRecord().BlockLine(1, 0, 2), "");
}

TEST_F(CutPost, TrackBarKeepsTheOtherPagesEdits) {
  TCutPostDlg& d = CutPostDlg();
  d.NewPostRecord(dir + "/T.CP8");
  d.MaterialNameEdit = "first";
  d.Parm[6] = "M02";
  d.Option1 = "typed";
  d.Checked[0] = true;
  d.TrackBarChange(3);
  EXPECT_EQ(CamJob().CurrentMaterial, 3);
  EXPECT_EQ(d.MaterialNoLabel, J("材質:") + "3");
  EXPECT_EQ(d.MaterialNameEdit, "");
  EXPECT_EQ(d.Option1, "typed");
  EXPECT_TRUE(d.Checked[0]);
  EXPECT_EQ(CutPostRecord().MaterialName(0), "first");
  EXPECT_EQ(CutPostRecord().BlockLine(6, 0, 0), "M02");
  // The same position again stores nothing.
  d.MaterialNameEdit = "not stored";
  d.TrackBarChange(3);
  EXPECT_EQ(CutPostRecord().MaterialName(3), "");
}

// ---------------------------------------------------------------- coreless

TEST_F(CutPost, CorelessChecksEachValueInOrder) {
  struct Case {
    const char *hole, *step, *offset, *thick;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"0.1", "0.2", "0.2", "0", ""},
      {"30", "1", "0.01", "1", ""},
      {"0.09", "0.2", "0.2", "0", "開始穴径がおかしい。(0.1～30.0）"},
      {"30.01", "0.2", "0.2", "0", "開始穴径がおかしい。(0.1～30.0）"},
      {"3", "abc", "0.2", "0", "ステップ量がおかしい。(0.01～1.0）"},
      {"3", "0.2", "0", "0", "オフセットの値がおかしい。(0.01～1.0）"},
      {"3", "0.2", "0.2", "1.5", "仕上げ代の値がおかしい。(0～1.0）"},
      {"50", "0.001", "0.2", "0", "開始穴径がおかしい。(0.1～30.0）"},
  };
  for (const Case& c : cases) {
    NewCutPostRecord();
    TCoreInfoDlg dlg{c.hole, c.step, c.offset, c.thick};
    pvtest::Ui().boxes.clear();
    const bool ok = dlg.OkBtnClick();
    EXPECT_EQ(ok, std::string(c.message).empty()) << c.hole;
    if (ok) {
      EXPECT_EQ(CutPostRecord().Double(cutpost::CoreHoleSizeEdit), std::stod(c.hole));
      EXPECT_EQ(CutPostRecord().Double(cutpost::CoreThickEdit), std::stod(c.thick));
    } else {
      EXPECT_EQ(pvtest::Ui().LastBox(), J(c.message));
      EXPECT_EQ(CutPostRecord().Double(cutpost::CoreHoleSizeEdit), 0.0);
    }
  }
  CutPostRecord().SetDouble(cutpost::CoreStepEdit, 0.5);
  TCoreInfoDlg shown;
  shown.FormShow();
  EXPECT_EQ(shown.CoreStepEdit, "0.5");
}

// ---------------------------------------------------------------- taper angle

TEST_F(CutPost, TaperAngleFromHeightOffsetAndClearance) {
  TAnglCalcDlg t{"10", "0.5", "0.1"};
  t.Edit1Change();
  EXPECT_EQ(t.Edit4, "2.29061004\xDF");
  EXPECT_EQ(t.Edit5.rfind("2\xDF" "17\x81\x8C", 0), 0u) << t.Edit5;
  t.Edit1 = "20", t.Edit2 = "1", t.Edit3 = "3";
  t.Edit1Change();
  EXPECT_EQ(t.Edit4, "5.71059314\xDF");
  // Out of range, empty or zero: the results stay.
  for (const char* height : {"40000", "", "0"}) {
    t.Edit1 = height;
    t.Edit1Change();
    EXPECT_EQ(t.Edit4, "5.71059314\xDF") << height;
  }
}

}  // namespace
