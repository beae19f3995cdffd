#pragma once
// TAboutDlg, the about box of the Help menu: the program's picture with the version beside
// it, a line, and OK. Its caption and version are plain state filled at every showing
// (HelpAboutItemClick); ShowModal runs the Qt form over them.
#include <functional>
#include <string>

class QDialog;
class QWidget;
class TMainForm;

class TAboutDlg {
 public:
  std::string Caption;       // text 0x20
  std::string VersionLabel;  // the main window's VersionText
  int ModalResult = 0;

  // The form over the state, parented to `parent`: 394 x 137 client pixels, fixed border.
  QDialog* MakeForm(QWidget* parent) const;
  // Shows the box modally; 1 (OK) when closed by its button, 2 by its close box or Esc.
  int ShowModal();

  // Tests put a function here that plays the user's part in place of the Qt form: it gets the
  // dialog as filled for showing and returns the modal result.
  static std::function<int(TAboutDlg&)> ModalHook;
};

// The one about box of the run.
TAboutDlg& AboutDlg();
// Help > About: the caption from text 0x20, the version from VersionText, shown modally.
void HelpAboutItemClick(TMainForm& form);
