#pragma once
// Small pieces of input handling that several drawing commands' steps share.
#include <cstdint>

class TCommandContext;

// The number typed for the context's event (event 1): false (after a beep) for any other
// event and for a value that is not a finite number; the command then stays in its step.
bool TakeTypedNumber(const TCommandContext& c, double& value);
