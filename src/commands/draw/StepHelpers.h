#pragma once
// Small pieces of input handling that several drawing commands' steps share.
#include <cstdint>

class TMDIChild;
class TCommandContext;

// The number typed for this event (event 1): false (after a beep) for any other event and for
// a value that is not a finite number; the command then stays in its step.
bool TakeTypedNumber(TMDIChild* W, int32_t InputEvent, double& value);
// The same for a command object: the event is the context's.
bool TakeTypedNumber(const TCommandContext& c, double& value);
