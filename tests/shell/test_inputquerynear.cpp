// The input box at the cursor: its placement and layout, and the box itself offscreen.
#include <functional>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/qt/InputQueryNear.h"
#include "support/TestEnv.h"

namespace {

TEST(InputQueryNear, StaysOnTheScreen) {
  const TBoxRect screen{0, 0, 1920, 1080};
  struct Case {
    TBoxPoint cursor;
    TBoxRect screen;
    TBoxPoint expected;
  } cases[] = {
      {{100, 100}, screen, {100, 100}},      // room enough: at the cursor
      {{1900, 1070}, screen, {1610, 920}},   // bottom-right corner: 10 pixels in from both edges
      {{1900, 100}, screen, {1610, 100}},
      {{100, 1079}, screen, {100, 920}},
      {{1620, 930}, screen, {1620, 930}},    // just fits
      {{3190, 1000}, {1920, 0, 1280, 1024}, {2890, 864}},  // a second screen right of the first
  };
  for (const auto& c : cases) {
    TBoxPoint p = PlaceNearCursor(c.cursor, 300, 150, c.screen);
    EXPECT_EQ(p.X, c.expected.X) << c.cursor.X << "," << c.cursor.Y;
    EXPECT_EQ(p.Y, c.expected.Y) << c.cursor.X << "," << c.cursor.Y;
    EXPECT_GE(p.X, c.screen.Left);
    EXPECT_GE(p.Y, c.screen.Top);
    EXPECT_LE(p.X + 300, c.screen.Right());
    EXPECT_LE(p.Y + 150, c.screen.Bottom());
  }
  // A box larger than the screen starts at its top-left corner.
  TBoxPoint big = PlaceNearCursor({500, 500}, 2500, 1500, screen);
  EXPECT_EQ(big.X, 0);
  EXPECT_EQ(big.Y, 0);
}

TEST(InputQueryNear, ExtraWidthWidensBoxAndEdit) {
  EXPECT_EQ(MulDivRound(3, 7, 4), 5);   // 5.25
  EXPECT_EQ(MulDivRound(2, 7, 4), 4);   // 3.5: halves away from zero
  EXPECT_EQ(MulDivRound(-2, 7, 4), -4);
  EXPECT_EQ(MulDivRound(5, 7, 0), 0);

  const TCharSize avg{8, 16};  // 2 pixels per horizontal unit, 2 per vertical unit
  TInputBoxLayout a = LayoutInputBox(avg, 0, 20, 22);
  TInputBoxLayout b = LayoutInputBox(avg, 80, 20, 22);
  EXPECT_EQ(a.ClientWidth, 360);
  EXPECT_EQ(b.ClientWidth - a.ClientWidth, 160);
  EXPECT_EQ(b.Edit.Width - a.Edit.Width, 160);
  EXPECT_EQ(a.Label.Width, b.Label.Width);  // the prompt keeps its width
  EXPECT_EQ(b.OkButton.Left - a.OkButton.Left, 80);
  EXPECT_EQ(b.CancelButton.Left - a.CancelButton.Left, 80);

  EXPECT_EQ(a.Label.Left, 16);
  EXPECT_EQ(a.Label.Top, 16);
  EXPECT_EQ(a.Edit.Left, a.Label.Left);
  EXPECT_EQ(a.Edit.Top, 16 + 20 + 5);
  EXPECT_EQ(a.OkButton.Top, a.Edit.Bottom() + 15);
  EXPECT_EQ(a.OkButton.Width, 100);
  EXPECT_EQ(a.OkButton.Height, 28);
  EXPECT_EQ(a.OkButton.Left, 76);
  EXPECT_EQ(a.CancelButton.Left, 184);
  EXPECT_EQ(a.ClientHeight, a.CancelButton.Bottom() + 13);
  EXPECT_LE(a.CancelButton.Right(), a.ClientWidth);
}

// Without the Qt services the question goes to the installed UI services.
TEST(InputQueryNear, AsksThroughTheUiServicesInTests) {
  pvtest::Ui().inputAnswers.push_back(std::string("Layer9"));
  std::string value = "Layer1";
  EXPECT_TRUE(InputQueryNear("Pelvoro Ver9", "name?", value, 80));
  EXPECT_EQ(value, "Layer9");
  EXPECT_EQ(pvtest::Ui().chooserCaptions.back(), "Pelvoro Ver9");

  pvtest::Ui().inputAnswers.push_back(std::nullopt);
  EXPECT_FALSE(Delfunc.InputQueryNear("Pelvoro Ver9", "name?", value, 80));
  EXPECT_EQ(value, "Layer9");
}

// Runs the real box; `play` acts as the user once the box is up.
bool RunBox(std::string& value, int extra, const std::function<void(QDialog*, QLineEdit*)>& play) {
  bool played = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    auto* edit = box->findChild<QLineEdit*>("Edit");
    if (!edit) return;
    played = true;
    play(box, edit);
  });
  bool ok = ShowInputQueryNearBox("Pelvoro Ver9", pvtest::J("グリッド値を入力して下さい"), value, extra);
  EXPECT_TRUE(played);
  return ok;
}

void TypeInto(QLineEdit* edit, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

TEST(InputQueryNear, BoxOffscreen) {
  std::string value = "10";
  int width0 = 0;
  bool ok = RunBox(value, 0, [&](QDialog* box, QLineEdit* edit) {
    EXPECT_EQ(edit->selectedText(), "10");  // the initial text is selected: typing replaces it
    EXPECT_EQ(edit->maxLength(), 255);
    width0 = box->width();
    TypeInto(edit, "2.5");
    box->findChild<QPushButton*>("OkButton")->click();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "2.5");

  // Cancel after typing keeps the value as it was.
  int width80 = 0;
  ok = RunBox(value, 80, [&](QDialog* box, QLineEdit* edit) {
    width80 = box->width();
    TypeInto(edit, "99");
    box->findChild<QPushButton*>("CancelButton")->click();
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, "2.5");
  EXPECT_GT(width80, width0);

  // Esc cancels too; Japanese text comes back in CP932.
  ok = RunBox(value, 0, [&](QDialog* box, QLineEdit* edit) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &esc);
  });
  EXPECT_FALSE(ok);
  ok = RunBox(value, 80, [&](QDialog* box, QLineEdit* edit) {
    TypeInto(edit, QString::fromUtf8("層１"));
    box->findChild<QPushButton*>("OkButton")->click();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, pvtest::J("層１"));
}

}  // namespace
