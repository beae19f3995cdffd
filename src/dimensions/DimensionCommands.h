#pragma once
// The dimension commands: length dimension (4210), horizontal (4000) and vertical (4010)
// dimensions, and all dimension texts to the middle (4180). Each is a command object (see
// docwindow/Command.h): every start makes a fresh one, which holds what the run picked so far.
//
// New dimensions take the dimension pen (GetDimPen), line type 0, the main window's current
// width, both terminators from ArrowButton (ArrowCodeFromIndex), the slant flag from
// TextSlantButton, and a value text made by FormatDimValue with trailing zeros cut. While
// DimCenterButton is down, or Ctrl is held as the placement point is given, the text is put
// in the middle of the dimension line.
#include <cstdint>

#include "docwindow/Command.h"
#include "document/Records.h"

// Two measured points, then the placement point (DimLength.cpp).
class TCmdDimLength final : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the measured points
};

namespace dimcmd {
struct TAxis;  // the texts and the measured axis of one of the two commands
}

// The horizontal and vertical dimensions are one design with the axes exchanged: element 1,
// element 2, then the placement point (DimHorizontalVertical.cpp).
class TAxisDimensionCommand : public TCommand {
 public:
  // A picked element's copy (a snapped point is a point record), where it was picked and
  // whether Shift was down then.
  struct TPicked {
    tgDrawBase E{};
    tgDPoint K{0, 0};
    bool Shift = false;
  };
  void Run(TCommandContext& c) override;

 protected:
  explicit TAxisDimensionCommand(const dimcmd::TAxis& axis) : Axis(axis) {}

 private:
  const dimcmd::TAxis& Axis;
  TPicked P1, P2;
};

class TCmdDimHorizontal final : public TAxisDimensionCommand {
 public:
  TCmdDimHorizontal();
};

class TCmdDimVertical final : public TAxisDimensionCommand {
 public:
  TCmdDimVertical();
};

// After a yes, centres every dimension text that lies inside its dimension (DimAllCenter.cpp).
class TCmdDimAllCenter final : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
