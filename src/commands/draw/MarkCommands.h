#pragma once
// The surface-mark commands: roughness symbols (5210 to 5250, forms 0 to 4), finish symbols
// (5260 to 5280, forms 0 to 2), and the copying of a finish symbol's three texts into the
// main window's mark tab (5300) and from it back into a symbol (5310).
#include <cstdint>

#include "docwindow/Command.h"

// What differs between the roughness and the finish commands.
struct TMarkCommand {
  uint8_t Kind;
  int32_t Form;
  int32_t LinePrompt, PositionPrompt;
};

// The steps both mark kinds share: the line to stand on, then the mark's position.
class TCmdPlaceMark : public TCommand {
 protected:
  void PlaceMark(TCommandContext& c, const TMarkCommand& m);

 private:
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the picked line
};

class TCmdRoughnessSymbol : public TCmdPlaceMark {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdFinishSymbol : public TCmdPlaceMark {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdFinishPrecisionPick : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdFinishPrecisionUpdate : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
