#pragma once
// The open and save dialogs of text files (the editor's Open and Save As): the toolkit's own
// (non-native) file dialog, taller by a read-only pane under it that shows the first 1024
// bytes of the selected file as CP932 text, so that the user sees what a text or NC program
// holds before opening or overwriting it. A folder, a missing or unreadable file, or anything
// that is no plain file (a pipe or a device, which could block) shows nothing.
#include <QFileDialog>
#include <QString>

#include <string>

class QPlainTextEdit;

namespace platform {

// How much of the selected file the pane shows; no more is ever read.
constexpr qint64 kTextPreviewBytes = 1024;

// The pane's text for `path`: the file's first kTextPreviewBytes bytes decoded from CP932,
// without a double-byte character cut in two at the end, line ends made "\n"; empty for
// anything that is not a readable plain file.
QString TextPreviewOf(const QString& path);

// The open dialog of text files.
class TQvOpenDialog : public QFileDialog {
  Q_OBJECT
 public:
  TQvOpenDialog(QWidget* parent, const QString& caption) : TQvOpenDialog(parent, caption, false) {}
  QPlainTextEdit* Preview() const { return preview_; }
  // Shows the start of `path` in the pane (what a change of the selection does).
  void ShowPreviewOf(const QString& path);
  // Runs the dialog, taller than the plain one and centred on the screen; true when a file
  // was chosen.
  bool Run();
  // The chosen file, "" when none.
  QString ChosenFile() const;
  // The number of the selected name filter, 1 for the first; 0 when there is none.
  int SelectedFilterNumber() const;

 protected:
  TQvOpenDialog(QWidget* parent, const QString& caption, bool save);

 private:
  QPlainTextEdit* preview_ = nullptr;
};

// The same dialog run as a save dialog: any name may be typed, and the program asks its own
// overwrite question.
class TQvSaveDialog : public TQvOpenDialog {
  Q_OBJECT
 public:
  TQvSaveDialog(QWidget* parent, const QString& caption) : TQvOpenDialog(parent, caption, true) {}
};

}  // namespace platform
