// The pick step of the editing commands.
#include "commands/edit/PickStep.h"

#include <algorithm>

#include "commands/edit/EditCommon.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "platform/Ui.h"

namespace edit {

int32_t TakePickedElement(TMDIChild* W, int32_t InputEvent, std::initializer_list<uint8_t> kinds) {
  const int32_t i = InputEvent == kEvPick ? PickedElement(W) : -1;
  if (i >= 0) {
    const uint8_t kind = W->Elements[size_t(i)].Kind;
    if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return i;
  }
  platform::Beep();
  return -1;
}

}  // namespace edit
