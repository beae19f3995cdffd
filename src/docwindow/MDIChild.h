#pragma once
// TMDIChild: the document window's state and logic, the one owner of a document and the
// object every command step function works on. Plain C++; its Qt widget (docwindow/qt/)
// shows the canvas and turns mouse, wheel and keys into the calls described here.
#include <string>

#include "render/DocView.h"

class TMDIChild : public TDocView {
 public:
  TMDIChild();
  ~TMDIChild() override;

  std::string Caption;  // the window caption: the drawing's path, or "NONAME…"

  // ---------------------------------------------------------------- window: activation, resize, closing

  // ---------------------------------------------------------------- command engine

  // ---------------------------------------------------------------- input modes and prompts

  // ---------------------------------------------------------------- mouse, wheel, keys, crosshair

  // ---------------------------------------------------------------- hit testing and snapping

  // ---------------------------------------------------------------- rubber bands
};
