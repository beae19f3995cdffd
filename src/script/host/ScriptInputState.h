#pragma once
// The waits of the interactive script functions over the document window's
// ScriptInputState: the function declares what it takes, sets the state to -1 and sleeps on
// the run's events until the mouse handler, the input line or a stop request writes it.
#include <cstdint>

class TScriptDlg;
class TMDIChild;

// The states a wait ends with or refuses, as bit (1 << state) for 1 to 4.
inline constexpr uint32_t ScriptStateBit(int32_t state) { return 1u << state; }

struct TScriptWaitResult {
  int32_t State = 255;        // the state that ended the wait: one of `accept`, or 255
  TMDIChild* Window = nullptr;  // the window active when it ended (null after a stop)
};

// Waits for one of the states in `accept` on the document window active at each pass (the
// user may switch windows while the script waits). A state in `refuse` beeps once and is
// cleared back to -1, so each refused click beeps once. A state of 4 whose picked element
// is not a live element (it was deleted under the wait) is cleared as well. Without a
// document window the wait ends as a stop.
TScriptWaitResult WaitScriptInput(TScriptDlg& dlg, int32_t pickFilter, int32_t inputFlags, uint32_t accept,
                                  uint32_t refuse = 0);
