/*
 * Serves a running script's event handling, waits, modifier key queries and program starts through
 * Qt, with the base class's wait as the fallback when no application object exists.
 */
#include "script/host/qt/ScriptEventsQt.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include "platform/Cp932.h"

void TQtScriptEvents::Process() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtScriptEvents::Wait(int32_t ms) {
  if (ms <= 0) return;
  if (!QCoreApplication::instance()) {
    TScriptEvents::Wait(ms);
    return;
  }
  // Sleeps in the event loop until an event arrives (a key, a click, the stop button) or
  // the timer ends the wait.
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  // Can return well before ms has passed, since any event ends it; a caller needing the full time
  // must wait again.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TQtScriptEvents::Wake() {
  if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
  TScriptEvents::Wake();
}

bool TQtScriptEvents::KeyDown(int32_t virtualKey) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  // Only Shift, Control and Alt can be reported; other codes read as not pressed.
  switch (virtualKey) {
    case 16: return m & Qt::ShiftModifier;
    case 17: return m & Qt::ControlModifier;
    case 18: return m & Qt::AltModifier;
    default: return false;
  }
}

void TQtScriptEvents::StartProgram(const std::string& commandLine) {
  // Double quotes keep a path with spaces together as one part.
  QStringList parts = QProcess::splitCommand(QString::fromStdString(platform::Cp932ToUtf8(commandLine)));
  if (parts.isEmpty()) return;
  const QString program = parts.takeFirst();
  QProcess::startDetached(program, parts);
}
