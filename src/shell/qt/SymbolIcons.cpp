/*
 * Makes small BMP pictures for the symbol files in the settings' list and returns how many it
 * wrote. One panel, drawing through a canvas into one image, serves all symbols in turn, so both
 * are emptied before each. A symbol that can't be read, encoded or written is passed over and the
 * rest go on.
 */
#include "shell/qt/SymbolIcons.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

#include "document/SymbolFile.h"
#include "exchange/CADPanel.h"
#include "platform/AtomicWriter.h"
#include "platform/Paths.h"
#include "platform/qt/QImageCanvas.h"

namespace {

// Bounds list positions, not pictures written: of 60 entries the last 10 are not looked at, even
// if earlier ones were skipped.
constexpr int kMaxIcons = 50;
constexpr int kIconSize = 24;

// D3 to D5 depend on Kind: a circle uses only D3, an arc all three. Empty texts and other kinds
// add nothing.
void LoadIntoPanel(TCADPanel& panel, const TSymbolData& data) {
  const std::string layer;
  for (const TSymbolEntry& e : data.Entries) {
    const tgSymbolRecord& r = e.Rec;
    switch (r.Kind) {
      case kSymbolLine: panel.AddLine(r.LineType, r.Width, r.X, r.Y, r.D3, r.D4, r.Color, layer); break;
      case kSymbolCircle: panel.AddCircle(r.LineType, r.Width, r.X, r.Y, r.D3, r.Color, layer); break;
      case kSymbolArc: panel.AddArc(r.LineType, r.Width, r.X, r.Y, r.D3, r.D4, r.D5, r.Color, layer); break;
      case kSymbolText:
        if (!e.Text.empty()) panel.AddText(r.Color, e.Text, r.X, r.Y, r.D3, r.D4, layer);
        break;
      default: break;
    }
  }
}

}  // namespace

int MakeSymbolIcons(const TConfigDlg& cfg) {
  TCADPanel panel;
  panel.ShowGrid = false;
  panel.MouseAction = false;
  panel.BevelWidth = 0;
  panel.Color = 0xFFFFFF;
  QImage image(kIconSize, kIconSize, QImage::Format_RGB32);
  platform::QImageCanvas canvas(&image);
  panel.AttachCanvas(&canvas);
  panel.SetSize(kIconSize, kIconSize);
  int written = 0;
  const int n = std::min<int>(static_cast<int>(cfg.SymbolList.size()), kMaxIcons);
  for (int i = 0; i < n; ++i) {
    const std::string& line = cfg.SymbolList[static_cast<size_t>(i)];
    if (line.empty()) continue;
    const std::string path = platform::ResolvePath(cfg.PathInSymbolFolder(line));
    if (!platform::FileExists(path)) continue;
    const std::string icon = platform::ChangeFileExt(cfg.PathInSymbolFolder(line), ".BMP");
    // An existing picture is kept, even if its symbol file has changed since.
    if (platform::FileExists(platform::ResolvePath(icon))) continue;
    const std::shared_ptr<const TSymbolData> data = LoadSymbolFile(path);
    if (data->Status != TSymbolRead::Ok) continue;
    panel.ClearEntities();
    LoadIntoPanel(panel, *data);
    image.fill(Qt::white);
    panel.AutoScale();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first, so a failed encoding touches no file.
    if (!image.save(&buffer, "BMP")) continue;
    if (platform::WriteFileAtomically(icon, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
      ++written;
  }
  return written;
}
