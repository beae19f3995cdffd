#pragma once
// Element information (8000, CaeButton): lists the properties of one picked element at the
// top of the information memo. The attribute names are shared by the measurement commands.
#include <cstdint>
#include <string>

#include "docwindow/Command.h"

class TMDIChild;

class TCmdElementInfo : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

namespace edit {

// The names of a line type (0..6), a line width (1..3) and a pen colour (0..15) from the
// message table; "Unknown" for any other code.
std::string LineTypeName(uint8_t code);
std::string LineWidthName(uint8_t code);
std::string ColorName(uint8_t index);
// The listing of element `index` (lines ended by CR LF), or "" for a kind without one.
std::string ElementInfoText(const TMDIChild& W, int32_t index);

}  // namespace edit
