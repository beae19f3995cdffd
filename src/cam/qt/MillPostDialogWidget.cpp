// The MILL post dialog's widgets: every control mirrors a member of TMillPostDlg; after each
// handler the whole page is shown again from the state.
#include "cam/qt/MillPostDialogWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "base/MessageTable.h"
#include "platform/qt/QtText.h"

namespace cam {
namespace {
using platform::FromQ;
using platform::ToQ;

// Dragging a row of a register's grid onto another row. A left press with Shift on a row
// starts the drag at once and records the row as the source; the press does not select. The
// drag stays within the grid that began it (the press holds the mouse), and the release over a
// row drops there, with Ctrl as it is at the release; a release off the rows drops nothing.
class TGridDrag : public QObject {
 public:
  TGridDrag(QListWidget* grid, TMillPostDlg& d, std::function<void(int, int, bool)> drop)
      : QObject(grid), grid_(grid), viewport_(grid->viewport()), d_(d), drop_(std::move(drop)) {
    viewport_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Compared by address: while the grid is being destroyed its viewport still sends events,
    // and the grid may no longer be asked for anything.
    if (watched != viewport_) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        const int row = RowAt(m->position().toPoint());
        d_.DragSourceRow = row;
        if (m->button() != Qt::LeftButton || !(m->modifiers() & Qt::ShiftModifier) || row < 1) return false;
        dragging_ = true;
        grid_->viewport()->setCursor(Qt::DragMoveCursor);
        return true;
      }
      case QEvent::MouseMove: {
        if (!dragging_) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        grid_->viewport()->setCursor(RowAt(m->position().toPoint()) >= 1 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (!dragging_) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        dragging_ = false;
        grid_->viewport()->unsetCursor();
        const int target = RowAt(m->position().toPoint());
        if (target < 1) return true;
        d_.DragTargetRow = target;
        drop_(d_.DragSourceRow, target, m->modifiers() & Qt::ControlModifier);
        return true;
      }
      case QEvent::MouseButtonDblClick:
        return dragging_;
      default:
        return false;
    }
  }

 private:
  // Grid row under a point of the viewport (1 to 1024), 0 when none.
  int RowAt(const QPoint& p) const {
    if (!grid_->viewport()->rect().contains(p)) return 0;
    const QModelIndex i = grid_->indexAt(p);
    return i.isValid() ? i.row() + 1 : 0;
  }

  QListWidget* grid_;
  QWidget* viewport_;
  TMillPostDlg& d_;
  std::function<void(int, int, bool)> drop_;
  bool dragging_ = false;
};

class TMillPostWidget : public QDialog {
 public:
  explicit TMillPostWidget(TMillPostDlg& d) : d_(d) {
    setWindowTitle(ToQ(d.Caption));
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("PageControl");
    tabs->addTab(BasePage(), ToQ(LookupMessage(0x301000, "Base")));
    tabs->addTab(ToolPage(), ToQ(LookupMessage(0x302000, "Tools")));
    tabs->addTab(ProcPage(), ToQ(LookupMessage(0x303000, "Processes")));
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) { Act([&] { d_.ChangePage(i); }); });
    auto* buttons = new QHBoxLayout;
    auto* saveAs = new QPushButton(ToQ(LookupMessage(0x300010, "Save as")));
    auto* saveEnd = new QPushButton(ToQ(LookupMessage(0x300020, "Save")));
    auto* exit = new QPushButton(ToQ(LookupMessage(0x300030, "Close")));
    buttons->addStretch();
    buttons->addWidget(saveAs);
    buttons->addWidget(saveEnd);
    buttons->addWidget(exit);
    connect(saveAs, &QPushButton::clicked, this, [this] { Act([&] { d_.SaveAsButttonClick(); }); });
    connect(saveEnd, &QPushButton::clicked, this, [this] {
      if (d_.SaveEndButtonClick()) accept();
      Refresh();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addWidget(tabs);
    v->addLayout(buttons);
    Refresh();
  }

 private:
  void Act(const std::function<void()>& f) {
    f();
    Refresh();
  }
  void Refresh() {
    setWindowTitle(ToQ(d_.Caption));
    for (auto& r : refresh_) r();
  }
  QLineEdit* Edit(std::string& value) {
    auto* e = new QLineEdit;
    connect(e, &QLineEdit::textEdited, this, [&value](const QString& t) { value = FromQ(t); });
    refresh_.push_back([e, &value] {
      QSignalBlocker b(e);
      if (FromQ(e->text()) != value) e->setText(ToQ(value));
    });
    return e;
  }
  QCheckBox* Check(const QString& text, bool& value) {
    auto* c = new QCheckBox(text);
    connect(c, &QCheckBox::toggled, this, [&value](bool on) { value = on; });
    refresh_.push_back([c, &value] {
      QSignalBlocker b(c);
      c->setChecked(value);
    });
    return c;
  }
  QComboBox* Choice(const QStringList& items, int32_t& value, int32_t offset = 0) {
    auto* c = new QComboBox;
    c->addItems(items);
    connect(c, &QComboBox::currentIndexChanged, this, [&value, offset](int i) { value = i - offset; });
    refresh_.push_back([c, &value, offset] {
      QSignalBlocker b(c);
      c->setCurrentIndex(value + offset >= 0 && value + offset < c->count() ? value + offset : 0);
    });
    return c;
  }
  QPlainTextEdit* Memo(std::vector<std::string>& lines) {
    auto* m = new QPlainTextEdit;
    connect(m, &QPlainTextEdit::textChanged, this, [m, &lines] {
      lines.clear();
      for (const QString& l : m->toPlainText().split('\n')) lines.push_back(FromQ(l));
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
    });
    refresh_.push_back([m, &lines] {
      QStringList l;
      for (const std::string& s : lines) l << ToQ(s);
      if (m->toPlainText() != l.join('\n')) {
        QSignalBlocker b(m);
        m->setPlainText(l.join('\n'));
      }
    });
    return m;
  }
  static QString U(const char* utf8) { return QString::fromUtf8(utf8); }

  QWidget* BasePage() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    const char* memo[4] = {"機械初期化", "機械終了", "工具初期化", "工具終了"};
    for (int i = 0; i < 4; ++i) {
      g->addWidget(new QLabel(ToQ(LookupMessage(0x301010 + 0x10 * i, platform::Utf8ToCp932(memo[i])))), 0, i);
      g->addWidget(Memo(d_.Parm[size_t(i)]), 1, i);
    }
    auto* mats = new QGridLayout;
    for (int m = 0; m < 10; ++m) {
      mats->addWidget(new QLabel(ToQ(LookupMessage(0x301050, platform::Utf8ToCp932("材質"))) + QString::number(m + 1)),
                      m % 5, (m / 5) * 2);
      mats->addWidget(Edit(d_.Mat[size_t(m)]), m % 5, (m / 5) * 2 + 1);
    }
    g->addLayout(mats, 2, 0, 1, 2);
    auto* nums = new QGridLayout;
    const std::pair<const char*, std::string*> n[] = {{"イニシャル点", &d_.InitZ}, {"アプローチ高さ", &d_.ApHight},
                                                      {"標準仕上げ代", &d_.StndThick}, {"サブプロＯ開始番号", &d_.SubproOno}};
    for (int i = 0; i < 4; ++i) {
      nums->addWidget(new QLabel(U(n[i].first)), i, 0);
      nums->addWidget(Edit(*n[i].second), i, 1);
    }
    nums->addWidget(new QLabel(U("出力桁数")), 4, 0);
    nums->addWidget(Choice({"2 (0.01)", "3 (0.001)", "4 (0.0001)"}, d_.FloatRound), 4, 1);
    nums->addWidget(new QLabel(U("穴位置のサブプロ化")), 5, 0);
    nums->addWidget(Choice({U("しない"), U("する"), U("する（L0命令）"), U("する（K0命令）")}, d_.HoleSubpro), 5, 1);
    nums->addWidget(new QLabel(U("ＡＴＣモード")), 6, 0);
    nums->addWidget(Choice({U("標準"), U("Ｔ＆Ｍ０６同時"), U("ＡＴＣなし")}, d_.AtcMode), 6, 1);
    nums->addWidget(new QLabel(U("拡張子")), 7, 0);
    nums->addWidget(Choice({".NC", ".NCD", ".DAT", ".EIA", ".MIN", "Non"}, d_.Ext), 7, 1);
    g->addLayout(nums, 2, 2);
    auto* checks = new QVBoxLayout;
    const std::pair<const char*, bool*> c[] = {
        {"Ｏナンバー", &d_.ONo}, {"シーケンスNO", &d_.SeqnNo}, {"G43でM01を付ける", &d_.G43M01},
        {"円弧補間Ｒ出力", &d_.ROut}, {"小数点出力", &d_.FloatOut}, {"大隈(OSP)モード", &d_.OkumaModeCheck},
        {"マクロのサブプロ化", &d_.MacroSubpro}, {"工具最適化", &d_.ToolOptimize},
        {"工具リストコメント出力", &d_.ToolListComment}, {"ワーク座標系の出力", &d_.WorkNoOut},
        {"SコードとM03の同時出力", &d_.M03S}, {"% ストップコードの付加", &d_.StopCode}};
    for (const auto& [text, value] : c) checks->addWidget(Check(U(text), *value));
    g->addLayout(checks, 2, 3);
    return w;
  }

  // A register's grid: item r - 1 is row r (slot r). The selected row follows the state's
  // current slot; a press with Shift drags a row onto another (see TGridDrag).
  QListWidget* Grid(const char* name, std::vector<std::string>& names, const std::function<void(int)>& select,
                    const std::function<int()>& current, const std::function<void(int, int, bool)>& drop) {
    auto* l = new QListWidget;
    l->setObjectName(name);
    for (int r = 1; r <= kMillSlots; ++r) l->addItem(QString());
    connect(l, &QListWidget::currentRowChanged, this, [this, select](int r) {
      if (r >= 0) Act([&] { select(r + 1); });
    });
    refresh_.push_back([l, &names, current] {
      for (int r = 1; r <= kMillSlots; ++r) {
        const QString t = QString::asprintf("%3d ", r) + ToQ(names[size_t(r)]);
        if (l->item(r - 1)->text() != t) l->item(r - 1)->setText(t);
      }
      QSignalBlocker b(l);
      if (l->currentRow() != current()) l->setCurrentRow(current());
    });
    new TGridDrag(l, d_, [this, drop](int source, int target, bool ctrl) { Act([&] { drop(source, target, ctrl); }); });
    return l;
  }
  QHBoxLayout* RegisterButtons(const std::function<void()>& move, const std::function<void()>& copy,
                               const std::function<void()>& del, const std::function<void()>& list) {
    auto* h = new QHBoxLayout;
    const std::pair<int32_t, std::function<void()>> b[] = {{0x300100, move}, {0x300110, copy}, {0x300120, del},
                                                           {0x300130, list}};
    const char* fallback[] = {"移動", "複写", "削除", "一覧転送"};
    for (int i = 0; i < 4; ++i) {
      auto* p = new QPushButton(ToQ(LookupMessage(b[i].first, platform::Utf8ToCp932(fallback[i]))));
      auto f = b[i].second;
      connect(p, &QPushButton::clicked, this, [this, f] { Act(f); });
      h->addWidget(p);
    }
    return h;
  }

  QWidget* ToolPage() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->addWidget(Grid(
        "ToolGrid", d_.ToolGrid, [this](int r) { d_.ToolGridSelectCell(r); }, [this] { return int(d_.CurrentTool); },
        [this](int source, int target, bool ctrl) { d_.ToolGridDragDrop(source, target, ctrl); }));
    auto* g = new QGridLayout;
    QStringList kinds;
    for (const char* k : {"スポット", "ドリル", "タップ", "リーマ", "ボーリング荒", "ボーリング仕", "面取り", "座ぐり",
                          "エンドミル荒", "エンドミル仕", "ボール", "ポケットカッタ", "フエイスミル", "タップ PT",
                          "タップ PF", "タップ PS", "プラネット", "Ｔスロット", "アンギュラ", "特殊工具"})
      kinds << U(k);
    kinds.prepend(QString());
    g->addWidget(new QLabel(U("種別")), 0, 0);
    g->addWidget(Choice(kinds, d_.ToolType, 1), 0, 1, 1, 3);
    const std::pair<const char*, std::string*> f[] = {
        {"付加情報", &d_.Addition}, {"工具径", &d_.Dia},     {"有効長", &d_.L1},     {"先端長", &d_.L2},
        {"Ｔ番号", &d_.TCode},      {"Ｈ番号", &d_.HCode},   {"Ｄ番号", &d_.DCode},  {"M", &d_.MCode},
        {"M2", &d_.M2},             {"浅穴Ｇ", &d_.G1},      {"浅穴Ｑ", &d_.Q1},     {"条件切替え深さ", &d_.Change},
        {"深穴Ｇ", &d_.G2},         {"深穴Ｑ", &d_.Q2},      {"ドウエル", &d_.PCode}, {"ＸＹステップ量", &d_.XYStep},
        {"Ｚステップ量", &d_.ZStep}, {"ヘリカル係数", &d_.HelicalFac}, {"Ｚ切込み送り速度 %", &d_.ZOver}};
    int row = 1;
    for (const auto& [label, value] : f) {
      g->addWidget(new QLabel(U(label)), row, 0);
      g->addWidget(Edit(*value), row++, 1);
    }
    for (int m = 0; m < 10; ++m) {
      auto* label = new QLabel;
      refresh_.push_back([this, label, m] { label->setText(ToQ(d_.MatLabel[size_t(m)])); });
      g->addWidget(label, 1 + m, 2);
      g->addWidget(Edit(d_.S[size_t(m)]), 1 + m, 3);
      g->addWidget(Edit(d_.F[size_t(m)]), 1 + m, 4);
    }
    g->addWidget(Check(U("前方出力"), d_.ForwardMCheckBox), 11, 2);
    g->addWidget(Check(U("F×0.01"), d_.FminCheckBox), 11, 3);
    g->addWidget(Choice({"Non", "FS16M-A(M29)", "FS16M(M135)", "FS15M(G84.2)", "OSP(G284)", "TOSNUC(M843)"}, d_.Sync),
                 12, 2, 1, 3);
    auto* v = new QVBoxLayout;
    v->addLayout(g);
    v->addLayout(RegisterButtons([this] { d_.ToolMoveButtonClick(); }, [this] { d_.ToolCopyButtonClick(); },
                                 [this] { d_.ToolDelButtonClick(); }, [this] { d_.ToolListDeroClick(); }));
    h->addLayout(v, 1);
    return w;
  }

  QWidget* ProcPage() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->addWidget(Grid(
        "ProcGrid", d_.ProcGrid, [this](int r) { d_.ProcGridSelectCell(r); },
        [this] { return int(d_.CurrentProcess); },
        [this](int source, int target, bool ctrl) { d_.ProcGridDragDrop(source, target, ctrl); }));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(U("名称")), 0, 0);
    g->addWidget(Edit(d_.ProcName), 0, 1, 1, 3);
    int col = 1;
    for (const char* head : {"工具番号", "", "早送り位置", "深さ係数", "G99", "∇", "マクロ名"})
      g->addWidget(new QLabel(U(head)), 1, col++);
    for (int s = 0; s < 10; ++s) {
      g->addWidget(new QLabel(QString::number(s + 1)), 2 + s, 0);
      auto* box = new QComboBox;
      box->setEditable(true);
      connect(box, &QComboBox::textActivated, this, [this, s](const QString& t) {
        Act([&] {
          d_.ToolNo[size_t(s)] = FromQ(t);
          d_.ToolNoChange(s);
        });
      });
      connect(box, &QComboBox::editTextChanged, this, [this, s](const QString& t) { d_.ToolNo[size_t(s)] = FromQ(t); });
      refresh_.push_back([this, box, s] {
        QSignalBlocker b(box);
        if (box->count() != int(d_.ToolNoItems.size())) {
          box->clear();
          for (const std::string& item : d_.ToolNoItems) box->addItem(ToQ(item));
        }
        box->setEditText(ToQ(d_.ToolNo[size_t(s)]));
      });
      g->addWidget(box, 2 + s, 1);
      auto* name = new QLabel;
      refresh_.push_back([this, name, s] { name->setText(ToQ(d_.ToolName[size_t(s)])); });
      g->addWidget(name, 2 + s, 2);
      g->addWidget(Edit(d_.Rapid[size_t(s)]), 2 + s, 3);
      g->addWidget(Edit(d_.Depth[size_t(s)]), 2 + s, 4);
      g->addWidget(Check(QString(), d_.G99[size_t(s)]), 2 + s, 5);
      g->addWidget(Check(QString(), d_.TopOn[size_t(s)]), 2 + s, 6);
      g->addWidget(Edit(d_.Mac[size_t(s)]), 2 + s, 7);
    }
    auto* v = new QVBoxLayout;
    v->addLayout(g);
    v->addWidget(new QLabel(U("∇：先端長を考慮しない。")));
    v->addLayout(RegisterButtons([this] { d_.ProcMoveButtonClick(); }, [this] { d_.ProcCopyButtonClick(); },
                                 [this] { d_.ProcDelButtonClick(); }, [this] { d_.ProcListDeroClick(); }));
    h->addLayout(v, 1);
    return w;
  }

  TMillPostDlg& d_;
  std::vector<std::function<void()>> refresh_;
};
}  // namespace

QDialog* NewMillPostForm(TMillPostDlg& dlg, QWidget* parent) {
  auto* w = new TMillPostWidget(dlg);
  w->setParent(parent, w->windowFlags());
  return w;
}

void ShowMillPostDialogModal(TMillPostDlg& dlg) {
  TMillPostWidget w(dlg);
  w.exec();
}

}  // namespace cam
