#include "shell/qt/BatchTabWidget.h"

#include <QEvent>
#include <QTabBar>

namespace {

// The usual tab bar, which measures its tabs as empty while a batch is open. No Q_OBJECT: its
// class name and signals are QTabBar's.
class TBatchTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  void SetBatch(bool open) {
    if (open == batch_) return;
    batch_ = open;
    if (open) return;
    // Every measure taken in the batch is dropped (a font change does exactly that), and the
    // tabs are laid out once with their true sizes, as the last insertion would have done.
    QEvent fontChange(QEvent::FontChange);
    changeEvent(&fontChange);
    if (count() > 0) (void)tabRect(0);
  }

 protected:
  QSize tabSizeHint(int index) const override { return batch_ ? QSize() : QTabBar::tabSizeHint(index); }
  QSize minimumTabSizeHint(int index) const override {
    return batch_ ? QSize() : QTabBar::minimumTabSizeHint(index);
  }

 private:
  bool batch_ = false;
};

}  // namespace

TBatchTabWidget::TBatchTabWidget(QWidget* parent) : QTabWidget(parent) {
  // As the tab widget makes its own bar.
  auto* bar = new TBatchTabBar(this);
  bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
  bar->setDrawBase(false);
  setTabBar(bar);
}

void TBatchTabWidget::BeginBatch() { static_cast<TBatchTabBar*>(tabBar())->SetBatch(true); }

void TBatchTabWidget::EndBatch() { static_cast<TBatchTabBar*>(tabBar())->SetBatch(false); }
