#pragma once
// The symbol commands: placing a symbol file (3000), moving (3010), scaling (3020), setting
// the angle of (3030) and turning (3040 by 90 degrees, 3041 by 180) placed symbols, placing a
// symbol at the positions of others (3050), replacing one symbol by another (3060),
// exploding a symbol into elements (3070) and saving elements as a symbol file (3080).
// Each is a command object run by CommandDispatcher.
//
// The symbol name being placed (and the name searched by 3050 and 3060) is the main window's
// CurrentSymbolFile, which the quick-symbol buttons set and the symbol preview draws.
#include <cstdint>
#include <string>

#include "commands/draw/AnnotationValues.h"
#include "docwindow/Command.h"

class TCmdSymbolPlace : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdSymbolMove : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  int32_t Index = -1;  // the symbol that follows the cursor
};

class TCmdSymbolScale : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdSymbolAngle : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdSymbolTurn : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdSymbolQuotePositions : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdSymbolReplace : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdSymbolExplode : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdSymbolSave : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  // The save command waits for another second corner with its rectangle from the first.
  void AskSecondCorner(TCommandContext& c);
  double Bx = 0, By = 0;  // base point
  double X1 = 0, Y1 = 0;  // first corner
};

// Values the commands offer again (TSymbolCommandState in commands/draw/AnnotationValues.h);
// they live for the whole run (tests set them).
TSymbolCommandState& SymbolCommandState();

// Copies the symbol files shipped with the program into the symbol folder when that folder
// does not exist yet, so that a first start has symbols to place. False when nothing was
// copied.
bool InstallShippedSymbols();
