#pragma once
// The note and annotation commands driven through the dispatcher: the engine fixture with
// these commands registered, a scripted multi-line text dialog and typed entries.
#include <functional>
#include <string>

#include "commands/draw/MultiText.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"

namespace pvtest {

class NoteCommandTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TMainFormState& f = MainForm();
    f.TextSizeCombo.Text = "3.2";
    f.TextSlantButton.Down = false;
    f.ArrowButton.Tag = 1;
    f.KikaKousaButton.ImageIndex = 34;
    f.FontComboBox.Value = ConfigDlg().Font;
    f.SiageEdit.Text.clear();
    f.SiageHiEdit.Text.clear();
    f.SiageLoEdit.Text.clear();
    MultiTextDlg().Reset();
    MultiTextDlg().ModalForm = nullptr;
  }
  void TearDown() override {
    MultiTextDlg().ModalForm = nullptr;
    EngineTest::TearDown();
  }

  void Start(int32_t id) {
    TMainFormState& f = MainForm();
    f.CommandId = id;
    f.CommandStep = 0;
    CommandDispatcher(w.get(), kEvStart);
  }
  // A text typed into the input line and sent with Enter.
  // As the input line sends a text entry: the box is emptied after it unless the command
  // kept the text for correction.
  void Type(const std::string& cp932, bool unconvertible = false) {
    TMainFormState& f = MainForm();
    f.InputComboBox.Text = cp932;
    f.InputComboBox.Unconvertible = unconvertible;
    f.InputComboBox.KeepText = false;
    w->InputText = cp932;
    CommandDispatcher(w.get(), kEvEntry);
    if (!f.InputComboBox.KeepText) f.InputComboBox.Text.clear();
    f.InputComboBox.KeepText = false;
  }
  // A number sent from the input line.
  void Number(double v) {
    w->InputValue = v;
    CommandDispatcher(w.get(), kEvEntry);
  }
  void Pick(int32_t index, double x, double y) {
    w->HoverState = index;
    Point(x, y, kEvPick);
  }
  void Event(int32_t ev) { CommandDispatcher(w.get(), ev); }
  const tgDrawBase& El(int32_t i) const { return w->Elements[size_t(i)]; }
  std::string Str(int32_t pooled) const { return w->ElementString(pooled); }
  // The text of the last message box, and how many were shown.
  std::string LastBox() const { return Ui().boxes.empty() ? std::string() : Ui().boxes.back().text; }
  size_t Boxes() const { return Ui().boxes.size(); }
  // The dialog plays the user: `edit` changes its state, `ok` how it closes.
  void DialogAnswers(std::function<void(TMultiTextDlg&)> edit, bool ok) {
    MultiTextDlg().ModalForm = [edit, ok](TMultiTextDlg& d) {
      if (edit) edit(d);
      return ok;
    };
  }
};

}  // namespace pvtest
