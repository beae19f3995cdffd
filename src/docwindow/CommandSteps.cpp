// Moves between command steps.
#include "docwindow/CommandSteps.h"

#include "docwindow/Command.h"

#include "base/MainFormState.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"

void AskPick(TMDIChild* W, int32_t textId, const std::string& text, int32_t pickFilter) {
  ShowPrompt(W, textId, text);
  SetInputMode(W, pickFilter, 0);
  W->Form().CommandStep = 1;
}

void AskPick(TCommandContext& c, int32_t textId, const std::string& text, int32_t pickFilter) {
  c.Prompt(textId, text);
  SetInputMode(&c.W, pickFilter, 0);
  c.Step = 1;
}
