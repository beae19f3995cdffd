#pragma once
// Moves between steps that many command objects make alike.
#include <cstdint>
#include <string>

class TCommandContext;

// Step 0 of the commands that start from a picked element: shows the prompt of `textId`
// (`text` only names it in the code), takes a click on the kinds of `pickFilter` and nothing
// typed, and moves the context's step to 1.
void AskPick(TCommandContext& c, int32_t textId, const std::string& text, int32_t pickFilter);
