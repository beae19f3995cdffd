// A new user's first drawing, done in the real main window on a virtual X display as the user
// does it: buttons clicked, coordinates typed after clicking a line-type button, kanji
// committed by the input method into the drawing, points clicked where the pointer has
// jumped to without a move in between (X sends no extra move after a click), the drawing
// saved, reopened and compared, and the window's picture taken from the X server.
//
// Each test starts its own Xvfb server and runs itself there as a child process with the
// xcb platform (a free display is taken with -displayfd, so that parallel runs never race
// for one); it is skipped only where Xvfb is not installed. PELVORO_KEEP_GRABS=<folder> keeps
// every picture taken of the drawing there as grabN.png.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "docwindow/MDIChild.h"
#include "docwindow/qt/MDIChildWidget.h"
#include "document/Records.h"
#include "platform/Canvas.h"
#include "platform/Paths.h"
#include "render/DrawHelpers.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/PrintForm.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

bool OnVirtualDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QString XvfbProgram() { return QStandardPaths::findExecutable("Xvfb"); }

// Starts an Xvfb server of its own and runs the current test in this program on it; the
// child's output is shown when it fails.
void RunCurrentTestOnVirtualDisplay(const QString& xvfb) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  QProcess server;
  server.setProcessChannelMode(QProcess::SeparateChannels);
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset"});
  ASSERT_TRUE(server.waitForStarted(10000)) << "Xvfb did not start";
  QByteArray number;
  // The server writes its display number once it accepts connections.
  while (!number.contains('\n') && server.state() == QProcess::Running && server.waitForReadyRead(20000))
    number += server.readAllStandardOutput();
  number = number.trimmed();
  if (number.isEmpty()) {
    server.kill();
    server.waitForFinished(5000);
    FAIL() << "Xvfb gave no display: " << server.readAllStandardError().toStdString();
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", ":" + QString::fromLatin1(number));
  env.insert("QT_QPA_PLATFORM", "xcb");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
  const bool finished = child.waitForStarted(10000) && child.waitForFinished(200000);
  if (!finished) child.kill();
  child.waitForFinished(5000);
  server.terminate();
  if (!server.waitForFinished(5000)) {
    server.kill();
    server.waitForFinished(5000);
  }
  const std::string out = child.readAll().toStdString();
  ASSERT_TRUE(finished) << "the run on the virtual display did not end:\n" << out;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(child.exitCode(), 0) << out;
  // It ran, not skipped.
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// Runs the test body on a virtual display: directly when this program is on one, otherwise
// as a child on a server of its own.
#define PELVORO_ON_VIRTUAL_DISPLAY()                                     \
  do {                                                                   \
    if (!OnVirtualDisplay()) {                                           \
      const QString xvfb = XvfbProgram();                                \
      if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";       \
      RunCurrentTestOnVirtualDisplay(xvfb);                              \
      return;                                                            \
    }                                                                    \
  } while (0)

QColor QtColour(platform::Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// What a drawing holds, element by element, as compared after saving and reopening.
struct TElementView {
  int kind = 0, lineType = 0, colour = 0;
  std::vector<double> geometry;
  std::string text;
  bool operator==(const TElementView&) const = default;
};

std::vector<TElementView> ElementsOf(const TMDIChild& doc) {
  std::vector<TElementView> v;
  for (int32_t i = 0; i < doc.ElementCount; ++i) {
    const tgDrawBase& e = doc.Elements[size_t(i)];
    if (e.Deleted) continue;
    TElementView x{e.Kind, e.LineType, e.Color, {}, {}};
    // The doubles that make the element: a line's ends, a circle's centre and radius, a
    // note's place, angle and height.
    const int doubles = e.Kind == kLine ? 4 : e.Kind == kCircle ? 3 : e.Kind == kText ? 4 : 0;
    for (int k = 0; k < doubles; ++k) x.geometry.push_back(e.D(k));
    if (e.Kind == kText && e.Str1 >= 0 && size_t(e.Str1) < doc.StringPool.size()) x.text = doc.StringPool[size_t(e.Str1)];
    v.push_back(x);
  }
  return v;
}

class OnXvfb : public pvtest::FreshHomeTest {
 protected:
  void TearDown() override {
    window_.reset();
    FreshHomeTest::TearDown();
  }
  TMainWindow& Start() {
    TheMainForm().FormCreate();
    window_ = std::make_unique<TMainWindow>();
    InstallPrintForm(window_.get());
    window_->move(0, 0);
    window_->resize(1280, 720);
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
    return *window_;
  }
  // A new drawing in front, its window exposed and drawn.
  TMDIChild* NewDrawing() {
    Window().Action("AcFileNew")->trigger();
    QApplication::processEvents();
    TMDIChild* doc = TheMainForm().ActiveChild;
    EXPECT_NE(doc, nullptr);
    EXPECT_NE(DocWidget(), nullptr);
    if (!doc || !DocWidget()) return nullptr;
    DocWidget()->window()->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(DocWidget()->window()));
    QApplication::processEvents();
    return doc;
  }
  TMainWindow& Window() { return *window_; }
  TMDIChild* Doc() { return TheMainForm().ActiveChild; }
  MDIChildWidget* DocWidget() {
    QMdiSubWindow* sw = window_->SubWindowOf(TheMainForm().ActiveChild);
    return sw ? qobject_cast<MDIChildWidget*>(sw->widget()) : nullptr;
  }
  // The widget the keyboard types into: the focus widget, else the main window.
  QWidget* KeyTarget() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : window_.get();
  }
  // A tool button clicked with the mouse, after a click on the tab of the command panel
  // that holds it when another tab is in front.
  void ClickButton(const char* name) {
    QToolButton* b = window_->ToolButton(name);
    ASSERT_NE(b, nullptr) << name;
    QTabWidget* tabs = window_->CommandPanel();
    if (!b->isVisible() && tabs->isAncestorOf(b)) {
      for (int t = 0; t < tabs->count(); ++t) {
        if (!tabs->widget(t)->isAncestorOf(b)) continue;
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(t).center());
        QApplication::processEvents();
      }
    }
    ASSERT_TRUE(b->isVisible()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Keys typed wherever the focus is, each to the widget that has the focus at that moment
  // (a key may move the focus to the input line), then Enter.
  void TypeLine(const QString& text) {
    for (QChar ch : text) {
      QWidget* target = KeyTarget();
      if (ch.unicode() < 0x80) {
        QTest::keyClick(target, ch.toLatin1());
      } else {
        // A character of the keyboard layout (or a compose sequence): a key event that
        // carries just its text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(KeyTarget(), &release);
      }
      QApplication::processEvents();
    }
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
  }
  // The input method commits a text into the widget that has the focus.
  void Commit(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(KeyTarget(), &commit);
    QApplication::processEvents();
  }
  // The pointer moved over the drawing: the X server itself moves it and reports the motion.
  void MoveTo(QPoint p) {
    // Moves wait for the window's first full redraw.
    ASSERT_TRUE(QTest::qWaitFor([] { return !TheMainForm().RedrawPending; }, 3000));
    QCursor::setPos(DocWidget()->screen(), DocWidget()->mapToGlobal(p));
    const bool seen = QTest::qWaitFor([&] {
      return Doc()->LastMousePos.x == p.x() && Doc()->LastMousePos.y == p.y();
    }, 3000);
    ASSERT_TRUE(seen) << "no motion reached the drawing at " << p.x() << ", " << p.y();
  }
  // A click with no move before it: the pointer has jumped there.
  void ClickAt(QPoint p) {
    QTest::mouseClick(DocWidget(), Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
  }
  // The client pixel of a world point in the drawing in front.
  QPoint Pixel(double x, double y) {
    double px, py;
    Doc()->WorldToScreen(x, y, px, py);
    return QPoint(int(std::lround(px)), int(std::lround(py)));
  }
  // The main window as the X server shows it, in the drawing widget's client pixels.
  QImage GrabDrawing() {
    QApplication::processEvents();
    const QImage all = window_->screen()->grabWindow(window_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = DocWidget()->mapTo(window_.get(), QPoint(0, 0));
    const QImage drawing = all.copy(QRect(at, DocWidget()->size()));
    if (const char* keep = std::getenv("PELVORO_KEEP_GRABS")) {
      static int n = 0;
      drawing.save(QString("%1/grab%2.png").arg(keep).arg(n++));
    }
    return drawing;
  }
  // Whether any pixel within `reach` pixels of p has the colour (or, with `other`, has
  // another colour).
  static bool Near(const QImage& img, QPoint p, int reach, QRgb colour, bool other) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const QPoint q = p + QPoint(dx, dy);
        if (!img.rect().contains(q)) continue;
        const bool same = (img.pixel(q) & 0xFFFFFF) == (colour & 0xFFFFFF);
        if (same != other) return true;
      }
    return false;
  }

  std::unique_ptr<TMainWindow> window_;
};

}  // namespace

// The small flange of a first trial, drawn, saved, reopened and compared, and seen on the
// screen.
TEST_F(OnXvfb, TheFlangeIsDrawnSavedAndReopened) {
  PELVORO_ON_VIRTUAL_DISPLAY();
  Start();
  TMainForm& f = TheMainForm();
  TMDIChild* doc = NewDrawing();
  ASSERT_NE(doc, nullptr);
  const QSize client = DocWidget()->size();
  ASSERT_GT(client.width(), 400);
  ASSERT_GT(client.height(), 300);
  // Clicks in empty parts of the paper, away from the typed elements.
  auto at = [&](double fx, double fy) { return QPoint(int(client.width() * fx), int(client.height() * fy)); };
  auto world = [&](QPoint p) {
    double x, y;
    doc->ScreenToWorld(p.x(), p.y(), x, y);
    return std::pair{x, y};
  };

  // The outline: a rectangle of solid lines by two clicked corners. The pointer jumps from
  // where it was moved to the corner and clicks there.
  ClickButton("LineBoxButton");
  ClickButton("SolidButton");
  const QPoint c1 = at(0.60, 0.20), c2 = at(0.85, 0.55);
  MoveTo(c1 + QPoint(25, 18));
  ClickAt(c1);
  MoveTo(c2 - QPoint(30, 22));
  ClickAt(c2);
  const auto [x1, y1] = world(c1);
  const auto [x2, y2] = world(c2);
  const int32_t outline = doc->ElementCount;
  ASSERT_GE(outline, 1) << "the rectangle was not drawn";

  // A centre line typed after choosing its line type, a hidden line clicked.
  ClickButton("LineButton");
  ClickButton("DashDotButton");
  TypeLine("20,110");
  TypeLine("140,110");
  ASSERT_EQ(doc->ElementCount, outline + 1) << "the centre line was not drawn";
  ClickButton("LineButton");
  ClickButton("DashButton");
  const QPoint h1 = at(0.62, 0.70), h2 = at(0.83, 0.70);
  MoveTo(h1 - QPoint(40, 30));
  ClickAt(h1);
  MoveTo(h2 + QPoint(0, 35));
  ClickAt(h2);
  ASSERT_EQ(doc->ElementCount, outline + 2) << "the hidden line was not drawn";

  // The bolt circle: its centre and radius typed right after a click on a line-type button.
  ClickButton("CircleButton");
  ClickButton("DashDotButton");
  TypeLine("80,110");
  TypeLine("45");
  ASSERT_EQ(doc->ElementCount, outline + 3) << "the bolt circle was not drawn";

  // Two notes: kanji committed by the input method while the drawing has the focus, and a
  // diameter typed with Ø.
  ClickButton("TextButton");
  ClickButton("SolidButton");
  const QPoint n1 = at(0.20, 0.85), n2 = at(0.40, 0.85);
  MoveTo(n1 + QPoint(10, -40));
  ClickAt(n1);
  ASSERT_EQ(QApplication::focusWidget(), DocWidget());
  Commit(QString::fromUtf8("材質"));
  TypeLine(": SS400");
  ASSERT_EQ(doc->ElementCount, outline + 4) << "the first note was not placed";
  MoveTo(n2 + QPoint(-20, -40));
  ClickAt(n2);
  TypeLine(QString::fromUtf8("Ø12"));
  ASSERT_EQ(doc->ElementCount, outline + 5) << "the second note was not placed";

  // What was drawn: the outline where it was clicked, each line type as chosen, the texts
  // whole.
  const auto drawn = ElementsOf(*doc);
  ASSERT_EQ(drawn.size(), size_t(outline + 5));
  const double slack = doc->GridStep;  // a click is taken to the grid
  for (int32_t i = 0; i < outline; ++i) {
    EXPECT_EQ(drawn[size_t(i)].kind, kLine);
    EXPECT_EQ(drawn[size_t(i)].lineType, 0);
    for (int k = 0; k < 4; k += 2) {
      const double x = drawn[size_t(i)].geometry[size_t(k)], y = drawn[size_t(i)].geometry[size_t(k) + 1];
      EXPECT_TRUE(std::fabs(x - x1) <= slack || std::fabs(x - x2) <= slack) << x;
      EXPECT_TRUE(std::fabs(y - y1) <= slack || std::fabs(y - y2) <= slack) << y;
    }
  }
  const TElementView& centre = drawn[size_t(outline)];
  EXPECT_EQ(centre.kind, kLine);
  EXPECT_EQ(centre.lineType, 3);
  EXPECT_EQ(std::vector<double>(centre.geometry.begin(), centre.geometry.begin() + 4),
            (std::vector<double>{20, 110, 140, 110}));
  const TElementView& hidden = drawn[size_t(outline) + 1];
  EXPECT_EQ(hidden.kind, kLine);
  EXPECT_EQ(hidden.lineType, 1);
  EXPECT_NEAR(hidden.geometry[0], world(h1).first, slack);
  EXPECT_NEAR(hidden.geometry[2], world(h2).first, slack);
  const TElementView& bolt = drawn[size_t(outline) + 2];
  EXPECT_EQ(bolt.kind, kCircle);
  EXPECT_EQ(bolt.lineType, 3);
  EXPECT_EQ(std::vector<double>(bolt.geometry.begin(), bolt.geometry.begin() + 3), (std::vector<double>{80, 110, 45}));
  EXPECT_EQ(drawn[size_t(outline) + 3].kind, kText);
  EXPECT_EQ(drawn[size_t(outline) + 3].text, J("材質: SS400"));
  EXPECT_EQ(drawn[size_t(outline) + 4].kind, kText);
  EXPECT_EQ(drawn[size_t(outline) + 4].text, J("φ12"));
  EXPECT_NEAR(drawn[size_t(outline) + 4].geometry[0], world(n2).first, slack);

  // The drawing as the screen shows it: the outline's edges are drawn where it lies.
  const QRgb background = QtColour(ColourOf(17)).rgb();
  double bx1 = drawn[0].geometry[0], by1 = drawn[0].geometry[1], bx2 = bx1, by2 = by1;
  for (int32_t i = 0; i < outline; ++i)
    for (int k = 0; k < 4; k += 2) {
      bx1 = std::min(bx1, drawn[size_t(i)].geometry[size_t(k)]);
      bx2 = std::max(bx2, drawn[size_t(i)].geometry[size_t(k)]);
      by1 = std::min(by1, drawn[size_t(i)].geometry[size_t(k) + 1]);
      by2 = std::max(by2, drawn[size_t(i)].geometry[size_t(k) + 1]);
    }
  const QPoint p1 = Pixel(bx1, by1), p2 = Pixel(bx2, by2);
  const std::vector<QPoint> edges = {{(p1.x() + p2.x()) / 2, p1.y()}, {(p1.x() + p2.x()) / 2, p2.y()},
                                     {p1.x(), (p1.y() + p2.y()) / 2}, {p2.x(), (p1.y() + p2.y()) / 2}};
  QImage shot;
  const bool visible = QTest::qWaitFor([&] {
    shot = GrabDrawing();
    for (QPoint e : edges)
      if (!Near(shot, e, 1, background, true)) return false;
    return true;
  }, 3000);
  EXPECT_TRUE(visible) << "the outline is not on the screen";
  // Between the edges lies empty paper: the window is not one colour.
  EXPECT_FALSE(Near(shot, QPoint((p1.x() + p2.x()) / 2, (p1.y() * 3 + p2.y()) / 4), 0, background, true));

  // Saved under a name of its own, closed, opened again: the same elements, line types and
  // texts.
  const std::string path = platform::JoinPath(home_, "flange.zu8");
  pvtest::Ui().fileAnswers.push_back(path);
  Window().Action("AcFileSaveAs")->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(platform::FileExists(path));
  EXPECT_EQ(doc->Modified, 0);
  Window().Action("AcFileClose")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.MDIChildCount() == 0; }, 3000));
  pvtest::Ui().fileAnswers.push_back(path);
  Window().Action("AcFileOpen")->trigger();
  QApplication::processEvents();
  ASSERT_NE(f.ActiveChild, nullptr);
  EXPECT_EQ(ElementsOf(*f.ActiveChild), drawn);
}

// A circle picked in a pick prompt keeps no pixel of the hover colour once the pointer has
// left it, whatever its line type.
TEST_F(OnXvfb, APickedCircleKeepsNoHighlightPixels) {
  PELVORO_ON_VIRTUAL_DISPLAY();
  Start();
  TMDIChild* doc = NewDrawing();
  ASSERT_NE(doc, nullptr);
  const QRgb hover = QtColour(ColourOf(21)).rgb();
  int round = 0;
  for (const char* type : {"SolidButton", "DashDotButton", "DashButton"}) {
    SCOPED_TRACE(type);
    const double cx = 100, cy = 60 + 75 * round++, r = 30;
    ClickButton("CircleButton");
    ClickButton(type);
    TypeLine(QString("%1,%2").arg(cx).arg(cy));
    TypeLine(QString::number(r));
    ASSERT_EQ(doc->Elements[size_t(doc->ElementCount - 1)].Kind, kCircle);
    // The diameter dimension asks for the circle.
    ClickButton("DimPiButton");
    const QPoint centre = Pixel(cx, cy);
    const double pr = Pixel(cx + r, cy).x() - centre.x();
    ASSERT_GT(pr, 20);
    auto onCircle = [&](double degrees) {
      const double a = degrees * M_PI / 180;
      return QPoint(int(std::lround(centre.x() + pr * std::cos(a))), int(std::lround(centre.y() - pr * std::sin(a))));
    };
    // Over the ring of the circle: pixels of the hover colour, or (with the band gone) of a
    // colour no part of the drawing has (the paper, the grid, the title frame, the circle).
    const platform::Colour own = ColourOf(doc->Elements[size_t(doc->ElementCount - 1)].Color);
    const QRgb allowed[] = {QtColour(ColourOf(17)).rgb(), QtColour(own).rgb(), QtColour(ColourOf(18)).rgb(),
                            QtColour(ColourOf(19)).rgb()};
    auto strayOnRing = [&](const QImage& shot, bool anyForeign) -> std::string {
      for (int y = int(centre.y() - pr - 3); y <= int(centre.y() + pr + 3); ++y)
        for (int x = int(centre.x() - pr - 3); x <= int(centre.x() + pr + 3); ++x) {
          if (std::fabs(std::hypot(x - centre.x(), y - centre.y()) - pr) > 3 || !shot.rect().contains(x, y)) continue;
          const QRgb p = shot.pixel(x, y) | 0xFF000000u;
          const bool foreign = std::find(std::begin(allowed), std::end(allowed), p) == std::end(allowed);
          if (p == (hover | 0xFF000000u) || (anyForeign && foreign))
            return QString("%1, %2 is #%3").arg(x).arg(y).arg(p & 0xFFFFFF, 6, 16, QChar('0')).toStdString();
        }
      return {};
    };
    // The pointer comes over the paper and onto the circle.
    MoveTo(centre + QPoint(int(pr * 1.6), int(-pr * 1.3)));
    MoveTo(onCircle(40));
    ASSERT_EQ(doc->HoverState, doc->ElementCount - 1) << "the circle is not under the pointer";
    const bool marked = QTest::qWaitFor([&] { return !strayOnRing(GrabDrawing(), false).empty(); }, 3000);
    EXPECT_TRUE(marked) << "the hovered circle is not marked on the screen";
    ClickAt(onCircle(47));
    // The pointer leaves for the empty paper beside the circle; the command waits for the
    // dimension's place.
    MoveTo(centre + QPoint(int(pr * 2.2), int(pr * 1.4)));
    MoveTo(centre + QPoint(int(pr * 2.4), int(pr * 1.5)));
    std::string stray;
    (void)QTest::qWaitFor([&] { return (stray = strayOnRing(GrabDrawing(), false)).empty(); }, 1500);
    EXPECT_EQ(stray, "") << "the hover colour stays on the picked circle";
    // Esc ends the dimension and its band goes: the ring holds the circle's own pixels only.
    QTest::keyClick(DocWidget(), Qt::Key_Escape);
    (void)QTest::qWaitFor([&] { return (stray = strayOnRing(GrabDrawing(), true)).empty(); }, 1500);
    EXPECT_EQ(stray, "") << "a pixel of no element's colour stays on the picked circle";
  }
}
