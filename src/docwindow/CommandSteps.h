#pragma once
// Moves between steps that the step functions of many commands make alike.
#include <cstdint>
#include <string>

class TMDIChild;

// Step 0 of the commands that start from a picked element: shows the prompt of `textId`
// (`text` only names it in the code), takes a click on the kinds of `pickFilter` and nothing
// typed, and moves to step 1.
void AskPick(TMDIChild* W, int32_t textId, const std::string& text, int32_t pickFilter);
// The same for a command object: the step moves in the context.
class TCommandContext;
void AskPick(TCommandContext& c, int32_t textId, const std::string& text, int32_t pickFilter);
