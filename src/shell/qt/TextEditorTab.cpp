/*
 * Builds the text editor page and ties it to the program's text commands. Toolbar buttons and menu
 * items call TTextEditor, while the page registers a control over its widget with SetEditor,
 * through which other code reads and changes the text. TTextEditor in turn gets callbacks for the
 * work that needs Qt windows: the two search dialogs and printing. The dialogs copy their fields
 * into TTextEditor's state before they call it. Registration and callbacks point into the page, so
 * the destructor takes them back.
 */
#include "shell/qt/TextEditorTab.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/EditorControl.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "platform/FontSubstitutes.h"
#include "platform/qt/QtText.h"
#include "shell/TextEditor.h"

namespace {

QString Msg(int id) { return platform::ToQ(LookupMessage(id)); }

const QColor kCream(255, 255, 221);

// The editor's font: "ＭＳ ゴシック" 13 pixels, fixed pitch, drawn by the installed face.
QFont EditorFont() {
  // The literal is UTF-8 while InstalledFace takes CP932, hence the conversion before the call and
  // ToQ after it.
  QFont f(platform::ToQ(platform::InstalledFace(platform::Utf8ToCp932("ＭＳ ゴシック"))));
  f.setPixelSize(13);
  f.setFixedPitch(true);
  f.setStyleHint(QFont::Monospace);
  return f;
}

QFont GutterFont() {
  QFont f("Courier New");
  f.setPixelSize(11);
  f.setStyleHint(QFont::Monospace);
  return f;
}

// The strip left of the text. Painting is handed to the editor because the block geometry it needs
// comes from protected functions of QPlainTextEdit.
class TGutter : public QWidget {
 public:
  explicit TGutter(TCodeEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent* e) override { editor_->PaintGutter(e); }

 private:
  TCodeEditor* editor_;
};

// The program's editor over the widget: the text, the selection and the status bar's file name.
class TQtEditorControl : public TEditorControl {
 public:
  TQtEditorControl(TCodeEditor* editor, QLabel* fileLabel, std::function<void()> showTab)
      : editor_(editor), fileLabel_(fileLabel), showTab_(std::move(showTab)) {}

  // Line ends come out as a single U+000A each, so an index into this string is also a document
  // position for SelStart, SelEnd and Select.
  std::u16string Chars() const override { return editor_->toPlainText().toStdU16String(); }
  void SetChars(const std::u16string& text) override {
    // One edit the user can undo: a text the program writes over the user's does not take
    // the user's text beyond reach.
    QTextCursor c(editor_->document());
    c.select(QTextCursor::Document);
    c.insertText(QString::fromStdU16String(text));
    c.movePosition(QTextCursor::Start);
    editor_->setTextCursor(c);
    // Set explicitly, so the text counts as changed even when the insertion altered nothing, such
    // as empty text put into an empty document.
    editor_->document()->setModified(true);
  }
  void LoadChars(const std::u16string& text) override {
    editor_->setPlainText(QString::fromStdU16String(text));
    // A loaded text starts its own history: undo cannot bring back the text that stood here
    // before, in contrast to SetChars.
    editor_->document()->clearUndoRedoStacks();
    editor_->document()->setModified(false);
  }
  bool Modified() const override { return editor_->document()->isModified(); }
  void SetModified(bool m) override { editor_->document()->setModified(m); }
  // The label is the control's only store for the name, so the name shown and the name handed out
  // come from one place.
  std::string FileName() const override { return platform::FromQ(fileLabel_->text()); }
  void SetFileName(const std::string& name) override { fileLabel_->setText(platform::ToQ(name)); }
  size_t SelStart() const override { return static_cast<size_t>(editor_->textCursor().selectionStart()); }
  size_t SelEnd() const override { return static_cast<size_t>(editor_->textCursor().selectionEnd()); }
  void Select(size_t start, size_t end) override {
    QTextCursor c(editor_->document());
    // characterCount includes the closing paragraph mark, so the last valid position is one less:
    // "abc" counts 4 and ends at 3. Qt refuses positions beyond the end, therefore both ends are
    // limited to it.
    const int last = editor_->document()->characterCount() - 1;
    // Limiting to INT32_MAX before the cast keeps a huge size_t from turning into a negative
    // position.
    c.setPosition(std::min(static_cast<int>(std::min<size_t>(start, INT32_MAX)), last));
    c.setPosition(std::min(static_cast<int>(std::min<size_t>(end, INT32_MAX)), last), QTextCursor::KeepAnchor);
    editor_->setTextCursor(c);
    editor_->ensureCursorVisible();
  }
  void Replace(size_t start, size_t end, const std::u16string& text) override {
    // Going through Select gives the range the same limits. With start equal to end nothing is
    // removed and the text is inserted there; the caret ends up behind it.
    Select(start, end);
    QTextCursor c = editor_->textCursor();
    c.insertText(QString::fromStdU16String(text));
    editor_->setTextCursor(c);
  }
  void Undo() override { editor_->undo(); }
  void Redo() override { editor_->redo(); }
  void CutToClipboard() override { editor_->cut(); }
  void CopyToClipboard() override { editor_->copy(); }
  void PasteFromClipboard() override {
    editor_->paste();
    editor_->viewport()->update();
  }
  void SelectAll() override { editor_->selectAll(); }
  void Focus() override { editor_->setFocus(); }
  void Show() override {
    if (showTab_) showTab_();
  }

 private:
  TCodeEditor* editor_;
  QLabel* fileLabel_;
  std::function<void()> showTab_;
};

}  // namespace

// ------------------------------------------------------------------ editor with line numbers

TCodeEditor::TCodeEditor(QWidget* parent) : QPlainTextEdit(parent), gutter_(new TGutter(this)) {
  setObjectName("Editor");
  setFont(EditorFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // The distance is in pixels, so it has to be measured with the font set above; changing the font
  // later would not adjust it.
  setTabStopDistance(2 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) { UpdateGutter(r, dy); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { HighlightCaretLine(); });
  // The signals connected above report later changes only, so the margin and the caret line are
  // set once by hand.
  UpdateGutterWidth();
  HighlightCaretLine();
}

// The width follows the number of lines, so that text moves right only when a digit is added: 99
// lines need two digits, 100 need three, and 12345 pass the loop three times for five. The 8
// pixels are spacing, 4 of which PaintGutter leaves at the right.
int TCodeEditor::GutterWidth() const {
  int digits = 2;  // two digits at least
  for (int n = std::max(1, blockCount()); n >= 100; n /= 10) ++digits;
  return 8 + QFontMetrics(GutterFont()).horizontalAdvance(QLatin1Char('9')) * digits;
}

// The margin keeps the text clear of the gutter. When it changes, the viewport is resized, which
// brings Qt to resizeEvent, where the gutter gets its matching width.
void TCodeEditor::UpdateGutterWidth() { setViewportMargins(GutterWidth(), 0, 0, 0); }

void TCodeEditor::UpdateGutter(const QRect& rect, int dy) {
  // On scrolling by dy the painted numbers are moved along and only the uncovered part is painted
  // anew; otherwise the strip beside the changed text is repainted.
  if (dy)
    gutter_->scroll(0, dy);
  else
    gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  // An update of the whole viewport may come from a change that also affects the width.
  if (rect.contains(viewport()->rect())) UpdateGutterWidth();
}

void TCodeEditor::resizeEvent(QResizeEvent* e) {
  QPlainTextEdit::resizeEvent(e);
  // The gutter is a child of the editor, not of the viewport, so it is placed in editor
  // coordinates, inside the frame and over the left margin.
  const QRect cr = contentsRect();
  gutter_->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

bool TCodeEditor::event(QEvent* e) {
  // Ctrl+A is the context menu's redo, not the editor's own select all: leave the key to
  // the shortcut.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The modifiers must be Ctrl alone. Ctrl+Alt+A, the menu's select all, does not match and
    // takes the normal way.
    if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier) {
      e->ignore();
      return true;
    }
  }
  return QPlainTextEdit::event(e);
}

void TCodeEditor::HighlightCaretLine() {
  QTextEdit::ExtraSelection line;
  line.format.setBackground(kCream);
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  // Without this a selection over several lines would be painted cream along with the caret's
  // line.
  line.cursor.clearSelection();
  // The call replaces the whole list, which also removes the colour from the line the caret has
  // left.
  setExtraSelections({line});
}

// Paints the numbers of the blocks that touch the area to be repainted. Without line wrap a block
// is one line on screen, so one number per block is enough.
void TCodeEditor::PaintGutter(QPaintEvent* e) {
  QPainter p(gutter_);
  QLinearGradient g(0, 0, gutter_->width(), 0);
  g.setColorAt(0, QColor(255, 255, 240));
  g.setColorAt(1, kCream);
  p.fillRect(e->rect(), g);
  p.setFont(GutterFont());
  p.setPen(Qt::darkGray);
  QTextBlock block = firstVisibleBlock();
  // The block's place in the document plus the scroll offset gives its top in the viewport. From
  // there each top is the bottom of the block before, so the position is worked out only once.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  while (block.isValid() && top <= e->rect().bottom()) {
    // Blocks above the repaint area are stepped over but still move top and bottom on.
    if (block.isVisible() && bottom >= e->rect().top())
      p.drawText(0, top, gutter_->width() - 4, fontMetrics().height(), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(block.blockNumber() + 1));
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
  }
}

// ------------------------------------------------------------------ find and replace dialogs

TFindReplaceDialog::TFindReplaceDialog(QWidget* parent, bool replace) : QDialog(parent), replace_(replace) {
  // One class builds both dialogs. The find dialog has no replace field, so replaceEdit_ stays
  // null there and has to be tested before use.
  setObjectName(replace ? "ReplaceDialog" : "FindDialog");
  setWindowTitle(Msg(replace ? 0x126B1 : 0x126B0));
  setModal(false);
  auto* grid = new QGridLayout(this);
  findEdit_ = new QLineEdit(this);
  findEdit_->setObjectName("FindText");
  auto* findLabel = new QLabel(Msg(0x126B2), this);
  findLabel->setBuddy(findEdit_);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(findEdit_, 0, 1);
  // Counts the rows filled so far. Both forms end at 4: find has the text, two check boxes and the
  // direction; replace has two texts and two check boxes. The button column then spans them all.
  int row = 1;
  if (replace) {
    replaceEdit_ = new QLineEdit(this);
    replaceEdit_->setObjectName("ReplaceText");
    auto* replaceLabel = new QLabel(Msg(0x126B3), this);
    replaceLabel->setBuddy(replaceEdit_);
    grid->addWidget(replaceLabel, row, 0);
    grid->addWidget(replaceEdit_, row++, 1);
  }
  wholeWord_ = new QCheckBox(Msg(0x126B5), this);
  matchCase_ = new QCheckBox(Msg(0x126B4), this);
  grid->addWidget(wholeWord_, row++, 0, 1, 2);
  grid->addWidget(matchCase_, row++, 0, 1, 2);
  // The replace dialog searches downwards, as the system's replace dialog does.
  up_ = new QRadioButton(Msg(0x126B7), this);
  down_ = new QRadioButton(Msg(0x126B8), this);
  down_->setChecked(true);
  if (!replace) {
    auto* dir = new QGroupBox(Msg(0x126B6), this);
    auto* dl = new QHBoxLayout(dir);
    dl->addWidget(up_);
    dl->addWidget(down_);
    grid->addWidget(dir, row++, 0, 1, 2);
  } else {
    // The direction buttons exist in both forms, so Store can read them without a test. Here Down
    // stays checked out of sight and the stored direction is always down.
    up_->hide();
    down_->hide();
  }
  auto* buttons = new QVBoxLayout;
  auto* findNext = new QPushButton(Msg(0x126B9), this);
  findNext->setObjectName("FindNextButton");
  findNext->setDefault(true);
  buttons->addWidget(findNext);
  connect(findNext, &QPushButton::clicked, this, [this] { FindNextClicked(); });
  if (replace) {
    auto* one = new QPushButton(Msg(0x126BA), this);
    one->setObjectName("ReplaceButton");
    auto* all = new QPushButton(Msg(0x126BB), this);
    all->setObjectName("ReplaceAllButton");
    buttons->addWidget(one);
    buttons->addWidget(all);
    connect(one, &QPushButton::clicked, this, [this] { ReplaceClicked(false); });
    connect(all, &QPushButton::clicked, this, [this] { ReplaceClicked(true); });
  }
  auto* cancel = new QPushButton(Msg(0x126BC), this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  grid->addLayout(buttons, 0, 2, row, 1);
  // Connected last, after Down was checked, so building a dialog does not already write into
  // TTextEditor's state.
  for (QLineEdit* e : {findEdit_, replaceEdit_})
    if (e) connect(e, &QLineEdit::textChanged, this, [this] { Store(); });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{matchCase_, wholeWord_, up_, down_})
    connect(b, &QAbstractButton::toggled, this, [this] { Store(); });
}

void TFindReplaceDialog::Store() {
  // Find and replace keep separate states, so typing in one dialog leaves the other's text and
  // options alone.
  TTextEditor::TDialogState& d = replace_ ? TextEditor().ReplaceDialog : TextEditor().FindDialog;
  d.FindText = findEdit_->text().toStdU16String();
  if (replaceEdit_) d.ReplaceText = replaceEdit_->text().toStdU16String();
  d.MatchCase = matchCase_->isChecked();
  d.WholeWord = wholeWord_->isChecked();
  d.Down = !up_->isChecked();
}

void TFindReplaceDialog::FindNextClicked() {
  // Needed although changes store themselves: a user who clicks without touching a field would
  // otherwise search with a state this dialog never filled.
  Store();
  if (replace_)
    TextEditor().ReplaceDialogFind();
  else
    TextEditor().DoFindText();
}

void TFindReplaceDialog::ReplaceClicked(bool all) {
  Store();
  // Written at every click, so a single replace clears the true left by an earlier replace all.
  TextEditor().ReplaceDialog.ReplaceAll = all;
  TextEditor().DoReplaceText();
}

// ------------------------------------------------------------------ the tab

TTextEditorTab::TTextEditorTab(QWidget* parent, std::function<void()> showTab) : QWidget(parent) {
  setObjectName("EditorTabPanel");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("EditorToolBar");
  toolBar_->setIconSize(QSize(16, 16));
  // The lambdas below capture the object behind this reference, not the local name, so they stay
  // usable after the constructor as long as that object lives.
  TTextEditor& te = TextEditor();
  struct Button {
    const char* name;
    QStyle::StandardPixmap icon;
    const char* theme;
    std::function<void()> click;
  };
  const Button buttons[] = {
      {"EditFileNew", QStyle::SP_FileIcon, "document-new", [&te] { te.EditFileNewClick(); }},
      {"EditFileOpen", QStyle::SP_DialogOpenButton, "document-open", [&te] { te.EditFileOpenClick(); }},
      {"EditFileSave", QStyle::SP_DialogSaveButton, "document-save", [&te] { te.EditFileSaveClick(); }},
      {"EditFileSaveAs", QStyle::SP_DriveFDIcon, "document-save-as", [&te] { te.EditFileSaveAsClick(); }},
      {nullptr, {}, nullptr, {}},
      {"EditFind", QStyle::SP_FileDialogContentsView, "edit-find", [&te] { te.EditFindClick(); }},
      {"EditFindNext", QStyle::SP_ArrowForward, "go-next", [&te] { te.EditFindNextClick(); }},
      {"EditReplace", QStyle::SP_BrowserReload, "edit-find-replace", [&te] { te.EditReplaceClick(); }},
      {nullptr, {}, nullptr, {}},
      {"EditPrint", QStyle::SP_ComputerIcon, "document-print", [&te] { te.EditPrintClick(); }},
  };
  // Hint texts lie 0x10 apart in the order of the table: new is 0x12610, open 0x12620, print
  // 0x12680. Separators take no number. A button inserted in the middle shifts the hints of those
  // after it.
  int hint = 0x12610;
  for (const Button& b : buttons) {
    if (!b.name) {
      toolBar_->addSeparator();
      continue;
    }
    // The desktop theme's icon is preferred; the style's standard icon steps in where the theme
    // has none.
    QAction* a = toolBar_->addAction(QIcon::fromTheme(b.theme, style()->standardIcon(b.icon)), QString());
    a->setObjectName(b.name);
    a->setToolTip(Msg(hint));
    hint += 0x10;
    // The toolbar makes its own button widget for the action. With the same name on both, either
    // can be found by object name.
    toolBar_->widgetForAction(a)->setObjectName(b.name);
    connect(a, &QAction::triggered, this, b.click);
  }
  v->addWidget(toolBar_);

  editor_ = new TCodeEditor(this);
  v->addWidget(editor_, 1);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("EditStatusBar");
  statusBar_->setSizeGripEnabled(false);
  fileLabel_ = new QLabel(statusBar_);
  fileLabel_->setObjectName("EditStatusText");
  statusBar_->addWidget(fileLabel_, 1);
  v->addWidget(statusBar_);

  // The context menu: redo on Ctrl+A and select all on Ctrl+Alt+A, as users of the program
  // know them.
  popup_ = new QMenu(editor_);
  popup_->setObjectName("EditPopupMenu");
  struct Item {
    const char* name;
    QKeySequence key;
    std::function<void()> click;
  };
  const Item items[] = {
      {"EditorUndoItem", QKeySequence("Ctrl+Z"), [&te] { te.EditorUndoItemClick(); }},
      {"EditorRedoItem", QKeySequence("Ctrl+A"), [&te] { te.EditorRedoItemClick(); }},
      {nullptr, {}, {}},
      {"EditorCutItem", QKeySequence("Ctrl+X"), [&te] { te.EditorCutItemClick(); }},
      {"EditorCopyItem", QKeySequence("Ctrl+C"), [&te] { te.EditorCopyItemClick(); }},
      {"EditorPasteItem", QKeySequence("Ctrl+V"), [&te] { te.EditorPasteItemClick(); }},
      {"EditorSelectAllItem", QKeySequence("Ctrl+Alt+A"), [&te] { te.EditorSelectAllItemClick(); }},
  };
  // Captions are numbered one by one, separators not counted: undo 0x126A0, redo 0x126A1, cut
  // 0x126A2, up to select all at 0x126A5. The order of the items therefore decides their captions.
  int caption = 0x126A0;
  for (const Item& it : items) {
    if (!it.name) {
      popup_->addSeparator();
      continue;
    }
    QAction* a = popup_->addAction(Msg(caption++));
    a->setObjectName(it.name);
    a->setShortcut(it.key);
    // The default context is the whole window, where these keys would also act while another field
    // has the focus.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, it.click);
    // The shortcuts work while the editor has the focus, menu shown or not; they replace the
    // editor's own keys of the same combination.
    editor_->addAction(a);
  }
  // Turns off the editor's built-in menu and has Qt send the signal that opens this one.
  editor_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(editor_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { popup_->exec(editor_->mapToGlobal(pos)); });

  // Both dialogs are built once and only hidden on closing, so the texts and options typed are
  // still there at the next showing.
  findDialog_ = new TFindReplaceDialog(this, false);
  replaceDialog_ = new TFindReplaceDialog(this, true);

  // The control keeps plain pointers to the editor and the label, so both must exist by now. On
  // destruction control_ goes first, as a member, and the child widgets after it.
  control_ = std::make_unique<TQtEditorControl>(editor_, fileLabel_, std::move(showTab));
  control_->SetFileName("noname.txt");
  SetEditor(control_.get());

  te.ShowFindDialog = [this] {
    findDialog_->show();
    // show does nothing for a dialog that is already open, perhaps behind another window; these
    // two calls bring it forward and give it the keyboard.
    findDialog_->raise();
    findDialog_->activateWindow();
  };
  te.ShowReplaceDialog = [this] {
    replaceDialog_->show();
    replaceDialog_->raise();
    replaceDialog_->activateWindow();
  };
  te.CloseReplaceDialog = [this] { replaceDialog_->close(); };
  te.PrintText = [this](const std::string& title) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    PrintEditorText(*editor_, printer, platform::ToQ(title));
  };
}

TTextEditorTab::~TTextEditorTab() {
  // Withdrawn only if this page's control is still the registered one, so an editor installed
  // since then stays. The leading :: is needed because the class has its own Editor().
  if (&::Editor() == control_.get()) SetEditor(nullptr);
  TTextEditor& te = TextEditor();
  // The callbacks captured this page and must not outlive it.
  te.ShowFindDialog = nullptr;
  te.ShowReplaceDialog = nullptr;
  te.CloseReplaceDialog = nullptr;
  te.PrintText = nullptr;
}

bool PrintEditorText(TCodeEditor& editor, QPrinter& printer, const QString& title) {
  printer.setDocName(title);
  printer.setPageMargins(QMarginsF(25, 25, 15, 25), QPageLayout::Millimeter);
  // Font, tabs and wrapping are set on a copy, so the document on screen keeps its layout.
  std::unique_ptr<QTextDocument> doc(editor.document()->clone());
  doc->setDefaultFont(editor.font());
  QTextOption opt = doc->defaultTextOption();
  opt.setTabStopDistance(editor.tabStopDistance());
  // The screen scrolls sideways but paper cannot: long lines break between words, or inside a word
  // that is wider than the page.
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc->setDefaultTextOption(opt);
  doc->print(&printer);
  return printer.printerState() != QPrinter::Error;
}
