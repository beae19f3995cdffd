// Entry point: builds the Qt application and hands over to the program start of the shell.
#include <QApplication>
#include <QMainWindow>

#include "platform/Paths.h"
#include "platform/qt/QtUi.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelvoro Ver9");
  platform::ProgramFolder();
  static platform::QtUi ui;
  platform::SetUi(&ui);
  QMainWindow w;
  w.setWindowTitle("Pelvoro Ver9");
  w.resize(1024, 768);
  w.show();
  return app.exec();
}
