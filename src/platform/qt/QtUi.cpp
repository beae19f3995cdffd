#include "platform/qt/QtUi.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/qt/QtText.h"

namespace platform {
namespace {

QString FilterString(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters) {
    QString pats = ToQ(f.patterns);
    pats.replace(';', ' ');
    parts << ToQ(f.description) + " (" + pats + ")";
  }
  return parts.join(";;");
}

}  // namespace

MsgResult QtUi::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                           MsgIcon icon) {
  QMessageBox box(parent_);
  box.setText(ToQ(text));
  box.setWindowTitle(ToQ(caption));
  switch (icon) {
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
  }
  QMessageBox::StandardButtons sb;
  switch (buttons) {
    case MsgButtons::Ok: sb = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::AbortRetryIgnore: sb = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case MsgButtons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::RetryCancel: sb = QMessageBox::Retry | QMessageBox::Cancel; break;
  }
  box.setStandardButtons(sb);
  QApplication::restoreOverrideCursor();
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
  }
}

void QtUi::Beep() { QApplication::beep(); }

void QtUi::SetStatusText(int panel, const std::string& text) {
  if (statusSink_) statusSink_(panel, text);
}

void QtUi::SetHourglass(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

std::optional<std::string> QtUi::InputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) {
  bool ok = false;
  QString r = QInputDialog::getText(parent_, ToQ(caption), ToQ(prompt), QLineEdit::Normal, ToQ(initial), &ok);
  if (!ok) return std::nullopt;
  return FromQ(r);
}

std::string QtUi::ChooseOpenFile(const std::string& caption, const std::string& folder,
                                 const std::vector<FileFilter>& filters) {
  QString r = QFileDialog::getOpenFileName(parent_, ToQ(caption), ToQ(folder), FilterString(filters));
  return FromQ(r);
}

std::string QtUi::ChooseSaveFile(const std::string& caption, const std::string& folder, const std::string& name,
                                 const std::vector<FileFilter>& filters) {
  QString start = ToQ(folder);
  if (!name.empty()) start += "/" + ToQ(name);
  // The program asks its own overwrite question where the drawing rules want one.
  QString r = QFileDialog::getSaveFileName(parent_, ToQ(caption), start, FilterString(filters), nullptr,
                                           QFileDialog::DontConfirmOverwrite);
  return FromQ(r);
}

std::string QtUi::ChooseFolder(const std::string& caption, const std::string& folder) {
  return FromQ(QFileDialog::getExistingDirectory(parent_, ToQ(caption), ToQ(folder)));
}

}  // namespace platform
