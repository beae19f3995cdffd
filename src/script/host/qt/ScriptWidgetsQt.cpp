#include "script/host/qt/ScriptWidgetsQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "platform/qt/QtText.h"

namespace {

QColor FromTColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int32_t ToTColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The form: a top-level window that asks the script before it closes and clicks the
// script's Cancel button on Esc (and its Default button on Enter).
class TFormWindow : public QWidget {
 public:
  TScriptWidget* Owner = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override {
    bool can = true;
    if (Owner && Owner->OnCloseQuery) Owner->OnCloseQuery(can);
    if (can)
      e->accept();
    else
      e->ignore();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const char* flag = e->key() == Qt::Key_Escape ? "scriptCancel"
                       : (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ? "scriptDefault"
                                                                                    : nullptr;
    if (flag)
      for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property(flag).toBool() && b->isEnabled()) {
          b->click();
          return;
        }
    QWidget::keyPressEvent(e);
  }
};

class TQtWidget : public TScriptWidget, public QObject {
 public:
  TQtWidget(TWidgetKind kind) : kind_(kind) {
    switch (kind) {
      case TWidgetKind::Form: {
        auto* f = new TFormWindow;
        f->Owner = this;
        f->resize(320, 240);
        w_ = f;
        break;
      }
      case TWidgetKind::Button: {
        auto* b = new QPushButton;
        QObject::connect(b, &QPushButton::clicked, this, [this] {
          if (OnClick) OnClick();
        });
        w_ = b;
        break;
      }
      case TWidgetKind::Edit: {
        auto* e = new QLineEdit;
        QObject::connect(e, &QLineEdit::textChanged, this, [this] {
          if (OnChange) OnChange();
        });
        w_ = e;
        break;
      }
      case TWidgetKind::Label: w_ = new QLabel; break;
      case TWidgetKind::CheckBox: {
        auto* c = new QCheckBox;
        QObject::connect(c, &QCheckBox::clicked, this, [this] {
          if (OnClick) OnClick();
        });
        w_ = c;
        break;
      }
      case TWidgetKind::Memo: {
        auto* m = new QPlainTextEdit;
        QObject::connect(m, &QPlainTextEdit::textChanged, this, [this] {
          if (OnChange) OnChange();
        });
        w_ = m;
        break;
      }
    }
    w_->installEventFilter(this);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w_)) m->viewport()->installEventFilter(this);
    if (kind != TWidgetKind::Form) w_->hide();
  }
  ~TQtWidget() override {
    w_->removeEventFilter(this);
    delete w_;
  }
  QWidget* Widget() const { return w_; }

  TWidgetKind Kind() const override { return kind_; }
  void SetParent(TScriptWidget* parent) override {
    const bool shown = !w_->isHidden();
    w_->setParent(parent ? static_cast<TQtWidget*>(parent)->w_ : nullptr);
    if (parent && kind_ != TWidgetKind::Form) w_->setVisible(true);
    else if (shown && !parent) w_->hide();
  }
  std::vector<TScriptWidget*> Children() const override {
    std::vector<TScriptWidget*> out;
    for (QObject* c : w_->children())
      if (auto* qw = qobject_cast<QWidget*>(c))
        if (auto* sw = static_cast<TScriptWidget*>(qw->property("scriptWidget").value<void*>())) out.push_back(sw);
    return out;
  }
  int32_t Get(TWidgetProp p) const override {
    const QFont f = w_->font();
    switch (p) {
      case TWidgetProp::Left: return w_->x();
      case TWidgetProp::Top: return w_->y();
      case TWidgetProp::Width: return w_->width();
      case TWidgetProp::Height: return w_->height();
      case TWidgetProp::Color: return color_;
      case TWidgetProp::FontSize: return f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
      case TWidgetProp::FontColor: return fontColor_;
      case TWidgetProp::FontStyle:
        return (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
      case TWidgetProp::Enabled: return w_->isEnabled();
      case TWidgetProp::Visible: return !w_->isHidden();
      case TWidgetProp::ReadOnly:
        if (auto* e = qobject_cast<QLineEdit*>(w_)) return e->isReadOnly();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w_)) return m->isReadOnly();
        return 0;
      case TWidgetProp::Checked:
        if (auto* c = qobject_cast<QCheckBox*>(w_)) return c->isChecked();
        return 0;
      case TWidgetProp::Default: return w_->property("scriptDefault").toBool();
      case TWidgetProp::Cancel: return w_->property("scriptCancel").toBool();
      case TWidgetProp::BorderStyle: return borderStyle_;
      case TWidgetProp::BorderIcons: return borderIcons_;
    }
    return 0;
  }
  void Set(TWidgetProp p, int32_t v) override {
    QFont f = w_->font();
    switch (p) {
      case TWidgetProp::Left: w_->move(v, w_->y()); break;
      case TWidgetProp::Top: w_->move(w_->x(), v); break;
      case TWidgetProp::Width: w_->resize(v, w_->height()); break;
      case TWidgetProp::Height: w_->resize(w_->width(), v); break;
      case TWidgetProp::Color: {
        color_ = v;
        QPalette pal = w_->palette();
        pal.setColor(w_->backgroundRole(), FromTColor(v));
        w_->setPalette(pal);
        w_->setAutoFillBackground(true);
        break;
      }
      case TWidgetProp::FontSize:
        if (v > 0) f.setPointSize(v);
        w_->setFont(f);
        break;
      case TWidgetProp::FontColor: {
        fontColor_ = v;
        QPalette pal = w_->palette();
        pal.setColor(w_->foregroundRole(), FromTColor(v));
        w_->setPalette(pal);
        break;
      }
      case TWidgetProp::FontStyle:
        f.setBold(v & 1);
        f.setItalic(v & 2);
        f.setUnderline(v & 4);
        f.setStrikeOut(v & 8);
        w_->setFont(f);
        break;
      case TWidgetProp::Enabled: w_->setEnabled(v); break;
      case TWidgetProp::Visible: w_->setVisible(v); break;
      case TWidgetProp::ReadOnly:
        if (auto* e = qobject_cast<QLineEdit*>(w_)) e->setReadOnly(v);
        if (auto* m = qobject_cast<QPlainTextEdit*>(w_)) m->setReadOnly(v);
        break;
      case TWidgetProp::Checked:
        if (auto* c = qobject_cast<QCheckBox*>(w_)) c->setChecked(v);
        break;
      case TWidgetProp::Default:
        w_->setProperty("scriptDefault", v != 0);
        if (auto* b = qobject_cast<QPushButton*>(w_)) b->setDefault(v);
        break;
      case TWidgetProp::Cancel: w_->setProperty("scriptCancel", v != 0); break;
      case TWidgetProp::BorderStyle: borderStyle_ = v; ApplyFlags(); break;
      case TWidgetProp::BorderIcons: borderIcons_ = v; ApplyFlags(); break;
    }
  }
  std::string Text() const override {
    if (kind_ == TWidgetKind::Form) return platform::FromQ(w_->windowTitle());
    if (auto* b = qobject_cast<QAbstractButton*>(w_)) return platform::FromQ(b->text());
    if (auto* e = qobject_cast<QLineEdit*>(w_)) return platform::FromQ(e->text());
    if (auto* l = qobject_cast<QLabel*>(w_)) return platform::FromQ(l->text());
    if (auto* m = qobject_cast<QPlainTextEdit*>(w_)) return platform::FromQ(m->toPlainText().replace('\n', "\r\n"));
    return {};
  }
  void SetText(const std::string& cp932) override {
    const QString t = platform::ToQ(cp932);
    if (kind_ == TWidgetKind::Form) w_->setWindowTitle(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w_)) b->setText(t);
    else if (auto* e = qobject_cast<QLineEdit*>(w_)) e->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w_)) l->setText(t);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w_)) m->setPlainText(QString(t).remove('\r'));
  }
  std::string FontName() const override { return platform::FromQ(w_->font().family()); }
  void SetFontName(const std::string& cp932) override {
    QFont f = w_->font();
    f.setFamily(platform::ToQ(cp932));
    w_->setFont(f);
  }
  void SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) override { w_->setGeometry(l, t, w, h); }
  void Close() override { w_->close(); }
  void Center() override {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect r = w_->frameGeometry();
      r.moveCenter(s->availableGeometry().center());
      w_->move(r.topLeft());
    }
  }
  void SetActiveControl(TScriptWidget* c) override { static_cast<TQtWidget*>(c)->w_->setFocus(); }

  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonRelease:
        // Buttons and check boxes report their own clicks.
        if (OnClick && kind_ != TWidgetKind::Button && kind_ != TWidgetKind::CheckBox) OnClick();
        break;
      case QEvent::MouseButtonDblClick:
        if (OnDblClick) OnDblClick();
        break;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!OnKeyPress || k->text().size() != 1 || k->text()[0].unicode() >= 0x80 || watched != w_) break;
        char c = static_cast<char>(k->text()[0].unicode());
        const char before = c;
        OnKeyPress(c);
        if (c == before) break;
        if (c == 0) return true;  // swallowed
        // Another key: the control gets that one instead.
        QKeyEvent other(QEvent::KeyPress, 0, k->modifiers(), QString(QChar(static_cast<unsigned char>(c))));
        w_->removeEventFilter(this);
        QApplication::sendEvent(w_, &other);
        w_->installEventFilter(this);
        return true;
      }
      default: break;
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  void ApplyFlags() {
    if (kind_ != TWidgetKind::Form) return;
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (borderStyle_ == 0) f = Qt::Window | Qt::FramelessWindowHint;
    if (borderStyle_ == 2) f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (borderStyle_ == 1 || borderStyle_ == 2) f |= Qt::MSWindowsFixedSizeDialogHint;
    if (borderIcons_ & 1) f |= Qt::WindowSystemMenuHint;
    if (borderStyle_ != 2 && (borderIcons_ & 2)) f |= Qt::WindowMinimizeButtonHint;
    if (borderStyle_ != 2 && (borderIcons_ & 4)) f |= Qt::WindowMaximizeButtonHint;
    const bool shown = w_->isVisible();
    w_->setWindowFlags(f);
    if (shown) w_->show();
  }
  TWidgetKind kind_;
  QWidget* w_ = nullptr;
  int32_t color_ = 0xFFFFFF & ToTColor(QColor(0xF0, 0xF0, 0xF0));
  int32_t fontColor_ = 0;
  int32_t borderStyle_ = 3;
  int32_t borderIcons_ = 7;
};

}  // namespace

std::unique_ptr<TScriptWidget> TQtScriptWidgets::Make(TWidgetKind kind) {
  auto w = std::make_unique<TQtWidget>(kind);
  w->Widget()->setProperty("scriptWidget", QVariant::fromValue<void*>(static_cast<TScriptWidget*>(w.get())));
  return w;
}

void TQtScriptWidgets::ProcessMessages() { QApplication::processEvents(); }

QWidget* QtWidgetOf(TScriptWidget* w) { return w ? static_cast<TQtWidget*>(w)->Widget() : nullptr; }
