// Pages and layers of a document. A page and a layer are known by their position only, so
// every structural change carries the Page and Layer fields of the elements along: the
// renumbering below is what keeps elements on the sheet and layer they were drawn on.
//
// Every operation walks the element array once (deleted slots included); the messages are
// fixed texts the document's report sink shows (with the program's caption).
#include <algorithm>
#include <string>

#include "document/Document.h"
#include "document/ZU8.h"
#include "platform/Cp932.h"
#include "base/Config.h"

namespace {

// The fixed texts of the page and layer operations, written here in UTF-8 and shown in the
// program's code page.
std::string Text(const char* utf8) { return platform::Utf8ToCp932(utf8); }

constexpr const char* kBadDeleteNumber = "：削除番号が不正です。";
constexpr const char* kBadSource = "：移動元の番号が不正です。";
constexpr const char* kBadTarget = "：移動先の番号が不正です。";
constexpr const char* kSameNumbers = "：移動元と移動先の番号が同じです。";
constexpr const char* kBadCopySource = "：複写元の番号が不正です。";
constexpr const char* kBadLayerNumber = ":Invalid number";
constexpr const char* kPageOverflow = "ページオーバー要素を発見しましたが削除しました。";
constexpr const char* kLayerOverflow = "レイヤオーバー要素を発見しましたが削除しました。";

TReportMessage Message(const std::string& text, TReportMessage::TLevel level) {
  TReportMessage m;
  m.Text = text;
  m.Level = level;
  return m;
}

// "<number><text>", the form of every index message.
void ShowNumberError(const TDocument& doc, int32_t number, const char* text) {
  doc.Report(Message(std::to_string(number) + Text(text), TReportMessage::kError));
}

// The three checks of a move, in their order; shows the first failure.
bool MoveArgumentsValid(const TDocument& doc, int32_t from, int32_t to, int32_t count) {
  if (from < 0 || from >= count) {
    ShowNumberError(doc, from, kBadSource);
    return false;
  }
  if (to < 0 || to >= count) {
    ShowNumberError(doc, to, kBadTarget);
    return false;
  }
  if (from == to) {
    ShowNumberError(doc, from, kSameNumbers);
    return false;
  }
  return true;
}

// The warning of an out-of-range finding; none for kInRange.
bool OutOfRangeMessage(int finding, TReportMessage& m) {
  if (finding == TDocument::kOutOfRangePage)
    m = Message(Text(kPageOverflow), TReportMessage::kWarning);
  else if (finding == TDocument::kOutOfRangeLayer)
    m = Message(Text(kLayerOverflow), TReportMessage::kWarning);
  else
    return false;
  return true;
}

// Where curves and hatches keep the index of their point block or segment list.
constexpr int kBlockIndexOffset = 0;
constexpr int kMaxCurvePoints = 100;

}  // namespace

// ------------------------------------------------------------------ pages

int32_t TDocument::AddPage(const std::string& name) {
  const int32_t n = PageCount();
  tgPage page;
  page.Name = name.empty() ? "Page" + std::to_string(n) : name;
  page.TitleFrame.clear();
  // The settings file may hold anything; a page only knows A0..A4 and two directions.
  page.Paper = static_cast<uint8_t>(std::clamp<int32_t>(ConfigDlg().PaperSize, 0, 4));
  page.Direction = static_cast<uint8_t>(std::clamp<int32_t>(ConfigDlg().PaperDirection, 0, 1));
  page.OriginX = page.OriginY = 0.0;
  page.DrawScale = page.DimScale = 1.0;
  tgLayer layer;
  layer.Name = "Layer0";
  layer.Visible = 1;
  page.Layers.push_back(std::move(layer));
  page.Visible = 1;
  Pages.push_back(std::move(page));
  CurrentLayer = 0;
  return n;
}

bool TDocument::DeletePage(int32_t n) {
  const int32_t count = PageCount();
  if (n < 0 || n >= count) {
    ShowNumberError(*this, n, kBadDeleteNumber);
    return false;
  }
  if (count < 2) return false;

  for (int32_t i = 0; i < ElementCount; ++i) {
    tgDrawBase& e = Elements[i];
    if (e.Page == n)
      e.Deleted = 1;
    else if (e.Page > n)
      --e.Page;
  }
  Pages.erase(Pages.begin() + n);

  // The current page is the deleted one (the callers' case): the page that moved into its
  // place, or the new last page. Any other current page keeps showing the same sheet.
  if (CurrentPage == n)
    CurrentPage = n == count - 1 ? count - 2 : n;
  else if (CurrentPage > n)
    --CurrentPage;
  CurrentPage = std::clamp<int32_t>(CurrentPage, 0, count - 2);
  Pages[CurrentPage].Visible = 1;
  // The callers choose layer 0; until then the current layer must at least exist.
  CurrentLayer = std::clamp<int32_t>(CurrentLayer, 0, LayerCount() - 1);
  PurgeOutOfRangeElements();
  Modified = 1;
  return true;
}

void TDocument::MovePage(int32_t from, int32_t to) {
  if (!MoveArgumentsValid(*this, from, to, PageCount())) return;

  // One pass: every slot of the moving page gets the work mark (which the move leaves
  // behind) and goes to `to`; the live elements of the pages in between shift by one.
  for (int32_t i = 0; i < ElementCount; ++i) {
    tgDrawBase& e = Elements[i];
    e.Mark = e.Page == from ? 1 : 0;
    if (e.Deleted) continue;  // deleted elements keep their old page
    if (e.Mark)
      e.Page = static_cast<int16_t>(to);
    else if (from < to && e.Page > from && e.Page <= to)
      --e.Page;
    else if (to < from && e.Page >= to && e.Page < from)
      ++e.Page;
  }
  if (from < to)
    std::rotate(Pages.begin() + from, Pages.begin() + from + 1, Pages.begin() + to + 1);
  else
    std::rotate(Pages.begin() + to, Pages.begin() + from, Pages.begin() + from + 1);

  CurrentPage = to;
  CurrentLayer = 0;
  Pages[to].Visible = 1;
  PurgeOutOfRangeElements();
  Modified = 1;
}

// Appends a copy of element `src` onto page/layer. The copy gets its own curve block, hatch
// list and string-pool entries, so that nothing it refers to is shared with its source.
// False when the store could not give a slot (it has shown its own message then).
static bool CopyElementTo(TDocument& doc, int32_t src, int32_t page, int32_t layer) {
  tgDrawBase e = doc.Elements[src];  // a copy: the store may move while growing
  const int32_t slot = doc.AllocElement();
  if (slot < 0) return false;

  if (e.Kind == kCurve) {
    const int32_t block = e.CurveBlock();
    const int32_t points = std::clamp<int32_t>(e.CurveCount(), 0, kMaxCurvePoints);
    tgP100 copy{};
    // A block index that points nowhere (a damaged file) leaves the copy an empty block.
    if (block >= 0 && block < static_cast<int32_t>(doc.CurveBlocks.size())) copy = doc.CurveBlocks.Whole(size_t(block));
    e.SetI32(kBlockIndexOffset, doc.CurveBlocks.Add(copy, points));
  } else if (e.Kind == kHatch) {
    const int32_t list = e.HatchList();
    tgP2Array copy;
    if (list >= 0 && list < static_cast<int32_t>(doc.HatchLists.size())) copy = doc.HatchLists[list];
    doc.HatchLists.push_back(std::move(copy));
    e.SetI32(kBlockIndexOffset, static_cast<int32_t>(doc.HatchLists.size()) - 1);
  }

  for (int32_t* str : {&e.Str1, &e.Str2, &e.Str3}) {
    const bool pooled = *str >= 0 && *str < doc.StringCount;
    *str = pooled ? doc.AddString(doc.ElementString(*str)) : -1;
  }

  e.Page = static_cast<int16_t>(page);
  e.Layer = static_cast<int16_t>(layer);
  e.Trap = 0;
  e.Deleted = 0;
  e.Mark = 0;
  doc.Elements[slot] = e;
  return true;
}

int32_t TDocument::CopyPage(int32_t n) {
  if (n < 0 || n >= PageCount()) {
    ShowNumberError(*this, n, kBadCopySource);
    return -1;
  }
  const tgPage& source = Pages[n];
  tgPage page;
  page.Name = source.Name;
  page.TitleFrame = source.TitleFrame;
  page.Paper = source.Paper;
  page.Direction = source.Direction;
  page.OriginX = source.OriginX;
  page.OriginY = source.OriginY;
  page.DrawScale = source.DrawScale;
  page.DimScale = source.DimScale;
  for (const tgLayer& l : source.Layers) {
    tgLayer layer;
    layer.Name = l.Name;
    layer.Visible = 1;  // every layer of the copy is shown
    page.Layers.push_back(std::move(layer));
  }
  page.Visible = 1;
  const int32_t m = PageCount();
  Pages.push_back(std::move(page));

  // Only the elements that existed before the copy began: the copies land behind them.
  const int32_t end = ElementCount;
  for (int32_t i = 0; i < end; ++i) {
    const tgDrawBase& e = Elements[i];
    if (e.Deleted || e.Page != n) continue;
    if (!CopyElementTo(*this, i, m, e.Layer)) break;
  }
  PurgeOutOfRangeElements();
  Modified = 1;
  return m;
}

tgPage* TDocument::SetPageVisible(int32_t n, uint8_t value) {
  if (n < 0 || n >= PageCount()) return nullptr;
  Pages[n].Visible = value;
  return &Pages[n];
}

int32_t TDocument::PageCount() const { return static_cast<int32_t>(Pages.size()); }

// ------------------------------------------------------------------ layers

int32_t TDocument::LayerCount() const {
  if (CurrentPage < 0 || CurrentPage >= PageCount()) return 0;
  return static_cast<int32_t>(Pages[CurrentPage].Layers.size());
}

tgLayer* TDocument::SetLayerVisible(int32_t n, uint8_t value) {
  if (n < 0 || n >= LayerCount()) return nullptr;
  tgLayer& layer = Pages[CurrentPage].Layers[n];
  layer.Visible = value;
  return &layer;
}

int32_t TDocument::AddLayer(const std::string& name) {
  if (CurrentPage < 0 || CurrentPage >= PageCount()) return -1;
  std::vector<tgLayer>& layers = Pages[CurrentPage].Layers;
  const int32_t n = static_cast<int32_t>(layers.size());
  // An element on a later layer could not be saved: the drawing file numbers layers in 16 bits.
  if (n >= kZu8MaxLayers) return -1;
  tgLayer layer;
  layer.Name = name.empty() ? "Layer" + std::to_string(n) : platform::CutBytes(name, size_t(kZu8MaxNameBytes));
  layer.Visible = 1;
  layers.push_back(std::move(layer));
  Modified = 1;
  return n;
}

bool TDocument::DeleteLayer(int32_t n) {
  const int32_t count = LayerCount();
  if (n < 0 || n >= count) {
    ShowNumberError(*this, n, kBadLayerNumber);
    return false;
  }
  if (count < 2) return false;

  const int32_t c = CurrentPage;
  std::vector<tgLayer>& layers = Pages[c].Layers;
  // Names and visibility move down into the gap; the reserved words stay with the positions.
  for (int32_t k = n; k + 1 < count; ++k) {
    layers[k].Name = std::move(layers[k + 1].Name);
    layers[k].Visible = layers[k + 1].Visible;
  }
  layers.pop_back();

  for (int32_t i = 0; i < ElementCount; ++i) {
    tgDrawBase& e = Elements[i];
    if (e.Page != c) continue;
    if (e.Layer == n)
      e.Deleted = 1;
    else if (e.Layer > n)
      --e.Layer;
  }

  if (CurrentLayer == n)
    CurrentLayer = n == count - 1 ? count - 2 : n;
  else if (CurrentLayer > n)
    --CurrentLayer;
  CurrentLayer = std::clamp<int32_t>(CurrentLayer, 0, count - 2);
  layers[CurrentLayer].Visible = 1;
  PurgeOutOfRangeElements();
  Modified = 1;
  return true;
}

void TDocument::DeleteEmptyLayers() {
  if (LayerCount() < 2) return;
  bool deleted = false;
  int32_t i = 1;  // layer 0 stays, empty or not
  while (i < LayerCount()) {
    CurrentLayer = i;
    if (CountLayerElements() == 0 && DeleteLayer(i))
      deleted = true;  // the next layer has moved into place i
    else
      ++i;
  }
  if (!deleted) {
    TReportMessage beep;
    beep.BeepOnly = true;
    Report(beep);
  }
  CurrentLayer = 0;
  // The layers behind the deleted ones were renumbered: undo records would put their
  // elements back onto the wrong layers.
  if (deleted) ResetUndo();
  ReportLayersTouched();
}

void TDocument::MoveLayer(int32_t from, int32_t to) {
  if (!MoveArgumentsValid(*this, from, to, LayerCount())) return;

  const int32_t c = CurrentPage;
  std::vector<tgLayer>& layers = Pages[c].Layers;
  std::string kept = std::move(layers[from].Name);
  if (from < to) {
    for (int32_t k = from; k < to; ++k) {
      layers[k].Name = std::move(layers[k + 1].Name);
      layers[k].Visible = layers[k + 1].Visible;
    }
  } else {
    for (int32_t k = from; k > to; --k) {
      layers[k].Name = std::move(layers[k - 1].Name);
      layers[k].Visible = layers[k - 1].Visible;
    }
  }
  layers[to].Name = std::move(kept);
  layers[to].Visible = 1;

  for (int32_t i = 0; i < ElementCount; ++i) {
    tgDrawBase& e = Elements[i];
    e.Mark = e.Page == c && e.Layer == from ? 1 : 0;
    if (e.Deleted) continue;  // deleted elements keep their old layer
    if (e.Mark)
      e.Layer = static_cast<int16_t>(to);
    else if (e.Page != c)
      continue;
    else if (from < to && e.Layer > from && e.Layer <= to)
      --e.Layer;
    else if (to < from && e.Layer >= to && e.Layer < from)
      ++e.Layer;
  }

  CurrentLayer = to;
  PurgeOutOfRangeElements();
  Modified = 1;
}

void TDocument::CopyLayer() {
  if (CurrentLayer < 0 || CurrentLayer >= LayerCount()) return;
  const int32_t l = CurrentLayer;
  const int32_t copy = AddLayer(Pages[CurrentPage].Layers[l].Name + "1");
  if (copy < 0) return;  // the page holds no more layers
  CurrentLayer = copy;

  const int32_t end = ElementCount;
  for (int32_t i = 0; i < end; ++i) {
    const tgDrawBase& e = Elements[i];
    if (e.Deleted || e.Page != CurrentPage || e.Layer != l) continue;
    if (!CopyElementTo(*this, i, CurrentPage, CurrentLayer)) break;
  }
  PurgeOutOfRangeElements();
  Modified = 1;
}

// ------------------------------------------------------------------ consistency

int TDocument::OutOfRangeFinding(const tgDrawBase& e) const {
  // Negative numbers (a damaged file) are as far out of range as numbers past the end.
  if (e.Page < 0 || e.Page >= PageCount()) return kOutOfRangePage;
  if (e.Layer < 0 || e.Layer >= static_cast<int32_t>(Pages[e.Page].Layers.size())) return kOutOfRangeLayer;
  return kInRange;
}

void TDocument::ShowOutOfRangeWarning(int finding) {
  TReportMessage m;
  if (OutOfRangeMessage(finding, m) && DefaultMessages()) DefaultMessages()(m);
}

void TDocument::ReportOutOfRange(int finding) const {
  TReportMessage m;
  if (OutOfRangeMessage(finding, m)) Report(m);
}

void TDocument::PurgeOutOfRangeElements() {
  int finding = kInRange;
  for (int32_t i = 0; i < ElementCount; ++i) {
    tgDrawBase& e = Elements[i];
    if (e.Deleted) continue;
    if (const int f = OutOfRangeFinding(e); f != kInRange) {
      e.Deleted = 1;
      finding = f;
    }
  }
  // One warning at most, for the last finding.
  ReportOutOfRange(finding);
}
