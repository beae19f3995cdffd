#pragma once
#include <thread>

// The desktop's session bus, connected by another thread from the application's start on.
// The window's menu bar asks the platform's theme whether the desktop shows menus of its own,
// which connects to the session bus and waits for it; where no bus is running, the connection
// tries to start one first, a wait of many milliseconds in the middle of the window's building.
// Asked from here, that wait runs beside the settings' reading and the window's building, and
// the menu bar later finds the connection made (or known to be missing) as before.
class TEarlySessionBus {
 public:
  // Starts the connection; the application object must exist.
  TEarlySessionBus();
  TEarlySessionBus(const TEarlySessionBus&) = delete;
  TEarlySessionBus& operator=(const TEarlySessionBus&) = delete;
  // Waits for the connection's thread (before the application object goes).
  ~TEarlySessionBus();

 private:
  std::thread worker_;
};
