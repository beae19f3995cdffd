#include "script/host/qt/ScriptWindow.h"

#include <QFontDatabase>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "base/EditorControl.h"
#include "base/MessageTable.h"
#include "platform/AtomicWriter.h"
#include "platform/Cp932.h"
#include "platform/Ui.h"
#include "platform/qt/QtText.h"
#include "script/host/ScriptDlg.h"
#include "script/host/qt/ScriptEventsQt.h"

namespace {

QString Text(int id) { return platform::ToQ(LookupMessage(id, "")); }

// An editor with a gutter of line numbers (two digits at least), tab width 2.
class TScriptEditor : public QPlainTextEdit {
 public:
  explicit TScriptEditor(QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
    setObjectName("Edit");
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(13);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(2 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
      if (dy)
        gutter_->scroll(0, dy);
      else
        gutter_->update(0, r.y(), gutter_->width(), r.height());
    });
    setViewportMargins(GutterWidth(), 0, 0, 0);
  }
  int GutterWidth() const {
    int digits = 2;
    for (int n = blockCount(); n >= 100; n /= 10) ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
  }
  void PaintGutter(QPaintEvent* e) {
    QPainter p(gutter_);
    p.fillRect(e->rect(), QColor(0xC0, 0xDC, 0xC0));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= e->rect().bottom()) {
      const int bottom = top + qRound(blockBoundingRect(block).height());
      if (block.isVisible() && bottom >= e->rect().top())
        p.drawText(0, top, gutter_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                   QString::number(block.blockNumber() + 1));
      block = block.next();
      top = bottom;
    }
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QPlainTextEdit::resizeEvent(e);
    const QRect r = contentsRect();
    gutter_->setGeometry(QRect(r.left(), r.top(), GutterWidth(), r.height()));
  }

 private:
  class Gutter : public QWidget {
   public:
    explicit Gutter(TScriptEditor* e) : QWidget(e), editor_(e) {}
    void paintEvent(QPaintEvent* e) override { editor_->PaintGutter(e); }

   private:
    TScriptEditor* editor_;
  };
  Gutter* gutter_;
};

}  // namespace

TScriptWindow::TScriptWindow(TScriptDlg& dlg, QWidget* parent)
    : QDialog(parent), dlg_(dlg), events_(new TQtScriptEvents) {
  setObjectName("ScriptDlg");
  resize(518, 431);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menu = new QMenuBar(this);
  menu->setObjectName("MainMenu1");
  edit_ = new TScriptEditor(this);
  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBar1");
  layout->setMenuBar(menu);
  layout->addWidget(edit_);
  layout->addWidget(status_);

  QMenu* file = menu->addMenu(Text(0x1a1000));
  file->addAction(Text(0x1a1010), this, [this] {
    const std::string path = platform::Ui().ChooseOpenFile(LookupMessage(0x1a1010), "", {{"Pascal (*.pas)", "*.pas;*.PAS"}});
    if (!path.empty() && !LoadFile(path)) platform::Beep();
  });
  file->addAction(Text(0x1a1020), this, [this] { SaveTo(dlg_.Caption); });
  file->addAction(Text(0x1a1030), this, [this] {
    const std::string path =
        platform::Ui().ChooseSaveFile(LookupMessage(0x1a1030), "", dlg_.Caption, {{"Pascal (*.pas)", "*.pas;*.PAS"}});
    if (!path.empty()) SaveTo(path);
  });
  file->addAction(Text(0x1a1040))->setEnabled(false);
  file->addAction(Text(0x1a1050), this, &QDialog::accept);
  QMenu* editMenu = menu->addMenu(Text(0x1a1110));
  editMenu->addAction(Text(0x1a1120), edit_, &QPlainTextEdit::undo);
  editMenu->addAction(Text(0x1a1130), edit_, &QPlainTextEdit::redo);
  editMenu->addAction(Text(0x1a1140), edit_, &QPlainTextEdit::cut);
  editMenu->addAction(Text(0x1a1150), edit_, &QPlainTextEdit::copy);
  editMenu->addAction(Text(0x1a1160), edit_, &QPlainTextEdit::paste);
  editMenu->addAction(Text(0x1a1170), edit_, &QPlainTextEdit::selectAll);
  QMenu* find = menu->addMenu(Text(0x1a1200));
  for (int id : {0x1a1210, 0x1a1220, 0x1a1230}) find->addAction(Text(id))->setEnabled(false);
  QMenu* help = menu->addMenu(Text(0x1a1310));
  help->addAction(Text(0x1a1320))->setEnabled(false);

  dlg_.SetEvents(events_);
  dlg_.PullText = [this] { PullText(); };
  dlg_.ShowCaret = [this] { ShowCaret(); };
  dlg_.StatusChanged = [this] { status_->showMessage(platform::ToQ(dlg_.StatusText)); };
  PushText();
}

TScriptWindow::~TScriptWindow() {
  dlg_.SetEvents(nullptr);
  dlg_.PullText = nullptr;
  dlg_.ShowCaret = nullptr;
  dlg_.StatusChanged = nullptr;
  delete events_;
}

void TScriptWindow::PullText() {
  dlg_.Text = CharsToCp932(edit_->toPlainText().toStdU16String());
  dlg_.Modified = edit_->document()->isModified();
}

void TScriptWindow::PushText() {
  edit_->setPlainText(QString::fromStdU16String(Cp932ToChars(dlg_.Text)));
  edit_->document()->setModified(dlg_.Modified);
  setWindowTitle(platform::ToQ(dlg_.Caption));
}

void TScriptWindow::ShowCaret() {
  QTextCursor c = edit_->textCursor();
  c.setPosition(std::min(static_cast<int>(dlg_.CaretChar()), edit_->document()->characterCount() - 1));
  edit_->setTextCursor(c);
  edit_->ensureCursorVisible();
}

bool TScriptWindow::EditorModified() const { return edit_->document()->isModified(); }

bool TScriptWindow::LoadFile(const std::string& cp932Path) {
  if (!dlg_.LoadFile(cp932Path)) return false;
  PushText();
  return true;
}

void TScriptWindow::SaveTo(const std::string& cp932Path) {
  PullText();
  std::string bytes;
  for (char c : dlg_.Text) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (!platform::WriteFileAtomically(cp932Path, bytes)) {
    platform::Beep();
    return;
  }
  dlg_.Caption = cp932Path;
  edit_->document()->setModified(false);
  setWindowTitle(platform::ToQ(cp932Path));
}

int TScriptWindow::ShowModal() { return exec(); }

void TScriptWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edit_->setFocus();
}
