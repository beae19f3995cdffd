#pragma once
// Trim (6040): cuts away the piece of a picked line, circle or arc nearest the click, between
// the points where the other visible lines, circles and arcs cut it. A line or an arc is
// shortened or split in two, a circle becomes an arc; without cutting points the element is
// deleted.
#include <cstdint>

#include "docwindow/Command.h"

class TCmdTrim : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
