#pragma once
// Every command of the program is built, so the tests of how an unbuilt one behaves take a
// real command's registration away for a while.
#include <cstdint>

#include "docwindow/Command.h"

namespace pvtest {

// Takes a command's registration away while it lives, so that the command counts as not
// built; puts it back afterwards.
struct TUnbuiltCommand {
  TCommandInfo Saved;
  explicit TUnbuiltCommand(int32_t id) {
    if (const TCommandInfo* info = FindCommand(id)) Saved = *info;
    Saved.Id = id;
    RegisterCommandObject({id, Saved.ButtonName, {}});
  }
  ~TUnbuiltCommand() {
    if (Saved.Make) RegisterCommandObject(Saved);
  }
};

}  // namespace pvtest
