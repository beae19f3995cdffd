#pragma once
// The attribute changes: line type and width (6100), colour (6110) and text slant (6150) of
// one picked element, and over the current page and layer the colour by line type (6120),
// the colour by colour (6130) and the line type by line type (6140). Each run is one undo
// step; the new values are the main window's current attributes.
#include <cstdint>

#include "docwindow/Command.h"
#include "document/Records.h"

namespace edit {
// Whether elements of this kind carry a text slant flag (dimensions but 20, texts, leader
// notes, balloons and multi-line texts).
bool HasSlantFlag(uint8_t kind);
// The slant flag of such an element (0 for other kinds), and setting it.
uint8_t SlantFlag(const tgDrawBase& e);
void SetSlantFlag(tgDrawBase& e, uint8_t v);
}  // namespace edit

class TCmdChangeLineType : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
class TCmdChangeColor : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
class TCmdChangeColorByLineType : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
class TCmdChangeColorByColor : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
class TCmdChangeLineTypeByLineType : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
class TCmdToggleTextSlant : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
