#include "shell/qt/LazyIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <utility>

namespace {

// The picture is shared between the copies Qt makes of the engine (QIcon detaches by cloning
// it): made once for all of them.
struct TMadeIcon {
  std::function<QIcon()> make;
  QIcon icon;
  bool made = false;
  const QIcon& Get() {
    if (!made) {
      made = true;
      icon = make();
      make = nullptr;
    }
    return icon;
  }
};

class TLazyIconEngine : public QIconEngine {
 public:
  TLazyIconEngine(QSize size, std::shared_ptr<TMadeIcon> made) : size_(size), made_(std::move(made)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    made_->Get().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // As the engine of an icon of one picture: that picture's size, made smaller to fit.
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (made_->made) return made_->icon.actualSize(size, mode, state);
    QSize s = size_;
    if (s.width() > size.width() || s.height() > size.height()) s.scale(size, Qt::KeepAspectRatio);
    return s;
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return made_->Get().pixmap(size, 1.0, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    if (made_->made) return made_->icon.availableSizes(mode, state);
    if (mode == QIcon::Normal && state == QIcon::Off) return {size_};
    return {};
  }
  bool isNull() override { return made_->made && made_->icon.isNull(); }
  QString key() const override { return QStringLiteral("TLazyIconEngine"); }
  QIconEngine* clone() const override { return new TLazyIconEngine(size_, made_); }

 private:
  QSize size_;
  std::shared_ptr<TMadeIcon> made_;
};

}  // namespace

QIcon LazyIcon(QSize size, std::function<QIcon()> make) {
  auto made = std::make_shared<TMadeIcon>();
  made->make = std::move(make);
  return QIcon(new TLazyIconEngine(size, std::move(made)));
}
