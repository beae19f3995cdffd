// The peer of the start-up timing: a Qt window with one label, which prints the moment its
// first paint is done (monotonic clock, nanoseconds) and ends, as the program does under
// PELVORO9_FIRST_PAINT_EXIT.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
class TAfterFirstPaint : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!fired_ && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
      fired_ = true;
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::printf("first-paint %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        std::fflush(stdout);
        QApplication::quit();
      });
    }
    return false;
  }

 private:
  bool fired_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label("Hello");
  label.installEventFilter(new TAfterFirstPaint(&label));
  label.show();
  return app.exec();
}
