// The script window over its state: the editor's text goes to the run, the run's error
// comes back as the caret on the right character and the status line's text.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QStatusBar>

#include "script/host/ScriptHostFixture.h"
#include "script/host/qt/ScriptWindow.h"

namespace {

using ScriptWindow = ScriptHostTest;

TEST_F(ScriptWindow, AnErrorPlacesTheEditorsCaretAndShowsTheStatus) {
  TScriptWindow window(dlg);
  window.Edit()->setPlainText(QString::fromUtf8("var s: string;\nbegin s := '日本語'; zz := 1; end."));
  EXPECT_FALSE(dlg.ExecuteScript());
  const QString text = window.Edit()->toPlainText();
  const int caret = window.Edit()->textCursor().position();
  ASSERT_LT(caret, text.size());
  EXPECT_EQ(text.mid(caret, 2), QString("zz"));
  EXPECT_EQ(window.StatusBar1()->currentMessage(), QString::fromUtf8(" 未定義の識別子: ZZ"));
  window.Edit()->setPlainText("begin Writeln('ok'); end.");
  EXPECT_TRUE(dlg.ExecuteScript());
  EXPECT_EQ(window.StatusBar1()->currentMessage(), QString("Normal End"));
  EXPECT_EQ(Lines(), std::vector<std::string>{"ok"});
}

TEST_F(ScriptWindow, LoadingAFileCaptionsTheWindowAndTakesUtf8AfterAMark) {
  const std::string path = pvtest::MakeTempDir("script_window") + "/s.pas";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("\xEF\xBB\xBF" "begin Writeln('漢字'); end.\r\n", f);
    std::fclose(f);
  }
  TScriptWindow window(dlg);
  ASSERT_TRUE(window.LoadFile(path));
  EXPECT_EQ(window.windowTitle().toStdString(), path);
  EXPECT_FALSE(window.EditorModified());
  EXPECT_TRUE(dlg.ExecuteScript());
  EXPECT_EQ(Lines(), std::vector<std::string>{"漢字"});
}

}  // namespace
