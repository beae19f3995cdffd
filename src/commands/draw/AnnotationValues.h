#pragma once
// Values the annotation commands (symbols, notes, arrows and balloons, note edits) offer
// again from one start to the next. They live for the whole run in one instance and go back
// to the values of program start with ResetFamilyValues().

// The symbol commands' values (tests set them as a whole).
struct TSymbolCommandState {
  double PlaceAngle = 0.0;   // radians, CmdSymbolPlace
  double Scale = 1.0;        // CmdSymbolScale
  double ChangeAngle = 0.0;  // radians, CmdSymbolAngle
};

struct TAnnotationValues {
  TSymbolCommandState Symbol;
  double NoteAngle = 0.0;         // degrees, CmdNote while the setting TextAnglQuery is on
  double NoteChangeAngle = 0.0;   // degrees, CmdNoteChangeAngle
  double BalloonDiameter = 10.0;  // both balloon commands
  void Reset() { *this = TAnnotationValues{}; }
};

// The one instance of the run.
TAnnotationValues& AnnotationValues();
