#pragma once
// TSpecDlg, the drawing-information dialog: shows and edits the header of the active drawing
// (title, author, creation and update dates, memo). The state and logic are plain C++ so that
// they are tested without a display; ShowModal runs the Qt form over them (FormRunner).
#include <functional>
#include <string>

class TDocument;

class TSpecDlg {
 public:
  TSpecDlg();

  // Caption and label texts (CP932), from the message table at FormCreate.
  std::string Caption, TitleLabel, AuthorLabel, DateLabel, UpdateLabel, MemoLabel;
  // The controls' texts (CP932). The dates read "yyyy/mm/dd" or are empty; the memo's lines
  // are joined by CR LF.
  std::string Title, Name, MakeDate, UpDate, Memo;
  int ModalResult = 0;  // 1 OK, 2 Cancel

  void FormCreate();
  // Fills the controls from the document's header.
  void FormShow(TDocument& doc);
  void MakeDateNowClick();
  void UpDateNowClick();
  // OK: stores the controls into the header (texts cut to their fields, dates that do not
  // read as dates as 0.0), marks the document modified and closes.
  void BitBtn2Click();
  // Esc (27) closes without storing.
  void FormKeyDown(int key);

  // Shows the dialog for the document; 1 after OK, 2 after Cancel, Esc or the close box.
  int ShowModal(TDocument& doc);

  // Tests put a function here that plays the user's part in place of the Qt form: it gets
  // the dialog after FormShow, may edit the texts and press the buttons, and returns the
  // modal result.
  static std::function<int(TSpecDlg&)> ModalHook;
  // The Qt form (shell/qt/DrawingInfoDlg.h installs it); unset, the dialog answers Cancel.
  static std::function<int(TSpecDlg&)> FormRunner;

 private:
  TDocument* doc_ = nullptr;
};

// The one drawing-information dialog of the run.
TSpecDlg& SpecDlg();

// OLE automation dates (days since 30 December 1899) and the dialog's "yyyy/mm/dd" text.
// A date before the year 1900 (the 0.0 of an unset date among them) gives the empty text.
std::string FormatOleDate(double date);
// 0.0 for a text that is no valid date.
double ParseOleDate(const std::string& text);
// Today at midnight.
double TodayOleDate();
