// Moves between command steps.
#include "docwindow/PickSteps.h"

#include "docwindow/Command.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"

void AskPick(TCommandContext& c, int32_t textId, const std::string& text, int32_t pickFilter) {
  c.Prompt(textId, text);
  // The filter limits which kinds a click can pick; the 0 lets nothing be typed.
  SetInputMode(&c.W, pickFilter, 0);
  c.Step = 1;
}
