#include "platform/qt/QvDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>

#include "platform/Cp932.h"
#include "platform/qt/QtText.h"

namespace platform {

namespace {

// How much taller than the plain dialog the pane makes it.
constexpr int kPaneHeight = 110;

}  // namespace

QString TextPreviewOf(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  // Only a plain file: opening a pipe or a device could block the dialog.
  if (!info.exists() || !info.isFile()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray head = file.read(kTextPreviewBytes);
  if (head.isEmpty()) return {};
  // Drop a lead byte whose trail byte lies beyond what was read: it would show as garbage.
  const std::string_view bytes(head.constData(), static_cast<size_t>(head.size()));
  size_t keep = 0;
  while (keep < bytes.size()) {
    const size_t step = IsLeadByte(static_cast<unsigned char>(bytes[keep])) ? 2 : 1;
    if (keep + step > bytes.size()) break;
    keep += step;
  }
  QString text = ToQ(std::string(bytes.substr(0, keep)));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

TQvOpenDialog::TQvOpenDialog(QWidget* parent, const QString& caption, bool save)
    : QFileDialog(parent, caption) {
  // The pane goes into the dialog's own layout, which only the toolkit's dialog has.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The program asks its own overwrite question.
  if (save) setOption(QFileDialog::DontConfirmOverwrite);

  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("TextPreview"));
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  preview_->setFixedHeight(kPaneHeight);
  preview_->setFocusPolicy(Qt::ClickFocus);
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, grid->rowCount(), 0, 1, grid->columnCount());
  connect(this, &QFileDialog::currentChanged, this, &TQvOpenDialog::ShowPreviewOf);
  // A name typed into the name box selects its entry without making it current: follow the
  // selection too (the list and the detail view share one selection model).
  if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
    if (QItemSelectionModel* selection = list->selectionModel())
      connect(selection, &QItemSelectionModel::selectionChanged, this, [this, selection] {
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty()) ShowPreviewOf(rows.front().data(QFileSystemModel::FilePathRole).toString());
      });
}

void TQvOpenDialog::ShowPreviewOf(const QString& path) { preview_->setPlainText(TextPreviewOf(path)); }

bool TQvOpenDialog::Run() {
  resize(sizeHint().expandedTo(QSize(640, 420 + kPaneHeight)));
  if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  return exec() == QDialog::Accepted && !ChosenFile().isEmpty();
}

QString TQvOpenDialog::ChosenFile() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

int TQvOpenDialog::SelectedFilterNumber() const {
  const QStringList filters = nameFilters();
  const auto at = filters.indexOf(selectedNameFilter());
  return at < 0 ? 0 : static_cast<int>(at) + 1;
}

}  // namespace platform
