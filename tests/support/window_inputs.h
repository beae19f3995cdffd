#pragma once
// The main window's controls a new element takes values from, handed to a test's document
// as the document window hands them over (read from the run's main-window state at each call).
#include "base/MainFormState.h"
#include "document/Document.h"

namespace pvtest {

inline void ReadMainWindowInputs(TDocument& doc) {
  doc.WindowInputs = [] {
    const TMainFormState& f = MainForm();
    TDocument::TWindowInputs in;
    in.CurrentColor = f.CurrentColor;
    in.FontBox = f.FontComboBox.Value;
    in.ToleranceImage = f.KikaKousaButton.ImageIndex;
    in.Finish = f.SiageEdit.Text;
    in.FinishLow = f.SiageLoEdit.Text;
    in.FinishHigh = f.SiageHiEdit.Text;
    return in;
  };
}

}  // namespace pvtest
