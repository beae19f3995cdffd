#pragma once
#include <string>

// The menu bar asks the session message bus, when it is made, whether a desktop wants the
// menus in a bar of its own. Without a bus address and without a bus socket in the runtime
// folder, the message bus library would start the bus launcher to find one: a new process
// forked from ours while the window is built, and the window waits for it. Where that launcher
// is not even installed, the answer is known beforehand (no bus, so the menus stay in the
// window), and the question is not asked.

// What the message bus library looks at to reach the session bus.
struct TSessionBusClues {
  std::string Address;             // DBUS_SESSION_BUS_ADDRESS, else DBUS_STARTER_ADDRESS (or empty)
  bool RuntimeBusSocket = false;   // $XDG_RUNTIME_DIR/bus is a socket
  bool LauncherInstalled = false;  // dbus-launch at its installed place or on the PATH
};

// Whether the session bus can be reached at all with these clues.
bool SessionBusMayBeReached(const TSessionBusClues& clues);

// The clues of this process: its environment and the file system.
TSessionBusClues ReadSessionBusClues();

// Right after the application is made, before the program starts threads of its own: when no
// session bus can be reached, the toolkit's connection to it is made at once with an address
// that fails without starting the launcher. Returns whether it did.
bool SettleSessionBusWithoutLauncher(const TSessionBusClues& clues);
