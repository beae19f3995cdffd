#include "shell/qt/IconCacheStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

// The base style's icon, read the first time anything but "is it null" is asked of it. Reading
// the extension pictures opens the picture reader, which loads the image format plugins to
// learn their formats; the bars' extension buttons are seldom shown, and never by the first
// paint of a window whose bars fit, so the start need not pay for it.
struct TIconCacheStyle::TBaseIcon {
  std::function<QIcon()> read;
  QIcon icon;
  bool done = false;
  const QIcon& Get() {
    if (!done) {
      done = true;
      icon = read();
      read = nullptr;
    }
    return icon;
  }
};

namespace {

using TBaseIcon = TIconCacheStyle::TBaseIcon;

// Answers every question as the base style's icon does, reading it on the first question
// whose answer needs it. Shared by the copies Qt makes (a QIcon detaches by cloning).
class TDeferredIconEngine : public QIconEngine {
 public:
  explicit TDeferredIconEngine(std::shared_ptr<TBaseIcon> base) : base_(std::move(base)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    base_->Get().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return base_->Get().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return base_->Get().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // `size` is in device pixels; the icon is asked in its own units at the same scale.
    if (scale <= 0) scale = 1.0;
    const QSize units(qRound(size.width() / scale), qRound(size.height() / scale));
    return base_->Get().pixmap(units, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return base_->Get().availableSizes(mode, state);
  }
  QString iconName() override { return base_->Get().name(); }
  // The base style always has these pictures; once read, the answer is the icon's own.
  bool isNull() override { return base_->done && base_->icon.isNull(); }
  QString key() const override { return QStringLiteral("TDeferredIconEngine"); }
  QIconEngine* clone() const override { return new TDeferredIconEngine(base_); }

 private:
  std::shared_ptr<TBaseIcon> base_;
};

}  // namespace

TIconCacheStyle::TIconCacheStyle(QStyle* base) : QProxyStyle(base) {}

// An icon handed out may outlive the style: what it has not read yet is read while the base
// style is still there.
TIconCacheStyle::~TIconCacheStyle() {
  for (const std::shared_ptr<TBaseIcon>& base : deferred_) base->Get();
}

// Qt's own styles make the extension pictures from files, chosen by the layout direction
// alone (the option's, or the application's without one).
bool TIconCacheStyle::ExtensionPicturesFromFiles() const {
  const QString name = baseStyle()->name();
  return name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

QIcon TIconCacheStyle::Deferred(StandardPixmap icon, Qt::LayoutDirection direction) const {
  auto base = std::make_shared<TBaseIcon>();
  base->read = [this, icon, direction] {
    QStyleOption asked;
    asked.direction = direction;
    return QProxyStyle::standardIcon(icon, &asked, nullptr);
  };
  deferred_.push_back(base);
  return QIcon(new TDeferredIconEngine(std::move(base)));
}

QIcon TIconCacheStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  const bool extension = icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton;
  if (!extension || !ExtensionPicturesFromFiles()) return QProxyStyle::standardIcon(icon, option, widget);
  // The picture follows the layout direction of the moment it was asked, as the base style's
  // answer would; the reading, when it comes, is asked in that direction.
  const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
  const qint64 key = (qint64(icon) << 1) | (direction == Qt::RightToLeft ? 1 : 0);
  if (auto it = icons_.constFind(key); it != icons_.constEnd()) return *it;
  QIcon made = Deferred(icon, direction);
  icons_.insert(key, made);
  return made;
}
