// The element store of a document: slots for elements, the string pool, the pens of new
// elements and the per-layer count.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <stdexcept>

#include "document/Document.h"
#include "document/DocumentTexts.h"
#include "document/ZU8.h"
#include "platform/Cp932.h"
#include "platform/FreshMemory.h"
#include "base/Config.h"
#include "base/MessageTable.h"

namespace {

// Grows a store whose length is its capacity by one step. False when memory runs out or
// the 32-bit index range (or the store's limit) would be exceeded; the store is unchanged.
template <typename V>
bool GrowStore(V& store, int32_t limit) {
  const size_t now = store.size();
  const size_t wanted = now + static_cast<size_t>(TDocument::kStoreGrowth);
  if (limit < 0 || wanted > static_cast<size_t>(limit)) return false;
  try {
    store.resize(wanted);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// "L%7d": the letter and the count right-aligned in seven places.
std::string ElementCountText(int32_t n) {
  char digits[16];
  auto r = std::to_chars(digits, digits + sizeof digits, n);
  std::string s(digits, r.ptr);
  std::string out = "L";
  if (s.size() < 7) out.append(7 - s.size(), ' ');
  out += s;
  return out;
}

}  // namespace

void TDocument::ShowDbMemoryError() const {
  if (MemoryErrorOnce > 0 && MemoryErrorShown) return;
  MemoryErrorShown = true;
  TReportMessage m;
  m.TextId = kMsgDbMemory;
  m.Text = LookupMessage(kMsgDbMemory);
  m.Plain = true;
  Report(m);
}

int32_t TDocument::AllocElement() {
  if (ElementCount < 0) ElementCount = 0;
  if (static_cast<size_t>(ElementCount) >= Elements.size() && !GrowStore(Elements, StoreLimit)) {
    ShowDbMemoryError();
    return -1;
  }
  const int32_t index = ElementCount++;
  // Slots are never reused, but a slot may hold leftovers of a reader that stopped half-way:
  // a new element starts from zero.
  std::memset(&Elements[index], 0, sizeof(tgDrawBase));
  Index.Touch(index);
  ShowElementCount();
  return index;
}

bool TDocument::ReserveStore(size_t elements, size_t strings, size_t curves, size_t hatches,
                             platform::FillAhead* ahead, size_t curvePoints) {
  if (ElementCount < 0) ElementCount = 0;
  if (StringCount < 0) StringCount = 0;
  // Only the capacity is taken: the slots come into being as the elements are put in, each
  // written once. The limit of the store is kept.
  auto room = [this](auto& store, size_t used, size_t more, platform::FillAhead* filler) {
    const size_t limit = StoreLimit < 0 ? 0 : size_t(StoreLimit);
    const size_t wanted = std::min(used + more, limit);
    if (wanted > store.size() && wanted > store.capacity()) {
      store.reserve(wanted);
      // The room is filled to its end by the reading that follows.
      void* const from = store.data() + store.size();
      const size_t bytes = (wanted - store.size()) * sizeof(store[0]);
      if (filler)
        filler->Start(from, bytes);
      else
        platform::PrepareToFill(from, bytes);
    }
  };
  try {
    room(Elements, size_t(ElementCount), elements, ahead);
    room(StringPool, size_t(StringCount), strings, nullptr);
    CurveBlocks.reserve(curves, curvePoints);
    HatchLists.reserve(HatchLists.size() + hatches);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

int32_t TDocument::AppendElement(const tgDrawBase& e) {
  if (ElementCount < 0) ElementCount = 0;
  const size_t at = size_t(ElementCount);
  if (at < Elements.size()) {
    Elements[at] = e;
  } else if (at == Elements.size() && at < Elements.capacity() && at < size_t(std::max(StoreLimit, 0))) {
    Elements.push_back(e);
  } else {
    if (!GrowStore(Elements, StoreLimit)) {
      ShowDbMemoryError();
      return -1;
    }
    Elements[at] = e;
  }
  const int32_t index = ElementCount++;
  Index.Touch(index);
  return index;
}

int32_t TDocument::AppendString(std::string_view s) {
  if (s.empty()) return -1;
  if (StringCount < 0) StringCount = 0;
  const size_t at = size_t(StringCount);
  if (at < StringPool.size()) {
    StringPool[at].assign(s.data(), s.size());
  } else if (at == StringPool.size() && at < StringPool.capacity() && at < size_t(std::max(StoreLimit, 0))) {
    StringPool.emplace_back(s);
  } else {
    // Copy first: the text may itself live in the pool that is about to move.
    std::string copy(s);
    if (!GrowStore(StringPool, StoreLimit)) {
      ShowDbMemoryError();
      return -1;
    }
    StringPool[at] = std::move(copy);
  }
  return StringCount++;
}

void TDocument::ShowElementCount() const {
  TReportMessage m;
  m.Text = ElementCountText(ElementCount);
  m.Level = TReportMessage::kInformation;
  m.StatusPanel = 9;
  Report(m);
}

void TDocument::SayTextCut(std::string_view text) const {
  if (MemoryErrorOnce > 0 && TextCutShown) return;
  TextCutShown = true;
  // The element is named by the start of its text, which is what the user typed or the file
  // held, and by the length it had.
  std::string start = platform::CutBytes(text, 40);
  if (start.size() < text.size()) start += "...";
  TReportMessage m;
  m.TextId = kMsgTextCut;
  m.Text = LookupMessage(kMsgTextCut) + "\n\x81\x75" + start + "\x81\x76 (" + std::to_string(text.size()) + " bytes)";
  m.Level = TReportMessage::kWarning;
  Report(m);
}

int32_t TDocument::AddString(const std::string& s) {
  if (s.empty()) return -1;
  // A drawing file keeps no longer text: it is cut here, where it comes in, and said so, not
  // later and silently when the drawing is saved.
  if (s.size() > size_t(kZu8MaxStringBytes)) {
    SayTextCut(s);
    return AddString(platform::CutBytes(s, size_t(kZu8MaxStringBytes)));
  }
  if (StringCount < 0) StringCount = 0;
  if (static_cast<size_t>(StringCount) >= StringPool.size()) {
    // Copy first: the text may itself live in the pool that is about to move.
    std::string copy = s;
    if (!GrowStore(StringPool, StoreLimit)) {
      ShowDbMemoryError();
      return -1;
    }
    StringPool[StringCount] = std::move(copy);
  } else {
    StringPool[StringCount] = s;
  }
  return StringCount++;
}

std::string TDocument::ElementString(int32_t index) const {
  if (index < 0 || index >= StringCount || static_cast<size_t>(index) >= StringPool.size()) return {};
  return StringPool[index];
}

std::string TDocument::ElementStringUpper(int32_t index) {
  if (index < 0 || index >= StringCount || static_cast<size_t>(index) >= StringPool.size()) return {};
  StringPool[index] = platform::UpperCase(StringPool[index]);
  return StringPool[index];
}

namespace {
int32_t PenOrAuto(int32_t current, int32_t autoPen) { return current < 0 ? autoPen : current; }
}  // namespace

int32_t TDocument::GetLinePen() const { return PenOrAuto(CurrentInputs().CurrentColor, ConfigDlg().AutoPenLine); }
int32_t TDocument::GetDimPen() const { return PenOrAuto(CurrentInputs().CurrentColor, ConfigDlg().AutoPenDim); }
int32_t TDocument::GetTextPen() const { return PenOrAuto(CurrentInputs().CurrentColor, ConfigDlg().AutoPenText); }
int32_t TDocument::GetMarkPen() const { return PenOrAuto(CurrentInputs().CurrentColor, ConfigDlg().AutoPenMark); }

int32_t TDocument::CountLayerElements() const {
  int32_t n = 0;
  const int32_t count = std::min<int64_t>(ElementCount, static_cast<int64_t>(Elements.size()));
  for (int32_t i = 0; i < count; ++i) {
    const tgDrawBase& e = Elements[i];
    if (!e.Deleted && e.Page == CurrentPage && e.Layer == CurrentLayer) ++n;
  }
  return n;
}

void TDocument::ClearStores() {
  Index.Clear();
  Elements.clear();
  ElementCount = 0;
  Pages.clear();
  CurveBlocks.clear();
  HatchLists.clear();
  StringPool.clear();
  StringCount = 0;
}

void TDocument::ResetDocument() {
  ClearStores();
  GroupCount = 0;
  CurrentPage = 0;
  CurrentLayer = 0;
  AddPage("");
  ResetUndo();
  Modified = 0;
}
