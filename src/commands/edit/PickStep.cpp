// The pick step of the editing commands.
#include "commands/edit/PickStep.h"

#include <algorithm>

#include "commands/edit/EditCommon.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "platform/Ui.h"

namespace edit {

int32_t TakePickedElement(const TCommandContext& c, std::initializer_list<uint8_t> kinds) {
  const int32_t i = c.Event == kEvPick ? PickedElement(&c.W) : -1;
  if (i >= 0) {
    const uint8_t kind = c.W.Elements[size_t(i)].Kind;
    if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return i;
  }
  platform::Beep();
  return -1;
}

}  // namespace edit
