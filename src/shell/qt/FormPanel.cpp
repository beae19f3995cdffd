#include "shell/qt/FormPanel.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <memory>

TFormPanel::TFormPanel(QWidget* parent) : QFrame(parent) {}

TFormPanel::~TFormPanel() {
  // No cover while the panel itself goes: only hand the form back.
  destroying_ = true;
  SetForm(nullptr);
}

QString TFormPanel::FormName() const { return form_ ? form_->objectName() : storedName_; }

QString TFormPanel::FormCaption() const { return form_ ? form_->windowTitle() : storedCaption_; }

QWidget* TFormPanel::FindForm(bool byName, const QString& key) const {
  if (key.isEmpty()) return nullptr;
  QWidget* found = nullptr;
  // The application's forms: every top-level widget, and the one embedded here.
  QWidgetList forms = QApplication::topLevelWidgets();
  if (form_ && !forms.contains(form_.data())) forms.append(form_.data());
  for (QWidget* w : forms) {
    if (w == window()) continue;  // never the panel's own window
    if ((byName ? w->objectName() : w->windowTitle()) == key) found = w;
  }
  return found;
}

void TFormPanel::SetFormName(const QString& name) {
  storedName_ = name;
  QWidget* f = FindForm(true, name);
  SetForm(f);
  if (!f && loading_ && !name.isEmpty()) retry_ = true;
  if (!name.isEmpty()) storedCaption_.clear();
}

void TFormPanel::SetFormCaption(const QString& caption) {
  storedCaption_ = caption;
  QWidget* f = FindForm(false, caption);
  SetForm(f);
  if (!f && loading_ && !caption.isEmpty()) retry_ = true;
}

QMenuBar* TFormPanel::OwnerMenuBar() const {
  auto* owner = qobject_cast<QMainWindow*>(window());
  return owner ? owner->menuBar() : nullptr;
}

void TFormPanel::SetForm(QWidget* form) {
  if (!form_ && !form) {
    storedCaption_.clear();
    return;
  }
  // A plain cover keeps the area quiet while the forms change.
  std::unique_ptr<QWidget> cover;
  if (!destroying_) {
    cover = std::make_unique<QWidget>(this);
    cover->setGeometry(rect());
    cover->setAutoFillBackground(true);
    cover->show();
  }

  if (form_) {
    QWidget* old = form_.data();
    old->hide();
    // Menus go back first, while the form still sits here.
    if (QMenuBar* bar = OwnerMenuBar())
      for (QAction* a : mergedMenus_) bar->removeAction(a);
    mergedMenus_.clear();
    if (saved_.hadMenu)
      if (auto* mw = qobject_cast<QMainWindow*>(old)) mw->menuBar()->show();
    old->setParent(saved_.parent, saved_.flags);
    old->setGeometry(saved_.geometry);
  }
  form_ = form;
  if (!form_) {
    storedCaption_.clear();
    return;
  }
  saved_.parent = form->parentWidget();
  saved_.flags = form->windowFlags();
  saved_.geometry = form->geometry();
  saved_.hadMenu = false;
  form->hide();
  if (auto* mw = qobject_cast<QMainWindow*>(form); mw && mw->menuWidget()) {
    saved_.hadMenu = true;
    mw->menuBar()->hide();
    if (mw->property("autoMerge").toBool()) {
      if (QMenuBar* bar = OwnerMenuBar()) {
        for (QAction* a : mw->menuBar()->actions()) {
          bar->addAction(a);
          mergedMenus_.append(a);
        }
      }
    }
  }
  form->setParent(this, Qt::Widget);
  FitForm();
  form->show();
}

void TFormPanel::SetBorderWidth(int w) {
  borderWidth_ = w;
  FitForm();
  update();
}

void TFormPanel::SetBorderSingle(bool on) {
  borderSingle_ = on;
  FitForm();
  update();
}

void TFormPanel::SetBevels(Bevel inner, Bevel outer, int width) {
  inner_ = inner;
  outer_ = outer;
  bevelWidth_ = width;
  FitForm();
  update();
}

int TFormPanel::Inset() const {
  int b = borderWidth_;
  if (borderSingle_) b += 1;
  if (inner_ != Bevel::None) b += bevelWidth_;
  if (outer_ != Bevel::None) b += bevelWidth_;
  return b;
}

void TFormPanel::FitForm() {
  if (!form_) return;
  int b = Inset();
  form_->setGeometry(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
}

void TFormPanel::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  FitForm();
}

void TFormPanel::paintEvent(QPaintEvent* e) {
  if (retry_) {
    retry_ = false;
    if (!storedCaption_.isEmpty()) SetFormCaption(storedCaption_);
    if (!storedName_.isEmpty()) SetFormName(storedName_);
  }
  QFrame::paintEvent(e);
  QPainter p(this);
  QRect r = rect().adjusted(0, 0, -1, -1);
  auto drawBevel = [&](Bevel kind) {
    if (kind == Bevel::None) return;
    QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
    if (kind == Bevel::Lowered) std::swap(light, dark);
    for (int i = 0; i < bevelWidth_; ++i) {
      p.setPen(light);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(dark);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      r.adjust(1, 1, -1, -1);
    }
  };
  if (borderSingle_) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(r);
    r.adjust(1, 1, -1, -1);
  }
  drawBevel(outer_);
  r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  drawBevel(inner_);
}
