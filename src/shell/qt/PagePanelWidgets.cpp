/*
 * Builds the page tab in code and keeps it in step with two state holders: the TMainForm state and
 * the logic object returned by PagePanel(). A user action copies what the widget holds into the
 * state where the logic needs it, calls the panel's handler, then reads the state back through the
 * Sync methods. Changes that start in the logic come the other way, by control name through
 * TheMainForm().ControlChanged. The flag syncing_ is set while widgets are being filled, so that
 * this filling is not taken for user input. The two grids hold no data of their own: they pass
 * mouse input to the panel and redraw from the state's rows.
 */
#include "shell/qt/PagePanelWidgets.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <map>
#include <string>

#include "docwindow/MDIChild.h"
#include "docwindow/qt/Cursors.h"
#include "platform/qt/QtText.h"
#include "shell/MainForm.h"
#include "shell/PagePanel.h"
#include "shell/SettingsDialog.h"
#include "base/MessageTable.h"
#include "shell/qt/InputQueryNear.h"
#include "shell/qt/MainWindow.h"

using platform::FromQ;
using platform::ToQ;

namespace {

// The row must hold the lamp: drawn 3 pixels down and 16 high, it ends at pixel 19, inside the 21
// of the row. Change the two sizes and the offset in TLampDelegate together.
constexpr int kRowHeight = 21;
constexpr int kLampSize = 16;

}  // namespace

// The circle is 11 pixels wide from 2.5, so it ends at 13.5 and its outline stays inside the
// 16-pixel picture. Any image other than 1 or 2 comes out grey.
QPixmap LampPixmap(int image) {
  QPixmap pm(kLampSize, kLampSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fill = image == 2 ? QColor(230, 30, 30) : image == 1 ? QColor(40, 190, 60) : QColor(200, 200, 200);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  // A small translucent highlight makes the lit lamps look raised; the grey one stays flat.
  if (image > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(5, 4.5, 4, 3));
  }
  return pm;
}

namespace {

// Paints the cell's text as usual, then the row's lamp over column 0.
class TLampDelegate : public QStyledItemDelegate {
 public:
  explicit TLampDelegate(TLampGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    // The delegate serves both columns of the grid, but the lamp belongs to the row, so it is
    // drawn once, with the first cell.
    if (index.column() != 0) return;
    const int lamp = grid_->Lamp(index.row());
    if (lamp < 0) return;
    // The pictures are made at the first paint and shared by both grids. A QPixmap needs the
    // running application, so they cannot be built as globals. The lamp value is the index here,
    // so Lamp must stay within 0 to 2 once negatives are gone.
    static const QPixmap lamps[3] = {LampPixmap(0), LampPixmap(1), LampPixmap(2)};
    p->drawPixmap(option.rect.topLeft() + QPoint(3, 3), lamps[lamp]);
  }

 private:
  // The grid is also the delegate's parent, so this pointer stays valid as long as the delegate
  // does.
  TLampGrid* grid_;
};

// Makes a tool button icon by drawing one character centred on a transparent 16 x 16 picture, so
// the buttons need no image files. The colour lets a caller mark a state, as SyncButtons does.
QIcon Glyph(const char* utf8, QColor colour = QColor(0, 0, 96)) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QFont f(QString::fromUtf8("IPAGothic"));
  f.setPixelSize(13);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(utf8));
  return QIcon(pm);
}

// A control the form does not know gives an empty hint, which Qt shows as no tooltip at all.
std::string HintOf(const std::string& name) {
  const TMainForm::TControlState* c = TheMainForm().FindControl(name);
  return c ? c->Hint : std::string();
}

// Falls back to the control's own name when it is unknown or has no caption yet, so a menu item is
// never blank.
QString CaptionOf(const std::string& name) {
  const TMainForm::TControlState* c = TheMainForm().FindControl(name);
  if (c && !c->Caption.empty()) return ToQ(c->Caption);
  return QString::fromStdString(name);
}

// The title-frame box: its list is taken over from WakuNameItems each time it drops down,
// so frames registered since the start are offered too.
class TTitleFrameCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Runs before the base class opens the list, so the items it puts in are the ones shown.
  std::function<void()> BeforePopup;
  void showPopup() override {
    if (BeforePopup) BeforePopup();
    QComboBox::showPopup();
  }
};

// The widgets of the tab and their wiring; lives as long as the main window.
class TPagePanelView : public QObject {
 public:
  TPagePanelView(TMainWindow* window, QWidget* area);
  // Takes the name of a control whose state the logic changed and refreshes just the widgets that
  // show it.
  void ControlChanged(const std::string& name);
  void SyncInfo();
  // What the panel's widgets hold, into the state (the widgets and the state stay in step).
  void CollectInfo();
  void SyncButtons();
  void SyncTitleFrames();

 protected:
  // Each time the tab shows, its hints, captions and title-frame list are taken over again
  // (the language is applied at the first showing, after the tab was built).
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      SyncButtons();
      SyncTitleFrames();
      // The grids are done here because SyncButtons renews the hints of the tool buttons and the
      // information panel but not those of the grids.
      for (TLampGrid* g : {pageGrid_, layerGrid_})
        g->setToolTip(ToQ(HintOf(g->IsPageGrid() ? "PageGrid" : "LayerGrid")));
    }
    // The event is only observed; passing it on lets the area show as usual.
    return QObject::eventFilter(watched, e);
  }

 private:
  QToolButton* Button(QToolBar* bar, const char* name, const char* glyph, bool checkable, std::function<void()> run);
  QAction* Item(QMenu* menu, const char* name, std::function<void()> run);
  QWidget* BuildInfoPanel(QWidget* parent);
  void WireToolkit();

  // The logic object is held by reference and is not owned here. The callbacks given to it in
  // WireToolkit therefore have to cope with this view being gone.
  TPagePanel& panel_;
  TLampGrid* pageGrid_ = nullptr;
  TLampGrid* layerGrid_ = nullptr;
  QButtonGroup* paper_ = nullptr;
  QButtonGroup* direction_ = nullptr;
  QComboBox* wakuName_ = nullptr;
  QLineEdit* wakuX_ = nullptr;
  QLineEdit* wakuY_ = nullptr;
  QComboBox* drawScale_ = nullptr;
  QComboBox* dimScale_ = nullptr;
  QToolButton* updating_ = nullptr;
  // Both maps are keyed by control name, the same string that serves as objectName, as key for
  // hints and captions, and as the name passed to ControlChanged. A renamed control must change in
  // all of these places.
  std::map<std::string, QToolButton*> buttons_;
  std::map<std::string, QAction*> items_;
  QTimer* playTimer_ = nullptr;
  // A plain flag, not a counter: a Sync method called from inside another would clear it too
  // early. Each of them therefore sets it, fills its widgets and clears it without calling the
  // others.
  bool syncing_ = false;
};

TPagePanelView::TPagePanelView(TMainWindow* window, QWidget* area)
    : QObject(area), panel_(PagePanel()) {
  TMainForm& f = TheMainForm();
  // A layout already on the area is reused, since Qt refuses to set a second one on the same
  // widget.
  auto* v = qobject_cast<QVBoxLayout*>(area->layout());
  if (!v) v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(BuildInfoPanel(area));

  // Page tool bar.
  auto* pageBar = new QToolBar(area);
  pageBar->setObjectName("PageToolBar");
  pageBar->setIconSize(QSize(16, 16));
  pageBar->setContentsMargins(0, 0, 0, 0);
  Button(pageBar, "PageCopyButton", "写", false, [this] { panel_.PageCopyButtonClick(); });
  Button(pageBar, "PageAddButton", "＋", false, [this] { panel_.PageAddButtonClick(); });
  Button(pageBar, "PageDelButton", "－", false, [this] { panel_.PageDelButtonClick(); });
  pageBar->addSeparator();
  // Qt has already flipped a checkable button when its click arrives, so the new position is
  // copied into the state before the handler reads it.
  Button(pageBar, "PageNextShowCheck", "次", true, [this] {
    panel_.PageNextShowCheck.Down = buttons_["PageNextShowCheck"]->isChecked();
    panel_.PageNextShowCheckClick();
  });
  Button(pageBar, "PageAllDispButton", "全", false, [this] { panel_.PageAllDispButtonClick(); });
  Button(pageBar, "PageAllHideButton", "隠", false, [this] { panel_.PageAllHideButtonClick(); });
  // No position is copied here: the handler works from the state alone. Afterwards SyncButtons
  // sets the button to the state's Down, overriding Qt's own flip if the logic decided otherwise.
  Button(pageBar, "HitPageHideButton", "選", true, [this] { panel_.HitPageHideButtonClick(); });
  // This button's position lives in the form's control table rather than in the panel, so it is
  // stored through SetControlDown. SyncButtons reads it back with FindControl.
  Button(pageBar, "BackPageColorCheck", "色", true, [this, &f] {
    f.SetControlDown("BackPageColorCheck", buttons_["BackPageColorCheck"]->isChecked());
    panel_.BackPageColorCheckClick();
  });
  // There is no handler to call: the click only stores the position in the panel's state.
  Button(pageBar, "AutoScalePage", "縮", true,
         [this] { panel_.AutoScalePage.Down = buttons_["AutoScalePage"]->isChecked(); });
  v->addWidget(pageBar);

  pageGrid_ = new TLampGrid(true, area);
  // The stretch of 1 gives the page grid all the height that the information panel, tool bars and
  // layer part leave over.
  v->addWidget(pageGrid_, 1);

  // The layer part: 200 pixels at the bottom.
  auto* layerPanel = new QWidget(area);
  layerPanel->setObjectName("LayerPanel");
  layerPanel->setFixedHeight(200);
  auto* lv = new QVBoxLayout(layerPanel);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->setSpacing(0);
  auto* layerBar = new QToolBar(layerPanel);
  layerBar->setObjectName("LayerToolBar");
  layerBar->setIconSize(QSize(16, 16));
  layerBar->setContentsMargins(0, 0, 0, 0);
  Button(layerBar, "LayerCopylButton", "写", false, [this] { panel_.LayerCopylButtonClick(); });
  Button(layerBar, "LayerAddButton", "＋", false, [this] { panel_.LayerAddButtonClick(); });
  Button(layerBar, "LayerDelButton", "－", false, [this] { panel_.LayerDelButtonClick(); });
  layerBar->addSeparator();
  Button(layerBar, "LayerNextShowCheck", "次", true, [this] {
    panel_.LayerNextShowCheck.Down = buttons_["LayerNextShowCheck"]->isChecked();
    panel_.LayerNextShowCheckClick();
  });
  Button(layerBar, "LayerAllDispButton", "全", false, [this] { panel_.LayerAllDispButtonClick(); });
  Button(layerBar, "LayerAllHideButton", "隠", false, [this] { panel_.LayerAllHideButtonClick(); });
  Button(layerBar, "HitLayerHideButton", "選", true, [this] { panel_.HitLayerHideButtonClick(); });
  Button(layerBar, "BackLayerColorCheck", "色", true, [this, &f] {
    f.SetControlDown("BackLayerColorCheck", buttons_["BackLayerColorCheck"]->isChecked());
    panel_.BackLayerColorCheckClick();
  });
  // The button is checkable, but whether it stays down depends on MovieButton.Down, read back by
  // SyncButtons after the click and after each playback tick.
  Button(layerBar, "MovieButton", "▶", true, [this] { panel_.MovieButtonClick(); });
  lv->addWidget(layerBar);
  layerGrid_ = new TLampGrid(false, layerPanel);
  lv->addWidget(layerGrid_, 1);
  v->addWidget(layerPanel);
  // Each grid must know the other, because a drag released over the wrong grid is reported to the
  // grid where the button was pressed.
  pageGrid_->SetTwin(layerGrid_);
  layerGrid_->SetTwin(pageGrid_);

  // Popup menus.
  auto* pageMenu = new QMenu(pageGrid_);
  pageMenu->setObjectName("PageGridMenu");
  Item(pageMenu, "PageInsertItem", [this] { panel_.PageInsertItemClick(); });
  Item(pageMenu, "PageNameEditItem", [this] { panel_.PageNameEditItemClick(); });
  pageMenu->addSeparator();
  Item(pageMenu, "PageListItem", [this] { panel_.PageListItemClick(); });
  Item(pageMenu, "PageEnvCopyItem", [this] { panel_.PageEnvCopyItemClick(); });
  pageMenu->addSeparator();
  Item(pageMenu, "PageGridCopyItem", [this] { panel_.PageGridCopyItemClick(); });
  Item(pageMenu, "PageGridPasteItem", [this] { panel_.PageGridPasteItemClick(); });
  pageMenu->addSeparator();
  Item(pageMenu, "PageParCopyItem", [this] { panel_.PageParCopyItemClick(); });
  Item(pageMenu, "PageParPasteItem", [this] { panel_.PageParPasteItemClick(); });
  auto* layerMenu = new QMenu(layerGrid_);
  layerMenu->setObjectName("LayerGridMenu");
  Item(layerMenu, "LayerNameEditItem", [this] { panel_.LayerNameEditItemClick(); });
  Item(layerMenu, "LayerGridCopyItem", [this] { panel_.LayerGridCopyItemClick(); });
  Item(layerMenu, "LayerGridPasteItem", [this] { panel_.LayerGridPasteItemClick(); });
  Item(layerMenu, "EmptyLayerItem", [this] { panel_.EmptyLayerItemClick(); });
  layerMenu->addSeparator();
  QAction* loop = Item(layerMenu, "MovieLoopItem", [this] { panel_.MovieLoopItemClick(); });
  loop->setCheckable(true);
  // The group is exclusive, so checking one speed unchecks the others.
  auto* speeds = new QActionGroup(layerMenu);
  const std::pair<const char*, int> speedItems[] = {
      {"PlaySpeedItem", 1}, {"PlaySpeed2Item", 2}, {"PlaySpeed4Item", 4}, {"PlaySpeed8Item", 8}, {"PlaySpeed16Item", 16}};
  for (const auto& [name, tag] : speedItems) {
    // A structured binding cannot be captured portably by a lambda, hence the plain copy.
    const int t = tag;
    QAction* a = Item(layerMenu, name, [this, t] { panel_.PlaySpeedItemClick(t); });
    a->setCheckable(true);
    // SyncButtons compares this number with MovieButton.Tag to find the speed to mark, so it must
    // equal the value handed to PlaySpeedItemClick.
    a->setData(t);
    speeds->addAction(a);
  }
  layerMenu->addSeparator();
  // The menu opens at the requested point, which is given in the viewport's coordinates and so is
  // mapped from there, not from the grid's frame.
  for (auto [grid, menu] : {std::pair{pageGrid_, pageMenu}, std::pair{layerGrid_, layerMenu}}) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid = grid, menu = menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
  }

  WireToolkit();
  // The tab follows what the logic changes; everything else goes on to the window.
  auto previous = f.ControlChanged;
  // The form keeps the hook below even after this view is destroyed. The guarded pointer turns
  // null then, and the hook only passes the name on to the earlier listener.
  QPointer<QObject> alive(this);
  f.ControlChanged = [this, alive, previous](const std::string& name) {
    if (alive) ControlChanged(name);
    if (previous) previous(name);
  };
  // The grids empty when the last document window goes.
  if (QMdiArea* mdi = window->MdiArea())
    QObject::connect(mdi, &QMdiArea::subWindowActivated, this, [this] {
      // The count is read in the next turn of the event loop, once the activation change has
      // finished, so that a window on its way out is not still counted.
      QTimer::singleShot(0, this, [this] {
        TMainForm& form = TheMainForm();
        // Testing for rows as well makes the clearing happen once, not at each activation change
        // while no document is open.
        if (form.MDIChildCount() == 0 && !form.PageGrid.Cells.empty()) {
          form.PageGrid.Cells.clear();
          form.LayerGrid.Cells.clear();
          form.PageGrid.Cursor = 0;
          // Clearing the state directly tells nobody, so the grids are redrawn by hand.
          pageGrid_->Sync();
          layerGrid_->Sync();
        }
      });
    });
  area->installEventFilter(this);
  // The first filling comes after everything is built: SyncButtons looks up buttons and menu items
  // by name and reaches the information panel's widgets through pageGrid_.
  pageGrid_->Sync();
  layerGrid_->Sync();
  SyncInfo();
  SyncButtons();
  SyncTitleFrames();
}

// Creates a tool button, registers it under its name and wires its click: run the action, then
// bring all buttons back in line with the state. One click can change several buttons, so the full
// sync follows even when only one was pressed.
QToolButton* TPagePanelView::Button(QToolBar* bar, const char* name, const char* glyph, bool checkable,
                                    std::function<void()> run) {
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setIcon(Glyph(glyph));
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  b->setToolTip(ToQ(HintOf(name)));
  bar->addWidget(b);
  buttons_[name] = b;
  QObject::connect(b, &QToolButton::clicked, this, [this, run] {
    if (!syncing_ && run) run();
    SyncButtons();
  });
  return b;
}

// Creates a menu entry registered by name, with its caption from the form. An empty run leaves it
// disabled and unconnected; otherwise the action is followed by SyncButtons, as for the tool
// buttons.
QAction* TPagePanelView::Item(QMenu* menu, const char* name, std::function<void()> run) {
  QAction* a = menu->addAction(CaptionOf(name));
  a->setObjectName(name);
  items_[name] = a;
  // The page list report is not part of this program yet: its item shows disabled.
  a->setEnabled(bool(run));
  if (run)
    QObject::connect(a, &QAction::triggered, this, [this, run] {
      run();
      SyncButtons();
    });
  return a;
}

// Builds the paper, title frame and scale inputs and connects them at the very end. Until then
// filling the lists cannot report a change, although the first item added to a combo box already
// alters its text.
QWidget* TPagePanelView::BuildInfoPanel(QWidget* parent) {
  auto* info = new QFrame(parent);
  info->setObjectName("PageInfoPanel");
  info->setFrameShape(QFrame::StyledPanel);
  auto* g = new QGridLayout(info);
  g->setContentsMargins(2, 2, 2, 2);
  g->setHorizontalSpacing(3);
  g->setVerticalSpacing(2);

  auto* paperBox = new QWidget(info);
  paperBox->setObjectName("PaperSizeRadio");
  paperBox->setToolTip(ToQ(HintOf("PaperSizeRadio")));
  auto* ph = new QHBoxLayout(paperBox);
  ph->setContentsMargins(0, 0, 0, 0);
  paper_ = new QButtonGroup(paperBox);
  // The button ids 0 to 4 are the same numbers as PaperSizeRadio.ItemIndex, so id 3 is A3.
  // SyncInfo and CollectInfo pass them across unchanged.
  for (int i = 0; i < 5; ++i) {
    auto* r = new QRadioButton(QString("A%1").arg(i), paperBox);
    r->setObjectName(QString("PaperSizeRadio%1").arg(i));
    paper_->addButton(r, i);
    ph->addWidget(r);
  }
  g->addWidget(paperBox, 0, 0, 1, 4);

  auto* dirBox = new QWidget(info);
  dirBox->setObjectName("PaperDirctionRadio");
  dirBox->setToolTip(ToQ(HintOf("PaperDirctionRadio")));
  auto* dh = new QHBoxLayout(dirBox);
  dh->setContentsMargins(0, 0, 0, 0);
  direction_ = new QButtonGroup(dirBox);
  // The paper's direction in the program's language, as the settings name it.
  const int32_t directions[] = {settings::kTxtLandscape, settings::kTxtPortrait};
  // The order of the array fixes the meaning of the ids: 0 is landscape and 1 is portrait, as in
  // PaperDirctionRadio.ItemIndex.
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(ToQ(LookupMessage(directions[i])), dirBox);
    r->setObjectName(QString("PaperDirctionRadio%1").arg(i));
    direction_->addButton(r, i);
    dh->addWidget(r);
  }
  g->addWidget(dirBox, 1, 0, 1, 4);

  auto* titleCombo = new TTitleFrameCombo(info);
  titleCombo->BeforePopup = [this] { SyncTitleFrames(); };
  wakuName_ = titleCombo;
  wakuName_->setObjectName("WakuNameCombo");
  wakuName_->setEditable(true);
  wakuName_->setToolTip(ToQ(HintOf("WakuNameCombo")));
  g->addWidget(wakuName_, 2, 0, 1, 3);
  auto* titleBar = new QToolBar(info);
  titleBar->setIconSize(QSize(16, 16));
  Button(titleBar, "TitleMoveButton", "枠", true, [this] { panel_.TitleMoveButtonClick(); });
  g->addWidget(titleBar, 2, 3);

  wakuX_ = new QLineEdit(info);
  wakuX_->setObjectName("WakuX");
  wakuX_->setToolTip(ToQ(HintOf("WakuX")));
  wakuY_ = new QLineEdit(info);
  wakuY_->setObjectName("WakuY");
  wakuY_->setToolTip(ToQ(HintOf("WakuY")));
  g->addWidget(new QLabel("X", info), 3, 0);
  g->addWidget(wakuX_, 3, 1);
  g->addWidget(new QLabel("Y", info), 3, 2);
  g->addWidget(wakuY_, 3, 3);

  drawScale_ = new QComboBox(info);
  drawScale_->setObjectName("DrawScaleCombo");
  drawScale_->setEditable(true);
  drawScale_->setToolTip(ToQ(HintOf("DrawScaleCombo")));
  for (const char* s : {"0.01", "0.025", "0.05", "0.1", "0.2", "0.25", "0.33333", "0.5", "0.75", "1.0", "2.0", "3.0",
                        "5.0", "10.0", "20.0", "50.0"})
    drawScale_->addItem(s);
  dimScale_ = new QComboBox(info);
  dimScale_->setObjectName("DimScaleCombo");
  dimScale_->setEditable(true);
  dimScale_->setToolTip(ToQ(HintOf("DimScaleCombo")));
  for (const char* s : {"20.0", "10.0", "5.0", "4.0", "3.0", "2.0", "1.0", "0.66666", "0.5", "0.2", "0.1", "0.05",
                        "0.01"})
    dimScale_->addItem(s);
  auto* scaleBar = new QToolBar(info);
  scaleBar->setIconSize(QSize(16, 16));
  // Both scale buttons collect first, so the panel's handler works on the text now in the boxes
  // and not on an older copy.
  Button(scaleBar, "CalcDimScaleButton", "⇒", false, [this] {
    CollectInfo();
    panel_.CalcDimScaleButtonClick();
  });
  updating_ = Button(scaleBar, "PageUpdatingButton", "✔", false, [this] {
    CollectInfo();
    panel_.PageUpdatingButtonClick();
  });
  g->addWidget(drawScale_, 4, 0, 1, 2);
  g->addWidget(dimScale_, 4, 2);
  g->addWidget(scaleBar, 4, 3);
  // The height is fixed at what the contents ask for, but at least 120: a hint of 96 gives 120, a
  // hint of 140 gives 140.
  info->setFixedHeight(info->sizeHint().height() < 120 ? 120 : info->sizeHint().height());

  // Any change waits for PageUpdatingButton.
  auto changed = [this](bool radio) {
    // Setting text from code emits the same signals as typing. Without this test SyncInfo would
    // report its own filling as a user's change and collect half-filled widgets over the state.
    if (syncing_) return;
    CollectInfo();
    if (radio)
      panel_.PaperSizeRadioChanging();
    else
      panel_.WakuNameComboChange();
  };
  QObject::connect(paper_, &QButtonGroup::idClicked, this, [changed] { changed(true); });
  QObject::connect(direction_, &QButtonGroup::idClicked, this, [changed] { changed(true); });
  // One handler serves all five text inputs, so WakuNameComboChange is also called for the scales
  // and the frame's X and Y.
  for (QComboBox* c : {wakuName_, drawScale_, dimScale_})
    QObject::connect(c, &QComboBox::currentTextChanged, this, [changed] { changed(false); });
  for (QLineEdit* e : {wakuX_, wakuY_})
    QObject::connect(e, &QLineEdit::textChanged, this, [changed] { changed(false); });
  return info;
}

// Hands the panel the services it needs from Qt: a text prompt, the clipboard and a timer. The
// logic itself can then stay free of widgets.
void TPagePanelView::WireToolkit() {
  panel_.AskText = [](const std::string& prompt, std::string& value) {
    return InputQueryNear(TheMainForm().AppTitle, prompt, value, 80);
  };
  // No text on the clipboard gives nullopt, which the caller can tell apart from a text that is
  // empty.
  panel_.ReadClipboardText = []() -> std::optional<std::string> {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return FromQ(data->text());
  };
  panel_.WriteClipboardText = [](const std::string& text) { QApplication::clipboard()->setText(ToQ(text)); };
  // The playback waits on a timer between frames; the window stays usable meanwhile.
  playTimer_ = new QTimer(this);
  // Each tick has to be asked for: PlaybackTick runs once per timeout, and playback goes on only
  // if ScheduleTick is called again. The delay can so differ from frame to frame.
  playTimer_->setSingleShot(true);
  // Qt's default timer may be off by about 5 percent, some 5 ms in 100, which would make the frame
  // rate uneven.
  playTimer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(playTimer_, &QTimer::timeout, this, [this] {
    panel_.PlaybackTick();
    SyncButtons();
  });
  // The panel may call this after the view and its timer are gone; the guarded pointer makes that
  // call do nothing. Starting a timer that is already waiting restarts it, so at most one tick is
  // pending.
  panel_.ScheduleTick = [timer = QPointer<QTimer>(playTimer_)](int32_t ms) {
    if (timer) timer->start(ms);
  };
}

// A name that matches nothing here is ignored; the hook in the constructor hands it to the earlier
// listener in either case.
void TPagePanelView::ControlChanged(const std::string& name) {
  if (name == "PageGrid") {
    pageGrid_->Sync();
  } else if (name == "LayerGrid") {
    layerGrid_->Sync();
  } else if (name == "PageInfoPanel") {
    SyncInfo();
  } else if (name == "PageUpdatingButton") {
    updating_->setEnabled(TheMainForm().PageUpdatingButton.Enabled);
  } else if (name == "WakuNameCombo") {
    SyncTitleFrames();
  } else if (buttons_.count(name) || items_.count(name) || name == "PlaySpeedItem") {
    SyncButtons();
  }
}

// Copies the state into the information panel, the reverse of CollectInfo.
void TPagePanelView::SyncInfo() {
  const TMainForm& f = TheMainForm();
  syncing_ = true;
  // An index without a button, such as -1, gives null and leaves the present choice standing.
  if (QAbstractButton* b = paper_->button(f.PaperSizeRadio.ItemIndex)) b->setChecked(true);
  if (QAbstractButton* b = direction_->button(f.PaperDirctionRadio.ItemIndex)) b->setChecked(true);
  auto setText = [](QComboBox* c, const std::string& t) {
    // Text is written only where it differs. Setting an equal text would still move the cursor to
    // the end while the user is typing in the box.
    if (c->currentText() != ToQ(t)) c->setEditText(ToQ(t));
  };
  setText(wakuName_, f.WakuNameCombo.Text);
  setText(drawScale_, f.DrawScaleCombo.Text);
  setText(dimScale_, f.DimScaleCombo.Text);
  if (wakuX_->text() != ToQ(f.WakuX.Text)) wakuX_->setText(ToQ(f.WakuX.Text));
  if (wakuY_->text() != ToQ(f.WakuY.Text)) wakuY_->setText(ToQ(f.WakuY.Text));
  updating_->setEnabled(f.PageUpdatingButton.Enabled);
  syncing_ = false;
}

// Takes all fields at once, whichever one changed, so the state never mixes new and old input.
// With no radio button chosen, checkedId gives -1.
void TPagePanelView::CollectInfo() {
  TMainForm& f = TheMainForm();
  f.PaperSizeRadio.ItemIndex = paper_->checkedId();
  f.PaperDirctionRadio.ItemIndex = direction_->checkedId();
  f.WakuNameCombo.Text = FromQ(wakuName_->currentText());
  f.WakuX.Text = FromQ(wakuX_->text());
  f.WakuY.Text = FromQ(wakuY_->text());
  f.DrawScaleCombo.Text = FromQ(drawScale_->currentText());
  f.DimScaleCombo.Text = FromQ(dimScale_->currentText());
}

void TPagePanelView::SyncTitleFrames() {
  const TMainForm& f = TheMainForm();
  syncing_ = true;
  // The user's text is kept aside because rebuilding the list destroys it: clear empties the box,
  // and the first item added becomes the current one. With "B" typed and a list starting with "A",
  // the box would otherwise end up showing "A".
  const QString text = wakuName_->currentText();
  wakuName_->clear();
  for (const std::string& n : f.WakuNameItems) wakuName_->addItem(ToQ(n));
  // Deselecting comes before the text is put back, since it empties the edit box as well.
  wakuName_->setCurrentIndex(-1);
  wakuName_->setEditText(text);
  syncing_ = false;
}

// Brings check marks, icons, hints and captions of buttons and menu items in line with the state.
// It runs after each click, menu choice and playback tick, so it must stay cheap and free of side
// effects on the logic.
void TPagePanelView::SyncButtons() {
  TMainForm& f = TheMainForm();
  syncing_ = true;
  auto set = [this](const char* name, bool down) {
    // Looking up an unregistered name would add a null entry to the map, and the hint loop below
    // uses each entry without a test. The names passed in must therefore be ones that Button has
    // registered.
    QToolButton* b = buttons_[name];
    if (b && b->isChecked() != down) b->setChecked(down);
  };
  set("PageNextShowCheck", panel_.PageNextShowCheck.Down);
  set("LayerNextShowCheck", panel_.LayerNextShowCheck.Down);
  set("AutoScalePage", panel_.AutoScalePage.Down);
  set("MovieButton", panel_.MovieButton.Down);
  // These positions are kept in the form's control table; a control missing there counts as not
  // pressed.
  for (const char* n : {"HitPageHideButton", "HitLayerHideButton", "TitleMoveButton", "BackPageColorCheck",
                        "BackLayerColorCheck"}) {
    const TMainForm::TControlState* c = f.FindControl(n);
    set(n, c && c->Down);
  }
  // The icon is drawn again on each sync because its colour carries state: dark red when
  // ImageIndex is not zero, dark blue otherwise.
  buttons_["PageNextShowCheck"]->setIcon(Glyph("次", panel_.PageNextShowCheck.ImageIndex ? Qt::darkRed : QColor(0, 0, 96)));
  buttons_["LayerNextShowCheck"]->setIcon(Glyph("次", panel_.LayerNextShowCheck.ImageIndex ? Qt::darkRed : QColor(0, 0, 96)));
  // Setting a check mark from code emits toggled but not triggered, so the item's action does not
  // run.
  if (QAction* a = items_["MovieLoopItem"]) a->setChecked(panel_.MovieLoopItem);
  // With a Tag of 4 only PlaySpeed4Item, whose data is 4, gets the mark.
  for (const char* n : {"PlaySpeedItem", "PlaySpeed2Item", "PlaySpeed4Item", "PlaySpeed8Item", "PlaySpeed16Item"})
    if (QAction* a = items_[n]) a->setChecked(a->data().toInt() == panel_.MovieButton.Tag);
  for (auto& [name, b] : buttons_) {
    const QString hint = ToQ(HintOf(name));
    if (b->toolTip() != hint) b->setToolTip(hint);
  }
  // These widgets are not in buttons_, so they are found by objectName from the top window down.
  for (const char* n : {"PaperSizeRadio", "PaperDirctionRadio", "WakuNameCombo", "WakuX", "WakuY", "DrawScaleCombo",
                        "DimScaleCombo"})
    if (QWidget* c = pageGrid_->window()->findChild<QWidget*>(n)) c->setToolTip(ToQ(HintOf(n)));
  // Captions are read again each time, so a language applied after the tab was built reaches the
  // menus.
  for (auto& [name, a] : items_) a->setText(CaptionOf(name));
  syncing_ = false;
}

}  // namespace

// ------------------------------------------------------------------ the grids

TLampGrid::TLampGrid(bool pages, QWidget* parent) : TRowDragGrid(parent), pages_(pages) {
  // HintOf, ControlChanged and the popup menus' owners rely on this same pair of names to tell the
  // grids apart.
  setObjectName(pages ? "PageGrid" : "LayerGrid");
  setColumnCount(2);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  setColumnWidth(0, 55);
  setColumnWidth(1, 500);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Clicking a row leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setToolTip(ToQ(HintOf(pages ? "PageGrid" : "LayerGrid")));
  QFont font(QString::fromUtf8("IPAGothic"));
  font.setPixelSize(13);
  font.setBold(true);
  setFont(font);
  setItemDelegate(new TLampDelegate(this));
}

// The lamp is asked of the panel at paint time and not stored, so a repaint is enough to bring it
// up to date.
int TLampGrid::Lamp(int row) const { return pages_ ? PagePanel().PageLamp(row) : PagePanel().LayerLamp(row); }

// Makes the table match the state's rows, selection and cursor. The state leads: a selection made
// in the widget lasts only until the next call.
void TLampGrid::Sync() {
  const TPagePanelState::TGridValues& g = pages_ ? TheMainForm().PageGrid : TheMainForm().LayerGrid;
  // Moving the current cell would otherwise send selection signals, as if the user had chosen the
  // row.
  QSignalBlocker block(this);
  setRowCount(int(g.Cells.size()));
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < 2; ++c) {
      const QString text = ToQ(g.Cells[size_t(r)][size_t(c)]);
      QTableWidgetItem* it = item(r, c);
      // A row new to the table has no items yet; existing items are reused, so a refresh does not
      // rebuild the whole table.
      if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
      }
      if (it->text() != text) it->setText(text);
      it->setTextAlignment(c == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  if (g.Row >= 0 && g.Row < rowCount()) {
    if (currentRow() != g.Row) setCurrentCell(g.Row, 0);
    // Selecting is repeated even if the current row is already right, because clearSelection in
    // the other branch removes the highlight but leaves the current row set.
    selectRow(g.Row);
  } else {
    clearSelection();
  }
  // Only the page grid shows the special cursor; any other value of Cursor brings back the default
  // one.
  if (pages_) viewport()->setCursor(g.Cursor == kPageEnvCursor ? ProgramCursor(13) : QCursor());
  viewport()->update();  // the lamps follow the document
}

// Leaves the base class out, so the table does not select by itself. The logic decides on the row,
// its answer tells ArmDrag whether a drag may begin, and Sync then shows the outcome.
void TLampGrid::mousePressEvent(QMouseEvent* e) {
  int column = -1;
  const int row = RowAt(e->position().toPoint(), &column);
  const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
  TPagePanel& panel = PagePanel();
  ArmDrag(e, pages_ ? panel.PageGridMouseDown(row, column, shift) : panel.LayerGridMouseDown(row, column, shift));
  Sync();
  e->accept();
}

// Ends a press. Without a running drag there is nothing to drop; with one, the drop goes to the
// grid under the mouse, and its first argument says whether the drag began in that same grid.
void TLampGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (!EndDrag()) {
    e->accept();
    return;
  }
  TPagePanel& panel = PagePanel();
  const QPoint local = e->position().toPoint();
  // The widget that was pressed holds the mouse until release, so releases outside it arrive here
  // as well.
  if (viewport()->rect().contains(local)) {
    const int row = RowAt(local);
    pages_ ? panel.PageGridDragDrop(true, row) : panel.LayerGridDragDrop(true, row);
  } else if (twin_) {
    // Over the other grid: a drag of the wrong kind, refused there.
    const QPoint there = twin_->viewport()->mapFromGlobal(viewport()->mapToGlobal(local));
    if (twin_->viewport()->rect().contains(there)) {
      // Empty space below the last row counts as -1. A page dragged onto the first layer row calls
      // LayerGridDragDrop(false, 0). A release outside both grids calls neither handler.
      const QModelIndex at = twin_->indexAt(there);
      twin_->IsPageGrid() ? panel.PageGridDragDrop(false, at.isValid() ? at.row() : -1)
                          : panel.LayerGridDragDrop(false, at.isValid() ? at.row() : -1);
    }
  }
  Sync();
  // Both grids are redrawn, as the drop may have been handled by the other one.
  if (twin_) twin_->Sync();
  e->accept();
}

void TLampGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  // The press of the second click acts as any press does; then the name is edited.
  mousePressEvent(e);
  // The press above may have armed a drag. It is dropped before the name is edited, so that later
  // mouse movement does not start one.
  DisarmDrag();
  // Other buttons act as a plain press only.
  if (e->button() == Qt::LeftButton) pages_ ? PagePanel().PageNameEditItemClick() : PagePanel().LayerNameEditItemClick();
}

void TLampGrid::wheelEvent(QWheelEvent* e) { e->accept(); }  // the grids never scroll by wheel

// Does nothing without a window or page area. The view is a child of the area, which deletes it.
// Call this once per window: each call would add another full set of widgets to the same layout.
void InstallPagePanel(TMainWindow* window) {
  if (!window || !window->PageArea()) return;
  new TPagePanelView(window, window->PageArea());
}
