#include "exchange/qt/CADDialog.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QScreen>

#include <exception>
#include <filesystem>

#include "exchange/CADPanel.h"
#include "exchange/NativePreview.h"
#include "exchange/SymbolPreview.h"
#include "exchange/qt/CADPanelWidget.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/qt/QtText.h"

namespace {

// How much wider than the plain dialog the preview makes it, and the panel's own size.
constexpr int kExtraWidth = 300;
constexpr int kPanelWidth = 292;

}  // namespace

bool PreviewFileInPanel(TCADPanel& panel, const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(platform::FsPath(path), ec)) return false;
  std::string ext = platform::FromFsPath(platform::FsPath(path).extension());
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  using TReader = void (*)(TCADPanel&, const std::string&);
  static const struct {
    const char* Ext;
    TReader Read;
  } kReaders[] = {
      {".zu8", [](TCADPanel& p, const std::string& f) { LoadDrawingV8(p, f); }},
      {".ra7", [](TCADPanel& p, const std::string& f) { LoadDrawingV7(p, f); }},
      {".dg4", [](TCADPanel& p, const std::string& f) { LoadDrawingV4(p, f); }},
      {".qvs", [](TCADPanel& p, const std::string& f) { LoadSymbolV1(p, f); }},
      {".qs7", [](TCADPanel& p, const std::string& f) { LoadSymbolV7(p, f); }},
      {".vn1", [](TCADPanel& p, const std::string& f) { LoadLegacyDrawing(p, f); }},
      {".vns", [](TCADPanel& p, const std::string& f) { LoadLegacySymbol(p, f); }},
      {".dxf", [](TCADPanel& p, const std::string& f) { p.LoadDxf(f); }},
      {".jww", [](TCADPanel& p, const std::string& f) { p.LoadJww(f); }},
  };
  for (const auto& r : kReaders) {
    if (ext != r.Ext) continue;
    panel.ClearEntities();
    // Whatever a reader meets, the selection handler goes on: the preview shows what was read.
    try {
      r.Read(panel, path);
    } catch (const std::exception&) {
    }
    panel.Report = {};
    return true;
  }
  return false;
}

TCADOpenDialog::TCADOpenDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {
  // The panel goes into the dialog's own layout, which only the toolkit's dialog has.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  preview_ = new CADPanelWidget(this);
  preview_->setObjectName(QStringLiteral("CADPreview"));
  preview_->setFixedWidth(kPanelWidth);
  preview_->setMinimumHeight(200);
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
  connect(this, &QFileDialog::currentChanged, this, &TCADOpenDialog::ShowPreviewOf);
  // A name typed into the name box selects its entry without making it current.
  if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
    if (QItemSelectionModel* selection = list->selectionModel())
      connect(selection, &QItemSelectionModel::selectionChanged, this, [this, selection] {
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty()) ShowPreviewOf(rows.front().data(QFileSystemModel::FilePathRole).toString());
      });
}

void TCADOpenDialog::ShowPreviewOf(const QString& path) {
  TCADPanel& panel = preview_->Panel();
  panel.Color = Color;
  panel.TitlePath = TitlePath;
  panel.SymbolPath = SymbolPath;
  if (PreviewFileInPanel(panel, platform::FromQ(path))) preview_->AutoScale();
}

bool TCADOpenDialog::Run() {
  resize(sizeHint().expandedTo(QSize(640 + kExtraWidth, 420)));
  if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  return exec() == QDialog::Accepted && !ChosenFile().isEmpty();
}

QString TCADOpenDialog::ChosenFile() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}
