// The Exchange menu's reads of foreign drawings: the read-mode question, the target (a new
// window or a new page), the kit's rescue read, files that cannot be read changing nothing,
// and DWG and DWF saying that they cannot be read; JWW and SXF through the panel as DXF.
#include <cctype>
#include <gtest/gtest.h>

#include "file_windows_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "platform/AtomicWriter.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "shell/qt/ReadModeDialog.h"
#include "shell/qt/TaskDlg.h"
#include "support/TestEnv.h"

namespace {

// Menu handlers of the main form are run against scripted answers, and the tests judge what is
// left in the windows, pages and message boxes. A test queues a path in Ui().fileAnswers, the
// click takes it as the file dialog's answer, and the handler set in SetUp then answers the
// read-mode question from answer_ and layers_. Both fields are read at the moment of the question,
// so they have to be set before the click. Refusals are read back from Ui().boxes, which a test
// clears first when it counts them.
class ForeignReadsTest : public pvtest::FileWindowsTest {
 protected:
  void SetUp() override {
    SetUpIn("foreignreads");
    ConfigDlg().Ra7Folder = dir_ + "/DRAW";
    platform::MakeFolders(ConfigDlg().Ra7Folder);
    // Emptied so that the folder found here after a cancelled read can only have come from that
    // read.
    F().OpenPictureDialogDir.clear();
    F().AppTitle = "Pelvoro Ver9";
    answer_ = 102;
    layers_ = false;
    asked_.clear();
    // The handler looks at the fields at each call, so a test can change its answer between two
    // clicks. It overwrites the caller's layers flag whatever it held, and notes the kind so that
    // a test can tell whether the question was asked at all.
    F().ReadModeDialog = [this](const std::string& kind, bool& layers) {
      asked_.push_back(kind);
      layers = layers_;
      return answer_;
    };
  }
  void TearDown() override {
    FileWindowsTest::TearDown();
    // The handler holds this fixture's address, so it must be gone before the fixture is; the
    // static hook below would likewise reach into later tests.
    F().ReadModeDialog = nullptr;
    TTaskDlg::ModalHook = nullptr;
  }
  // A copy of a test drawing in the temporary folder under `name`.
  std::string Copy(const std::string& fixture, const std::string& name) {
    const std::string to = dir_ + "/" + name;
    // Without overwrite_existing, copy_file throws when the target is already there.
    std::filesystem::copy_file(std::string(PELVORO_TEST_DATA) + "/kit/" + fixture, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
  }
  // 101 asks for a new window and 102 for a new page; 103 and 2 both cancel.
  int answer_ = 102;
  bool layers_ = false;
  // The kinds asked about, in order; empty means that the question never came up.
  std::vector<std::string> asked_;
};

TEST_F(ForeignReadsTest, ANewPageOfTheOpenDrawingOrANewWindowWithoutOne) {
  const std::string plan = Copy("kit_shapes.dxf", "plan.dxf");
  // No drawing open: answer 102 still makes a new window, named like the file as ZU8.
  pvtest::Ui().fileAnswers.push_back(plan);
  F().DXFReadItemClick();
  ASSERT_EQ(F().MDIChildCount(), 1);
  TMDIChild* w = F().ActiveChild;
  // The caption swaps the extension for ZU8, while a page name keeps the file's own.
  EXPECT_EQ(w->Caption, dir_ + "/plan.ZU8");
  EXPECT_EQ(asked_, (std::vector<std::string>{"DXF"}));
  EXPECT_GT(w->ElementCount, 0);
  // A drawing just read counts as changed, yet there is nothing to undo.
  EXPECT_EQ(w->Modified, 1);
  EXPECT_EQ(w->UndoCount, 0);
  // With the drawing open the same answer adds a page named like the file, made current.
  const int32_t before = w->ElementCount;
  pvtest::Ui().fileAnswers.push_back(plan);
  F().DXFReadItemClick();
  ASSERT_EQ(F().MDIChildCount(), 1);
  ASSERT_EQ(w->Pages.size(), 2u);
  EXPECT_EQ(w->CurrentPage, 1);
  EXPECT_EQ(w->Pages[1].Name, "plan.dxf");
  // The same file read twice doubles the count. The new page's elements follow the old ones, so
  // index `before` is the first of them and carries the zero-based page number 1.
  EXPECT_EQ(w->ElementCount, 2 * before);
  EXPECT_EQ(w->Elements[size_t(before)].Page, 1);
  // Answer 101 makes a window of its own.
  answer_ = 101;
  pvtest::Ui().fileAnswers.push_back(plan);
  F().DXFReadExItemClick();
  EXPECT_EQ(F().MDIChildCount(), 2);
  // In a window of its own the drawing takes the first page, with no blank page ahead of it.
  EXPECT_EQ(F().ActiveChild->Pages[0].Name, "plan.dxf");
  EXPECT_GT(F().ActiveChild->ElementCount, 0);
}

TEST_F(ForeignReadsTest, CancelReadsNothingButTheNextReadStartsInTheFilesFolder) {
  const std::string plan = Copy("kit_shapes.dxf", "plan.dxf");
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  for (int answer : {103, 2}) {  // the close box counts as cancel
    answer_ = answer;
    pvtest::Ui().fileAnswers.push_back(plan);
    F().DXFReadItemClick();
    EXPECT_EQ(F().MDIChildCount(), 1);
    EXPECT_EQ(w->Pages.size(), 1u);
    EXPECT_EQ(w->ElementCount, 0);
    // The folder is kept although nothing was read. The first round proves it, since the second
    // finds the value already there.
    EXPECT_EQ(F().OpenPictureDialogDir, dir_);
  }
  // A cancelled file dialog asks nothing further.
  asked_.clear();
  // An empty path plays the cancelled file dialog.
  pvtest::Ui().fileAnswers.push_back("");
  F().DXFReadExItemClick();
  EXPECT_TRUE(asked_.empty());
}

TEST_F(ForeignReadsTest, TheFilesLayersOnlyWhenTheBoxIsTicked) {
  const std::string plan = Copy("kit_inserts.dxf", "parts.dxf");
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  layers_ = true;
  pvtest::Ui().fileAnswers.push_back(plan);
  F().DXFReadExItemClick();
  // answer_ is still 102, so each read adds one page to the one the new drawing began with.
  ASSERT_EQ(w->Pages.size(), 2u);
  std::vector<std::string> names;
  for (const tgLayer& l : w->Pages[1].Layers) names.push_back(l.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"PARTS", "0"}));
  layers_ = false;
  pvtest::Ui().fileAnswers.push_back(plan);
  F().DXFReadExItemClick();
  ASSERT_EQ(w->Pages.size(), 3u);
  ASSERT_EQ(w->Pages[2].Layers.size(), 1u);
  // The same file read with the box clear puts everything on a single layer with a default name.
  EXPECT_EQ(w->Pages[2].Layers[0].Name, "Layer0");
}

TEST_F(ForeignReadsTest, AFileThatCannotBeReadMakesNoWindowOrPageAndSaysWhy) {
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  // A name of its own makes it visible if a failed read renames the existing page.
  w->Pages[0].Name = "mine";
  const struct {
    std::string path;
    void (TMainForm::*read)();
  } cases[] = {
      {Copy("truncated.dxf", "cut.dxf"), &TMainForm::DXFReadExItemClick},
      {Copy("truncated.dxf", "cut2.dxf"), &TMainForm::DXFReadItemClick},
      {dir_ + "/gone.dxf", &TMainForm::DXFReadExItemClick},
      {Copy("drawing.dwg", "drawing.dwg"), &TMainForm::DXFReadExItemClick},
  };
  for (const auto& c : cases) {
    // Both answers are tried, since a new window and a new page are each something a failed read
    // could leave behind.
    for (int answer : {101, 102}) {
      answer_ = answer;
      pvtest::Ui().boxes.clear();
      pvtest::Ui().fileAnswers.push_back(c.path);
      (F().*c.read)();
      EXPECT_EQ(F().MDIChildCount(), 1) << c.path;
      EXPECT_EQ(w->Pages.size(), 1u);
      EXPECT_EQ(w->Pages[0].Name, "mine");
      EXPECT_EQ(w->ElementCount, 0);
      ASSERT_EQ(pvtest::Ui().boxes.size(), 1u) << c.path;
      const std::string& said = pvtest::Ui().boxes[0].text;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the message, the path, then the reason.
      EXPECT_EQ(said.rfind(LookupMessage(0x20370) + "\n" + c.path + "\n", 0), 0u) << said;
      // The 2 stands for the two line ends; being longer than that means at least one character of
      // reason.
      EXPECT_GT(said.size(), LookupMessage(0x20370).size() + c.path.size() + 2);  // a reason follows
    }
  }
}

TEST_F(ForeignReadsTest, JwwAndSxfReadIntoNewPagesAndACutJwwFileIntoNothing) {
  const std::string data = PELVORO_TEST_DATA;
  const std::string jww = dir_ + "/plan.jww", sfc = dir_ + "/plan.sfc", cut = dir_ + "/cut.jww";
  std::filesystem::copy_file(data + "/jww/plan.jww", jww);
  std::filesystem::copy_file(data + "/sxf/plan.sfc", sfc);
  std::string bytes;
  ASSERT_TRUE(platform::ReadFile(jww, bytes));
  // Dropping the last 30 bytes leaves a file that begins properly and ends too soon. The data must
  // be longer than that: with fewer bytes the subtraction would wrap and substr would copy the
  // whole file.
  ASSERT_TRUE(platform::WriteFileAtomically(cut, bytes.substr(0, bytes.size() - 30)));
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  pvtest::Ui().fileAnswers.push_back(jww);
  F().JwwReadItemClick();
  pvtest::Ui().fileAnswers.push_back(sfc);
  F().SXFReadItemClick();
  EXPECT_EQ(asked_, (std::vector<std::string>{"JWW", "SXF"}));
  // both files came from the chooser that previews drawings, each with its own pattern
  ASSERT_EQ(pvtest::Ui().drawingChoosers.size(), 2u);
  EXPECT_EQ(pvtest::Ui().drawingChoosers[0].filters.at(0).patterns, "*.JWW;*.jww");
  EXPECT_EQ(pvtest::Ui().drawingChoosers[1].filters.at(0).patterns, "*.SFC;*.sfc");
  // The drawing's own first page and one for each file read.
  ASSERT_EQ(w->Pages.size(), 3u);
  EXPECT_EQ(w->Pages[1].Name, "plan.jww");
  EXPECT_EQ(w->Pages[2].Name, "plan.sfc");
  EXPECT_GT(w->ElementCount, 0);
  const int32_t before = w->ElementCount;
  pvtest::Ui().boxes.clear();
  pvtest::Ui().fileAnswers.push_back(cut);
  F().JwwReadItemClick();
  EXPECT_EQ(w->Pages.size(), 3u);
  // The count from before the cut file also shows that no partly read elements stay behind.
  EXPECT_EQ(w->ElementCount, before);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_NE(pvtest::Ui().boxes[0].text.find(LookupMessage(0x0D8112)), std::string::npos);
  // Opened by name, each becomes a window of its own.
  F().OpenFileByExtension(jww);
  F().OpenFileByExtension(sfc);
  // The window already open and one for each of the two files. Both files are called plan, so the
  // caption below is the same for either.
  EXPECT_EQ(F().MDIChildCount(), 3);
  EXPECT_EQ(F().ActiveChild->Caption, dir_ + "/plan.ZU8");
  EXPECT_GT(F().ActiveChild->ElementCount, 0);
}

TEST_F(ForeignReadsTest, DwgAndDwfSayTheyCannotBeReadAndChangeNothing) {
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  const struct {
    void (TMainForm::*read)();
    const char* kind;
  } cases[] = {{&TMainForm::DWGReadItemClick, "DWG"}, {&TMainForm::DWFReadItemClick, "DWF"}};
  for (const auto& c : cases) {
    pvtest::Ui().boxes.clear();
    pvtest::Ui().chooserCaptions.clear();
    (F().*c.read)();
    ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
    EXPECT_EQ(pvtest::Ui().boxes[0].text, c.kind + LookupMessage(0x20350));
    EXPECT_TRUE(pvtest::Ui().chooserCaptions.empty());  // no file is asked for
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(F().MDIChildCount(), 1);
    EXPECT_EQ(w->Pages.size(), 1u);
  }
}

TEST_F(ForeignReadsTest, DwgAndDwfOpenedByNameSayTheSameAndMakeNoWindow) {
  // The test creates neither file, so the answer has to follow from the name alone; the second
  // name checks capitals.
  for (const char* name : {"/tmp/part.dwg", "/tmp/PART.DWF"}) {
    pvtest::Ui().boxes.clear();
    F().OpenFileByExtension(name);
    ASSERT_EQ(pvtest::Ui().boxes.size(), 1u) << name;
    const std::string kind = std::string(name).substr(std::string(name).size() - 3);
    std::string upper = kind;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(pvtest::Ui().boxes[0].text, upper + LookupMessage(0x20350)) << name;
    // No drawing was opened in this test, so even one window would be too many.
    EXPECT_EQ(F().MDIChildCount(), 0) << name;
  }
}

TEST_F(ForeignReadsTest, TheReadModeDialog) {
  // The hook acts as the user: it checks the texts, ticks the box and presses a button. That press
  // has to come back below as 102, with the tick carried out through the reference.
  TTaskDlg::ModalHook = [](TTaskDlg& d) {
    EXPECT_EQ(d.Message, "DXF" + LookupMessage(0x20300));
    EXPECT_EQ(d.Buttons[0], LookupMessage(0x20310));
    EXPECT_EQ(d.Buttons[1], LookupMessage(0x20320));
    EXPECT_EQ(d.Buttons[2], LookupMessage(0x20330));
    EXPECT_FALSE(d.Button4Visible);
    EXPECT_EQ(d.CheckCaption, LookupMessage(0x20340));
    EXPECT_FALSE(d.Checked);  // clear at every showing
    d.Checked = true;
    d.ButtonClick(2);
    return d.ModalResult;
  };
  bool layers = false;
  EXPECT_EQ(ShowReadModeDialog("DXF", layers), 102);
  EXPECT_TRUE(layers);
  // The checks in the hook compare table entries with each other's source only, so one text is
  // compared literally here.
  EXPECT_EQ(LookupMessage(0x20300), pvtest::J("読み込み方法を選択して下さい。"));
}

}  // namespace
