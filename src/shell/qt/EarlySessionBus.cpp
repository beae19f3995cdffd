#include "shell/qt/EarlySessionBus.h"

#include <QDBusConnection>

TEarlySessionBus::TEarlySessionBus() {
  worker_ = std::thread([] { (void)QDBusConnection::sessionBus().isConnected(); });
}

TEarlySessionBus::~TEarlySessionBus() {
  if (worker_.joinable()) worker_.join();
}
