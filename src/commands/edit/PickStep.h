#pragma once
// The pick step of the editing commands that work on one picked element.
#include <cstdint>
#include <initializer_list>

class TCommandContext;

namespace edit {

// The picked live element (PickedElement) for a pick event when its kind is one of `kinds`
// (any kind when none are named), else -1 after a beep; the command then stays in its step.
int32_t TakePickedElement(const TCommandContext& c, std::initializer_list<uint8_t> kinds = {});

}  // namespace edit
