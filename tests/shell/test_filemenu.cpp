// The File menu driven as a user would, with the file choosers and message boxes answered by
// the scripted UI: New, Open, Add, Save, Save As, the overwrite question, open by extension,
// the recent-drawing list and the drawing-information and print entries.
#include <gtest/gtest.h>

#include "file_windows_fixture.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "docwindow/MDIChild.h"
#include "document/ZU8.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "shell/FileMenu.h"
#include "shell/MainForm.h"
#include "base/MessageTable.h"
#include "shell/DrawingInfo.h"
#include "support/TestEnv.h"

namespace {

using platform::MsgResult;
using pvtest::J;

// Runs the main form's File actions against real files in a test folder, while a scripted UI
// answers the dialogs. A test queues its file and button answers first, then calls the action,
// then checks the windows, captions, recent list, Modified flag and the files on disk. The form is
// shared state, so setup empties the recent list and resets the last folder before each test.
// Hooks that tests place on the form or the information dialog must be cleared again, since
// several of them refer to local variables.
class FileMenuTest : public pvtest::FileWindowsTest {
 protected:
  // SetUpIn comes first because the paths below are built from dir_. New drawings take their names
  // in the DRAW folder, which must exist before a test can save there.
  void SetUp() override {
    SetUpIn("filemenu");
    ConfigDlg().Ra7Folder = dir_ + "/DRAW";
    platform::MakeFolders(ConfigDlg().Ra7Folder);
    F().MRUFiles.Clear();
    F().LastFolder = dir_;
  }
  // The print hooks capture counters and lists local to a test, so one left in place would refer
  // to variables that are gone.
  void TearDown() override {
    FileWindowsTest::TearDown();
    F().ShowPrintForm = nullptr;
    TSpecDlg::ModalHook = nullptr;
  }
  // A drawing file with `points` points.
  std::string Drawing(const std::string& name, int points) {
    TDocument d;
    // Point i lies at (i, i), and each adds one element, so the file's element count equals the
    // number asked for.
    for (int i = 0; i < points; ++i) d.AddPoint({.Color = 1}, {.X = static_cast<double>(i), .Y = static_cast<double>(i)},
                                                false);
    const std::string p = Path(name);
    // The function returns a value, so a fatal ASSERT cannot be used here. A failed write is
    // reported and the test goes on.
    EXPECT_TRUE(WriteZU8(d, p));
    return p;
  }
  // Lists captions in the order of the form's window list, so a comparison checks order as well as
  // names.
  static std::vector<std::string> Captions() {
    std::vector<std::string> c;
    for (TMDIChild* w : F().DocumentWindows) c.push_back(w->Caption);
    return c;
  }
};

TEST_F(FileMenuTest, NewPicksAFreeNoNameName) {
  const std::string draw = ConfigDlg().Ra7Folder;
  F().AcFileNewExecute();
  ASSERT_EQ(F().MDIChildCount(), 1);
  EXPECT_EQ(F().ActiveChild->Caption, draw + "/NONAME1.zu8");
  EXPECT_EQ(F().ActiveChild->Pages.size(), 1u);
  EXPECT_FALSE(platform::FileExists(draw + "/NONAME1.zu8"));  // nothing is written yet

  F().AcFileNewExecute();
  EXPECT_EQ(F().ActiveChild->Caption, draw + "/NONAME2.zu8");
  // a drawing of that name in the folder is never taken over
  ASSERT_TRUE(platform::WriteFileAtomically(draw + "/NONAME3.zu8", "x"));
  // Two windows are open, so the next number would be 3. The file on disk takes it, and 4 is the
  // first free one.
  F().AcFileNewExecute();
  EXPECT_EQ(F().ActiveChild->Caption, draw + "/NONAME4.zu8");
  // with the first window closed the count would give NONAME3 and then NONAME4 again
  F().DestroyDocumentWindow(F().DocumentWindows[0]);
  // NONAME2 and NONAME4 remain open, so the count again leads to 3, which is on disk, then to 4,
  // which is open, and so to 5. The freed NONAME1 is not used again.
  F().AcFileNewExecute();
  EXPECT_EQ(Captions(), (std::vector<std::string>{draw + "/NONAME2.zu8", draw + "/NONAME4.zu8", draw + "/NONAME5.zu8"}));
}

TEST_F(FileMenuTest, OpenReadsIntoANewWindowOrFocusesTheOpenOne) {
  const std::string a = Drawing("a.zu8", 3);
  pvtest::Ui().fileAnswers.push_back(a);
  // The chooser answer has to be queued before this call, because the action asks for the file
  // while it runs.
  F().AcFileOpenExecute();
  ASSERT_EQ(F().MDIChildCount(), 1);
  TMDIChild* w = F().ActiveChild;
  EXPECT_EQ(w->Caption, a);
  EXPECT_EQ(w->ElementCount, 3);
  EXPECT_EQ(w->Modified, 0);
  EXPECT_FALSE(F().AcFileSaveUpdate());
  EXPECT_EQ(F().MRUFiles.Items(), std::vector<std::string>{a});
  EXPECT_EQ(F().LastFolder, dir_);
  EXPECT_EQ(pvtest::Ui().chooserCaptions.back(), LookupMessage(kTxtOpenTitle));
  // drawings are chosen in the chooser that previews them, in the last folder
  ASSERT_EQ(pvtest::Ui().drawingChoosers.size(), 1u);
  EXPECT_EQ(pvtest::Ui().drawingChoosers[0].caption, LookupMessage(kTxtOpenTitle));
  EXPECT_FALSE(pvtest::Ui().drawingChoosers[0].filters.empty());

  // the same path again brings that window forward
  F().AcFileNewExecute();
  TMDIChild* focused = nullptr;
  // The hook writes to a local variable, so it is removed right after the action. A new drawing
  // was made active first, otherwise the return to the earlier window could not be seen.
  F().FocusDocumentWindow = [&](TMDIChild* c) { focused = c; };
  pvtest::Ui().fileAnswers.push_back(a);
  F().AcFileOpenExecute();
  F().FocusDocumentWindow = nullptr;
  // Two windows are the opened drawing and the new one; a third would mean that the file was read
  // again.
  EXPECT_EQ(F().MDIChildCount(), 2);
  EXPECT_EQ(focused, w);
  EXPECT_EQ(F().ActiveChild, w);

  // cancelled, and a file that does not exist
  pvtest::Ui().fileAnswers.push_back("");
  // An empty answer stands for a cancelled chooser and opens no window.
  F().AcFileOpenExecute();
  pvtest::Ui().fileAnswers.push_back(Path("gone.zu8"));
  F().AcFileOpenExecute();
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ファイルが見つかりません。"));
  EXPECT_EQ(pvtest::Ui().boxes.back().icon, platform::MsgIcon::Error);
  EXPECT_EQ(F().MDIChildCount(), 2);
}

TEST_F(FileMenuTest, OpenByExtension) {
  const std::string a = Drawing("Plan.zu8", 2);
  const std::string lower = Path("lower.ZU8");
  // The bytes of a valid drawing are copied under a name with a capital extension, so the open
  // below succeeds only if the extension is matched without regard to case.
  ASSERT_TRUE(platform::WriteFileAtomically(lower, [&] {
    std::string b;
    platform::ReadFile(a, b);
    return b;
  }()));
  F().OpenFileByExtension(lower);
  EXPECT_EQ(F().MDIChildCount(), 1);
  EXPECT_EQ(F().MRUFiles.Items().front(), lower);

  // a native read that fails closes the window it opened and lists nothing
  std::string bad;
  platform::ReadFile(a, bad);
  // Nine bytes replace the signature without the terminating null, which would spill into the byte
  // after it. The rest stays valid, so the version is the only reason to refuse the file.
  std::memcpy(bad.data(), "ZURURE V7", 9);
  ASSERT_TRUE(platform::WriteFileAtomically(Path("old.zu8"), bad));
  F().OpenFileByExtension(Path("old.zu8"));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("バージョンが違います。\n") + Path("old.zu8"));
  EXPECT_EQ(F().MDIChildCount(), 1);
  EXPECT_EQ(F().MRUFiles.Count(), 1);

  // JWW and SXF drawings go through the panel's readers: a missing one says so and opens no
  // window; other types only beep
  for (const char* name : {"b.JWW", "c.sfc"}) {
    // Clearing the recorded dialogs makes sure the message checked below belongs to this name and
    // not to the previous one.
    pvtest::Ui().Reset();
    F().OpenFileByExtension(Path(name));
    EXPECT_NE(pvtest::Ui().LastBox().find(Path(name) + "Is Not Found..."), std::string::npos) << name;
    EXPECT_EQ(F().MDIChildCount(), 1) << name;
  }
  pvtest::Ui().Reset();
  F().OpenFileByExtension(Path("a.bmp"));
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  EXPECT_EQ(F().MDIChildCount(), 1);

  // a name relative to the working folder (the command line) becomes the full path
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // The working folder belongs to the whole process, so it is changed only around this call. The
  // caption must hold the full path, or it would lose its meaning once the folder is put back.
  F().OpenFileByExtension("Plan.zu8");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(F().ActiveChild->Caption, a);
  F().DestroyDocumentWindow(F().ActiveChild);

  // dropped files and a path from a second start take the same road
  F().WMDropFiles({a, Path("x.bmp")});
  EXPECT_EQ(F().MDIChildCount(), 2);
  F().WMCopyData(1, Drawing("handed.zu8", 1));
  EXPECT_EQ(F().MDIChildCount(), 3);
  EXPECT_EQ(F().MRUFiles.Items().front(), Path("handed.zu8"));
}

TEST_F(FileMenuTest, RecentDrawingClicks) {
  const std::string a = Drawing("a.zu8", 1);
  F().MRUFiles.Add(a);
  F().MRUFiles.Add(Path("b.zu8"));
  // Clicks in the list reach the form through this handler. It captures nothing and is taken off
  // at the end of the test.
  F().MRUFiles.OnClick = [](TMRUFiles&, const std::string& p) { TheMainForm().MRUFilesClick(p); };
  ASSERT_EQ(F().MRUFiles.MenuItem(), "N3");
  ASSERT_EQ(F().MRUFiles.MenuItems().size(), 3u);
  // The newest file stands first, so the later b.zu8 precedes a.zu8. Three menu items serve two
  // files, which puts the older one at index 2, and the click is identified by the item's Tag and
  // not by its index.
  F().MRUFiles.ClickItem(F().MRUFiles.MenuItems()[2].Tag);  // a.zu8, the older entry
  ASSERT_EQ(F().MDIChildCount(), 1);
  EXPECT_EQ(F().ActiveChild->Caption, a);
  EXPECT_EQ(F().MRUFiles.Items().front(), a);
  // the caption is compared exactly: another spelling opens a second window
  const std::string upper = Path("A.ZU8");
  platform::WriteFileAtomically(upper, [&] {
    std::string b;
    platform::ReadFile(a, b);
    return b;
  }());
  F().MRUFilesClick(upper);
  EXPECT_EQ(F().MDIChildCount(), 2);
  // The exact spelling matches the window opened first, so it becomes active again and the count
  // stays at 2.
  F().MRUFilesClick(a);
  EXPECT_EQ(F().MDIChildCount(), 2);
  EXPECT_EQ(F().ActiveChild->Caption, a);
  F().MRUFiles.OnClick = nullptr;
}

TEST_F(FileMenuTest, SaveAndSaveAs) {
  F().OpenFileByExtension(Drawing("s.zu8", 1));
  TMDIChild* w = F().ActiveChild;
  ASSERT_NE(w, nullptr);
  w->AddPoint({.Color = 1}, {.X = 5, .Y = 5}, false);
  // The point was added directly to the document, so the test sets the flag that makes Save
  // available.
  w->Modified = 1;
  EXPECT_TRUE(F().AcFileSaveUpdate());
  // With the list emptied, the entry found after saving can only come from the save itself.
  F().MRUFiles.Clear();
  F().AcFileSaveExecute();
  EXPECT_EQ(w->Modified, 0);
  EXPECT_FALSE(F().AcFileSaveUpdate());
  EXPECT_EQ(F().MRUFiles.Items(), std::vector<std::string>{Path("s.zu8")});
  TDocument check;
  // Reading the file into a fresh document proves what reached the disk: one point from the start
  // plus the added one.
  ASSERT_TRUE(ReadZU8(check, Path("s.zu8")));
  EXPECT_EQ(check.ElementCount, 2);

  // Save As to a new name, without an extension typed
  std::string changed;
  F().DocumentCaptionChanged = [&](TMDIChild* c) { changed = c->Caption; };
  w->Modified = 1;
  pvtest::Ui().fileAnswers.push_back(Path("copy"));
  // No button answer is queued, since copy.zu8 does not exist yet and there is nothing to
  // overwrite. The extension is added before the file is written, so caption, disk and list agree
  // on the full name.
  F().AcFileSaveAsExecute();
  EXPECT_EQ(w->Caption, Path("copy.zu8"));
  EXPECT_EQ(changed, Path("copy.zu8"));
  EXPECT_EQ(w->Modified, 0);
  EXPECT_TRUE(platform::FileExists(Path("copy.zu8")));
  EXPECT_EQ(F().MRUFiles.Items().front(), Path("copy.zu8"));
  F().DocumentCaptionChanged = nullptr;
}

TEST_F(FileMenuTest, TheOverwriteQuestionOfSaveAs) {
  const std::string other = Drawing("other.zu8", 4);
  std::string before;
  // The raw bytes are kept so that even a rewrite with equal content but other bytes would show
  // after the answer No.
  platform::ReadFile(other, before);
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  const std::string caption = w->Caption;

  // No keeps the file, the caption and the list
  pvtest::Ui().fileAnswers.push_back(other);
  pvtest::Ui().boxAnswers.push_back(MsgResult::No);
  F().AcFileSaveAsExecute();
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes[0].text, other + "\n" + J("上書きしますか？"));
  EXPECT_EQ(pvtest::Ui().boxes[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_EQ(w->Caption, caption);
  EXPECT_TRUE(F().MRUFiles.Items().empty());
  std::string after;
  platform::ReadFile(other, after);
  EXPECT_EQ(after, before);

  // Yes writes over it
  pvtest::Ui().fileAnswers.push_back(other);
  pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
  F().AcFileSaveAsExecute();
  EXPECT_EQ(w->Caption, other);
  TDocument check;
  ASSERT_TRUE(ReadZU8(check, other));
  // The new drawing is empty, so 0 elements in place of the former 4 shows that the file was
  // replaced and not merged.
  EXPECT_EQ(check.ElementCount, 0);
}

TEST_F(FileMenuTest, AFailedSaveAsKeepsCaptionListAndModified) {
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  const std::string caption = w->Caption;
  w->Modified = 1;
  // The parent folders do not exist, so the write fails after a name was chosen. Caption and list
  // may change only after a successful write, otherwise they would point to a file that is not
  // there.
  pvtest::Ui().fileAnswers.push_back(Path("missing/folder/x.zu8"));
  F().AcFileSaveAsExecute();
  EXPECT_EQ(pvtest::Ui().LastBox(),
            J("保存に失敗しました！\n") + Path("missing/folder/x.zu8") + "\n" + J("ファイルまたはフォルダが見つかりません。"));
  EXPECT_EQ(w->Caption, caption);
  EXPECT_EQ(w->Modified, 1);
  EXPECT_TRUE(F().MRUFiles.Items().empty());
  // Save to a caption that cannot be written: the list stays as it was
  w->Caption = Path("missing/y.zu8");
  // Save writes straight to the caption's path without asking for a name. The flag stays at 1, so
  // the drawing still counts as unsaved.
  F().AcFileSaveExecute();
  EXPECT_EQ(w->Modified, 1);
  EXPECT_TRUE(F().MRUFiles.Items().empty());
}

TEST_F(FileMenuTest, AddMergesIntoTheActiveDrawing) {
  // With no window open there is no drawing to merge into, so the action is unavailable.
  EXPECT_FALSE(F().AcFileAddUpdate());
  const std::string add = Drawing("add.zu8", 2);
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  EXPECT_TRUE(F().AcFileAddUpdate());
  w->AddPoint({.Color = 1}, {.X = 0, .Y = 0}, false);
  // One finished undo step and a cleared flag give Add something to change: afterwards the undo
  // count must be 0 and the flag 1.
  w->RecordUndo(TDocument::kUndoAdded, 0);
  w->CloseUndoStep();
  w->Modified = 0;
  // Set to another folder on purpose, so the later check shows that Add moved it to the folder of
  // the chosen file.
  F().LastFolder = "/";
  pvtest::Ui().fileAnswers.push_back(add);
  F().AcFileAddExecute();
  // The file comes in as a page of its own: 1 + 1 pages and 1 + 2 elements. Pages count from 0, so
  // current page 1 is the added one.
  EXPECT_EQ(w->Pages.size(), 2u);
  EXPECT_EQ(w->ElementCount, 3);
  EXPECT_EQ(w->CurrentPage, 1);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(w->Modified, 1);
  EXPECT_EQ(F().LastFolder, dir_);
  EXPECT_TRUE(F().MRUFiles.Items().empty());
}

TEST_F(FileMenuTest, CloseAsksToSaveAChangedDrawing) {
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  const std::string path = w->Caption;
  w->AddPoint({.Color = 1}, {.X = 2, .Y = 3}, false);
  w->Modified = 1;
  // Cancel must keep the window and its changes, since the same drawing is closed again below with
  // the answer Yes.
  pvtest::Ui().boxAnswers.push_back(MsgResult::Cancel);
  F().AcFileCloseExecute();
  ASSERT_EQ(F().MDIChildCount(), 1);
  EXPECT_EQ(pvtest::Ui().boxes.back().buttons, platform::MsgButtons::YesNoCancel);
  pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
  F().AcFileCloseExecute();
  EXPECT_EQ(F().MDIChildCount(), 0);
  TDocument saved;
  // Yes saves to the NONAME path of the caption without a file chooser, so the drawing is found
  // there after its window has closed.
  ASSERT_TRUE(ReadZU8(saved, path));
  EXPECT_EQ(saved.ElementCount, 1);
  // an unchanged drawing closes without a question
  F().AcFileNewExecute();
  pvtest::Ui().Reset();
  F().AcFileCloseExecute();
  EXPECT_EQ(F().MDIChildCount(), 0);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
}

TEST_F(FileMenuTest, FileActionsFollowTheActiveDrawing) {
  F().UpdateFileActions();
  auto enabled = [](const char* name) {
    // An unknown control counts as enabled, so the checks for a disabled one would fail unless the
    // control is on the form. The loop below adds those that are missing.
    const TMainForm::TControlState* c = F().FindControl(name);
    return c ? c->Enabled : true;
  };
  for (const char* n : {"AcFileAdd", "AcFileSave"})
    if (!F().FindControl(n)) F().Controls.push_back({n});
  F().UpdateFileActions();
  EXPECT_FALSE(enabled("AcFileAdd"));
  EXPECT_FALSE(enabled("AcFileSave"));
  F().AcFileNewExecute();
  // The result tells whether a control changed. Opening a drawing switches Add on, so it is true
  // here; the last call of the test finds nothing new and gives false.
  EXPECT_TRUE(F().UpdateFileActions());
  EXPECT_TRUE(enabled("AcFileAdd"));
  EXPECT_FALSE(enabled("AcFileSave"));
  F().ActiveChild->Modified = 1;
  F().UpdateFileActions();
  EXPECT_TRUE(enabled("AcFileSave"));
  EXPECT_FALSE(F().UpdateFileActions());
}

TEST_F(FileMenuTest, EntriesThatNeedAWindowBeep) {
  int printed = 0;
  F().ShowPrintForm = [&](int) { ++printed; };
  F().AcFileSaveAsExecute();
  F().SpecButtonClick();
  F().AcPrintExecute();
  F().RangePrintButtonClick();
  F().AcMultiPrintExecute();
  F().MRUFilesDXFClick(Path("x.dxf"));
  // Six actions without a window give one beep each, and neither the print form nor a file chooser
  // opens.
  EXPECT_EQ(pvtest::Ui().beeps, 6);
  EXPECT_EQ(printed, 0);
  EXPECT_TRUE(pvtest::Ui().chooserCaptions.empty());
}

TEST_F(FileMenuTest, PrintEntriesPassTheirMode) {
  std::vector<int> modes;
  F().ShowPrintForm = [&](int m) { modes.push_back(m); };
  F().AcFileNewExecute();
  F().AcPrintExecute();
  F().RangePrintButtonClick();
  F().AcMultiPrintExecute();
  // The modes appear in the order of the calls: 1 for Print, 0 for the range button and 2 for
  // multiple printing.
  EXPECT_EQ(modes, (std::vector<int>{1, 0, 2}));
}

TEST_F(FileMenuTest, DrawingInformation) {
  F().AcFileNewExecute();
  TMDIChild* w = F().ActiveChild;
  // A creation date of 0 means none. The dialog shows it as empty text, and accepting that text
  // must give 0 again and not some date.
  w->DocHeader.Created = 0.0;
  // The hook plays the user while the dialog would be open: it fills in the fields, presses the
  // button that accepts them and returns the result.
  TSpecDlg::ModalHook = [](TSpecDlg& d) {
    EXPECT_EQ(d.MakeDate, "");
    d.Title = std::string(120, 't');
    d.Name = J("作者");
    d.UpDate = "2024/02/29";
    d.Memo = "a\r\nb";
    d.BitBtn2Click();
    return d.ModalResult;
  };
  F().SpecButtonClick();
  // The title of 120 characters is cut to 99 and still ends properly as a C string.
  EXPECT_EQ(std::string(w->DocHeader.Title), std::string(99, 't'));
  EXPECT_EQ(std::string(w->DocHeader.Author), J("作者"));
  EXPECT_EQ(w->DocHeader.Created, 0.0);
  // A leap day makes the trip from text to stored number and back, which would expose a date
  // calculation that is off by one day.
  EXPECT_EQ(FormatOleDate(w->DocHeader.Updated), "2024/02/29");
  EXPECT_STREQ(w->DocHeader.Memo, "a\r\nb");
  EXPECT_EQ(w->Modified, 1);
}

}  // namespace
