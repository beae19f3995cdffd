// A placed symbol exploded into the display list: every record of its file moved, turned and
// scaled to the symbol's insertion point, angle and scale.
#include "render/SymbolDraw.h"

#include <memory>
#include <unordered_map>

#include "base/Config.h"
#include "document/SymbolFile.h"
#include "platform/Paths.h"
#include "platform/KeptPaths.h"
#include "render/DocView.h"

std::string SymbolFullPath(const std::string& name) { return ConfigDlg().PathInSymbolFolder(name); }

std::string ResolvedSymbolPath(const std::string& name) { return platform::ResolvePathKept(SymbolFullPath(name)); }

namespace {

// A symbol name's full path and its file's contents, as one lookup found them.
struct TSymbolLookup {
  std::string Path;
  std::shared_ptr<const TSymbolData> Data;
};

TSymbolLookup LookUpSymbolAfresh(const std::string& file) {
  TSymbolLookup found;
  found.Path = SymbolFullPath(file);
  found.Data = LoadSymbolFile(platform::ResolvePathKept(found.Path));
  return found;
}

// Inside one look at the drawing (a TKeptPathsScope) the path of a name and the file it
// resolves to are trusted to stay as first found, so every placement of a name after the
// first takes that answer without building and looking up its path again. The answers are
// kept by the scope's epoch and the symbol folder they were joined with; a new scope or
// another folder starts afresh. Outside a scope every placement looks afresh.
const TSymbolLookup& LookUpSymbol(const std::string& file) {
  struct TMemo {
    uint64_t Epoch = 0;
    std::string Folder;
    std::unordered_map<std::string, TSymbolLookup> ByName;
  };
  thread_local TMemo memo;
  thread_local TSymbolLookup fresh;
  const uint64_t epoch = platform::KeptPathsEpoch();
  if (epoch == 0 || !UseSymbolLookupMemo) {
    fresh = LookUpSymbolAfresh(file);
    return fresh;
  }
  const std::string& folder = ConfigDlg().SymbolFolder;
  if (memo.Epoch != epoch || memo.Folder != folder) {
    memo.ByName.clear();
    memo.Epoch = epoch;
    memo.Folder = folder;
  }
  if (auto it = memo.ByName.find(file); it != memo.ByName.end()) return it->second;
  // Far more names than a drawing uses; beyond it the memo starts again.
  constexpr size_t kMostNames = 65536;
  if (memo.ByName.size() >= kMostNames) memo.ByName.clear();
  return memo.ByName.emplace(file, LookUpSymbolAfresh(file)).first->second;
}

}  // namespace

bool UseSymbolLookupMemo = true;

void TDocView::SymbolToDisplayList(double x, double y, double angle, double scale, const std::string& file,
                                   int32_t flag) {
  // The caller's colour stays on every part when asked to, and when it is a role colour:
  // erasing (17), selected (20), hit (21) or another page's (23).
  const int32_t penColour = ExplosionPen().Colour;
  const bool keepColour = flag != 0 || penColour == 17 || penColour == 20 || penColour == 21 || penColour == 23;
  ClearDisplayList();
  // The memo's entry stays as it is until this thread looks a name up again.
  const TSymbolLookup& found = LookUpSymbol(file);
  const std::string& path = found.Path;
  const TSymbolData& data = *found.Data;
  if (data.Status == TSymbolRead::BadHeader) {
    // A file that is no symbol file: its path is drawn at once where the symbol stands, at
    // height 1, and the list stays empty (a thread exploding ahead of the redraw leaves that
    // to the redraw itself).
    if (SymbolDrawnAtOnceHere()) return;
    DrawWorldText(x, y, 0.0, 1.0, path, false);
    return;
  }
  if (data.Status != TSymbolRead::Ok) {
    // A missing file shows the path that was tried where the symbol stands, in the caller's
    // pen, on the screen and in print alike.
    const double height = MetricCharSize > 0 ? MetricCharSize : ConfigDlg().DimCharSize;
    AddToDisplayList(kDlText, x, y, 0.0, height, 0, 0, 0, 0, path, 0);
    return;
  }

  // Each part carries its own pen (the caller's colour where it is kept); the view's pen is
  // left as it is.
  int32_t colour = penColour;
  const TSymbolPlacement at(x, y, angle, scale);
  // The display list multiplies text heights by the page's dimension scale; divided here,
  // a symbol text shows at its stored height times the symbol's scale.
  const double dimScale = PageDimScale();
  for (const TSymbolEntry& e : data.Entries) {
    const tgSymbolRecord& r = e.Rec;
    if (!keepColour) colour = r.Color;
    const int32_t lineType = r.LineType, width = r.Width;
    auto put = [&](int32_t kind, double c0, double c1, double c2, double c3, double c4, const std::string& text = {},
                   uint8_t textAttr = 0) {
      AddToDisplayListWithPen(colour, lineType, width, kind, c0, c1, c2, c3, c4, text, textAttr);
    };
    double px, py;
    at.Point(r.X, r.Y, px, py);
    switch (r.Kind) {
      case kSymbolLine: {
        double qx, qy;
        at.Point(r.D3, r.D4, qx, qy);
        put(kDlLine, px, py, qx, qy, 0);
        break;
      }
      case kSymbolCircle:
        put(kDlCircle, px, py, scale * r.D3, 0, 0);
        break;
      case kSymbolArc: {
        double a0 = r.D4, a1 = r.D5;
        at.ArcAngles(a0, a1);
        put(kDlArc, px, py, scale * r.D3, a0, a1);
        break;
      }
      case kSymbolText:
        if (r.TextLength >= 1 && !e.Text.empty())
          put(kDlText, px, py, r.D3 + angle, scale * r.D4 / dimScale, 0, e.Text, r.Slant);
        break;
      default:
        break;
    }
  }
}
