#pragma once
// TMainWindow: the Qt main window over the plain state of TMainForm (shell/MainForm.h).
// It builds every region (menus, the command tabs with their tool buttons, the attribute
// bar, the input line, the snap and display bars, the status bar with its twelve panels,
// the tool panel with the page, information, editor and sticky-note tabs), shows what the
// state holds and turns clicks into the calls of TMainForm.
//
// For the other parts of the program:
// - Controls are found by their component names: ToolButton("LineButton"), Action("AcFileNew"),
//   Widget("PageGrid"). Every tool button and action carries its name as objectName; a tool
//   button's Tag and Down state live in TheMainForm().FindControl(name).
// - A click on any named control runs the handler registered for that name with OnClick
//   (after the button's new Down state went into the state); the default wiring is in
//   shell/qt/MainWindowWiring.cpp. Command buttons run TheMainForm().AcCommandExecute(name).
//   A menu entry or button with no handler (and no toggle state or drop-down menu) is shown
//   disabled, since nothing it would do is built; OnClick enables it. A command button whose
//   id has no step function says in status panel 1 that it is not built yet.
// - After the logic changes a control's state it calls TheMainForm().NotifyControl(name); the
//   window then shows it ("InputComboBox", "FocusInputLine", "FocusDocument" are understood).
// - Document windows: TheMainForm().CreateDocumentWindow(path) makes the TMDIChild; the window
//   wraps it in a sub-window of the MDI area, with the widget that SetDocumentWidgetFactory
//   makes (a plain placeholder until the document window's widget is registered).
// - Places for the panels of other parts: PageArea() (page tab), EditorArea() (editor tab),
//   CutArea()/MillArea() (the CAM tabs of the tool panel), each with a QVBoxLayout.
#include <QMainWindow>
#include <QRgb>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/MainForm.h"
#include "shell/qt/ShownTexts.h"

class QAction;
class QComboBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TFontNameComboBox;
class TFormPanel;
class TLoupe;
class TNamedChildren;
class TStatusPanel0;

namespace platform {
class QtUi;
}

class TMainWindow : public QMainWindow, public TMainForm::TView {
  Q_OBJECT
 public:
  explicit TMainWindow(QWidget* parent = nullptr);
  // Makes only the native window (shown at once when the start asks for it with
  // SetShowBeforeBuilding): its controls and wiring wait for Build, so that the form's own
  // start can run while the display already shows the window.
  struct TShowFirst {};
  explicit TMainWindow(TShowFirst);
  ~TMainWindow() override;
  // Makes the controls, the menus and the wiring to the form (once; the plain constructor
  // calls it).
  void Build();

  // The one main window of the run, or null.
  static TMainWindow* Instance();

  // Makes the document window's widget for a new TMDIChild (set by the document-window part).
  static void SetDocumentWidgetFactory(std::function<QWidget*(TMDIChild*)> factory);
  // Asked before a document window closes by its close box or at the program's end; false
  // keeps it open (set by the document-window part; unset every window may close).
  static void SetDocumentCloseQuery(std::function<bool(TMDIChild*)> query);

  // Named controls.
  QToolButton* ToolButton(const std::string& name) const;
  QAction* Action(const std::string& name) const;
  QWidget* Widget(const std::string& name) const;
  // Runs `handler` when the named control is clicked or triggered (replaces the default).
  void OnClick(const std::string& name, std::function<void()> handler);
  // What a click on the named control does: the new Down state of a toggle goes into the
  // state, the handler runs, then every control shows its state again.
  void Click(const std::string& name);
  // Runs `handler` with the slot index when a script button of the script tab is clicked.
  void OnScriptButton(std::function<void(int index)> handler) { scriptButtonHandler_ = std::move(handler); }

  QMdiArea* MdiArea() const { return mdiArea_; }
  QComboBox* InputComboBox() const { return inputComboBox_; }
  // The information and note tabs' controls, made now if the window left them for later.
  QPlainTextEdit* InfoEditor() const;
  QPlainTextEdit* FusenMemo() const;
  TFormPanel* FormPanel1() const;
  // Makes the calculator form ("CalcForm") when the information tab first hosts it.
  void SetCalculatorMaker(std::function<void()> maker) { calculatorMaker_ = std::move(maker); }
  TFontNameComboBox* FontComboBox() const { return fontComboBox_; }
  QComboBox* TextSizeCombo() const { return textSizeCombo_; }
  QTabWidget* CommandPanel() const { return commandPanel_; }
  QTabWidget* ToolPageControl() const { return toolPageControl_; }
  QWidget* ToolPanel() const { return toolPanel_; }
  QWidget* PageArea() const { return pageArea_; }
  QWidget* EditorArea() const { return editorArea_; }
  // Makes the editor tab's editor, its tool bar and dialogs (once): after the first paint, or
  // as soon as anything needs them (their tab shown, a command that writes into the editor,
  // a look-up of one of its widgets).
  void MakeEditorTab();
  // The program's start asks for this before it makes its window: the command tabs that the
  // first paint does not show, the CUT and MILL tabs of the tool panel and the CAM widgets are
  // then made once that paint is done (BuildHiddenParts), or as soon as anything needs them
  // (their tab brought forward, a look-up of one of their controls, CutArea() or MillArea()).
  // Without it (the default) the window makes everything at once.
  static void SetBuildHiddenPartsLater(bool later);
  // Makes the parts that were left for later, once.
  void BuildHiddenParts();
  // The program's start asks for this before it makes its window: the window then makes its
  // backing store at the size its first showing will give it, while it builds its controls,
  // and a thread has the store's pages mapped meanwhile, which the first paint would otherwise
  // meet one by one. The start waits for that thread before it shows the window
  // (AwaitBackingStorePages).
  static void SetPrepareBackingStoreEarly(bool early);
  // The program's start asks for this before it makes its window, when it shows the window
  // right after (no drawing to open): the window then shows its state anew (Refresh) only
  // from its first showing on, once for every ask before it. Without it (the default) each
  // ask shows it at once.
  static void SetHoldRefreshUntilShown(bool hold);
  void AwaitBackingStorePages();
  // Once the window is shown: its background and its empty drawing area are painted into the
  // backing store and sent to the display at once, before the first paint of every control
  // (its texts, icons and frames) that follows. The window's first pixels then reach the screen
  // without waiting for that paint, which paints over all of them. False (and nothing sent)
  // when the window is not shown or its store is not at its size yet.
  bool SendOutlineToDisplay();
  // The program's start asks for this, with SetPrepareBackingStoreEarly, before it makes its
  // window when it shows it right after (no drawing to open): the window is then shown as soon
  // as its native window is made, at the place and size of its first showing, before its
  // controls are made, and on the X display its background is filled there at once. The
  // controls are shown and the first showing (RunFirstShowing) runs in CompleteShowing, which
  // the start calls where it would show the window. A maximized window is shown as usual.
  static void SetShowBeforeBuilding(bool early);
  // Shows the window: the controls and the first showing of a window shown before they were
  // made (SetShowBeforeBuilding), otherwise the whole window.
  void CompleteShowing();
  // Whether the window's backing store is still the one made, mapped (and filled with the
  // background) while the window was built (SetPrepareBackingStoreEarly).
  bool StorePreparedEarly() const;
  bool HiddenPartsPending() const { return !hiddenParts_.empty(); }
  QWidget* CutArea() const;
  QWidget* MillArea() const;
  QLabel* StatusPanel(int i) const;
  QMdiSubWindow* SubWindowOf(TMDIChild* child) const;

  // Sends the status texts of the program to the panels.
  void InstallStatusSink(platform::QtUi& ui);

  // The first showing (runs once, from the first show event).
  void RunFirstShowing();
  // Hides the CUT, MILL and spare tabs of the tool panel that the window shows only on demand.
  void HideSpareToolTabs();
  bool FirstShowingDone() const { return firstShown_; }
  // Hands what the window shows back to the state before the closing step writes it:
  // placement, tool panel width, sticky notes.
  void HandBackState();
  // Asks every document window whether it may close; true when all agreed (and are closed).
  bool CloseAllDocuments();

  // TMainForm::TView
  void DocumentWindowCreated(TMDIChild* child) override;
  void DocumentWindowDestroying(TMDIChild* child) override;
  void BringToFront() override;
  void ShowLoupe() override;
  void HostCalculator() override;
  void Refresh() override;
  void OpenHelp(const std::string& path) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildMenus();
  void BuildTopPanel(QWidget* host);
  void BuildCommandTabs();
  struct TCommandTab {
    const char* tab;
    const char* bar;
    std::vector<const char*> extras;  // controls of the tab beyond its command buttons
  };
  // Makes the tool bar and the other controls of one command tab in its page.
  void FillCommandTab(const TCommandTab& tab, QWidget* page, QHBoxLayout* lay);
  void BuildAttributeBar(QWidget* host);
  void BuildBottomBar(QWidget* host);
  void BuildStatusBar();
  void BuildToolPanel();
  void WireHandlers();  // shell/qt/MainWindowWiring.cpp
  void WireViewHandlers();  // shell/qt/MainWindowViews.cpp
  void WireTextSizeBox();  // shell/qt/MainWindowViews.cpp
  // The button of that name if it was made; never makes the parts left for later.
  QToolButton* BuiltButton(const std::string& name) const;

  QToolButton* MakeButton(QToolBar* bar, const std::string& name, bool checkable, const QIcon& icon = QIcon());
  QAction* MakeAction(QMenu* menu, const std::string& name, const QKeySequence& key = QKeySequence());
  QMenu* MakeMenu(QMenu* parentMenu, const std::string& name);
  QToolBar* MakeBar(const char* name, Qt::Orientation o = Qt::Horizontal);
  // A printable key that reached a tool control (not a text field or the drawing) goes on in
  // the input line; true when it was taken there.
  bool ForwardTypingToInputLine(QObject* watched, QKeyEvent* k);
 public:
  // Opens the menu of `bar`'s controls that did not fit (its extension button `ext` shows
  // it); each entry clicks its control.
  QMenu* ShowOverflowMenu(QToolBar* bar, QToolButton* ext);
 private:
  void RegisterTab(QTabWidget* tabs, QWidget* page, const std::string& name);
  void SyncControl(const std::string& name);
  void SyncAll();
  void SyncInputLine();
  void ControlChanged(const std::string& name);
  void RebuildDynamicButtons();
  void RebuildRecentMenus();
  // Shows the information memo state (base/state/InfoMemoState.h) in InfoEditor, newest line
  // on top, and brings InfoTab forward when a listing asked for it since the last showing.
  void ShowInfoMemo();
  // The note's lines as read at the start into FusenMemo.
  void ShowFusenLines();
  // InfoEditorCopy: the selected text, or all of it, to the clipboard.
  void CopyInfoMemo();
  // Moves and if need be shrinks a document window into the visible workspace.
  void KeepInside(QMdiSubWindow* sw);
  // Size and place of the window at a start without a saved placement.
  void PlaceForFirstStart();
  void UpdateFileActionsSoon();
  // Whether a named control has something to do when clicked (a handler, a command, a
  // toggle or a drop-down menu); a control without is disabled, never silently idle.
  bool HasWork(const std::string& name) const;

  QMdiArea* mdiArea_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QComboBox* inputComboBox_ = nullptr;
  QPlainTextEdit* infoEditor_ = nullptr;
  QPlainTextEdit* fusenMemo_ = nullptr;
  TFormPanel* formPanel1_ = nullptr;
  std::function<void()> calculatorMaker_;
  bool calculatorWanted_ = false;  // HostCalculator was asked before FormPanel1 was made
  TFontNameComboBox* fontComboBox_ = nullptr;
  QComboBox* textSizeCombo_ = nullptr;
  QTabWidget* commandPanel_ = nullptr;
  QTabWidget* toolPageControl_ = nullptr;
  QWidget* toolPanel_ = nullptr;
  QWidget* pageArea_ = nullptr;
  QWidget* editorArea_ = nullptr;
  QWidget* editorTab_ = nullptr;  // the editor tab's panel, once made
  QWidget* cutArea_ = nullptr;
  QWidget* millArea_ = nullptr;
  QToolBar* quickSymbolToolBar_ = nullptr;
  QToolBar* scriptToolBar_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* convertMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  TStatusPanel0* panel0_ = nullptr;
  QLabel* panels_[12] = {};
  QPointer<TLoupe> loupe_;

  std::map<std::string, QToolButton*> buttons_;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, std::pair<QTabWidget*, QWidget*>> tabs_;
  std::map<std::string, QWidget*> widgets_;
  std::map<std::string, std::function<void()>> handlers_;
  std::function<void(int)> scriptButtonHandler_;
  std::map<TMDIChild*, QPointer<QMdiSubWindow>> subWindows_;
  std::vector<QAction*> recentActions_;
  // The parts left for later, each a step that makes one of them, in the order of the window.
  std::vector<std::function<void()>> hiddenParts_;
  // While SyncAll shows every control: the window's named widgets, found in one walk.
  bool syncingAll_ = false;
  // While the window wires its own handlers: the SyncAll that ends its making shows them all.
  bool wiringOwnHandlers_ = false;
  std::unique_ptr<TNamedChildren> namedChildren_;
  // The captions and hints SyncControl shows, converted once.
  TShownTexts shownTexts_;
  bool firstShown_ = false;
  bool closingChild_ = false;
  bool syncing_ = false;
  // While the first showing runs the form's show: Refresh only notes that it was asked for.
  bool holdRefresh_ = false;
  bool refreshHeld_ = false;
  int32_t infoMemoTabRequests_ = 0;  // TabRequests of the memo state when last shown
  // Maps the backing store's pages (SetPrepareBackingStoreEarly); joined before the window is
  // shown, and at the latest when the window goes, before the store it reads is freed.
  std::jthread storePages_;
  // Shown before its controls were made, and not yet completed (CompleteShowing).
  bool shownBeforeBuilt_ = false;
  // The background was filled on the X display at that showing: the outline adds the drawing area.
  bool backgroundOnDisplay_ = false;
  // The window's X visual takes opaque colours as 8-bit red, green and blue, at this depth.
  bool x11Visual_ = false;
  int x11Depth_ = 0;
  void ShowBeforeBuilding(const QRect& geometry);
  // The native window, its font and its place; shown and filled with its background when the
  // start asks for it (SetPrepareBackingStoreEarly, SetShowBeforeBuilding).
  void MakeNativeWindow();
  // The backing store made at the size of the first showing, and its pages mapped (and filled
  // with the background) by a thread while the controls are made.
  void MakeStoreEarly(const QSize& size);
  QSize earlyStoreSize_;
  bool built_ = false;
  bool FillOnDisplay(const QRect& rect, const QColor& colour);
  // That store's pixels, and the background the thread filled them with.
  struct {
    const unsigned char* bits = nullptr;
    qsizetype bytes = 0;
    bool filled = false;
    QRgb colour = 0;
  } earlyStore_;
};
