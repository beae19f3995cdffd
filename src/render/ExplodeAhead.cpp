#include "render/ExplodeAhead.h"

#include <algorithm>
#include <system_error>


#include "render/BehindPass.h"
#include "render/DocView.h"

namespace render {

namespace {

// Entries a run may hold: the rest of a run of huge symbols is left to the walk, so that the
// room kept stays small whatever the symbol files hold.
constexpr size_t kMostEntriesInRun = size_t(1) << 16;

}  // namespace

bool ExplodedKind(uint8_t kind) {
  switch (kind) {
    case kSymbol:
    case kDimLinear:
    case kDimDiameter:
    case kDimLeaderCircle:
    case kDimRadius:
    case kDimChamfer:
    case kDimAngle:
    case kDimCoordinate:
    case kDimBaseline:
    case kDimProgressive:
    case kArrowText:
    case kArrow1:
    case kArrow2:
    case kArrow3:
    case kBalloon:
    case kGeoTolerance:
    case kRoughness:
    case kFinish: return true;
    default: return false;
  }
}

TExplodeAhead::TExplodeAhead(TDocView& view, int32_t count, int pass, int32_t held, const TViewOptions& options,
                             size_t helpers)
    : view_(view),
      count_(std::max<int32_t>(count, 0)),
      pass_(pass),
      held_(held),
      options_(options),
      runLength_(std::max<int32_t>(ExplodeAheadRun, 1)),
      runs_((int64_t(count_) + runLength_ - 1) / runLength_) {
  helpers = std::min<size_t>(helpers, size_t(runs_));
  if (helpers == 0) return;
  // Two runs a helper: one being filled while the walk draws the other.
  slots_.resize(2 * helpers);
  try {
    for (size_t k = 0; k < helpers; ++k) helpers_.emplace_back([this] { Help(); });
  } catch (const std::system_error&) {
    // Fewer helpers (none: the walk explodes every run it comes to itself).
  }
}

TExplodeAhead::~TExplodeAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  slotFree_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void TExplodeAhead::Fill(TSlot& slot, int64_t run) {
  const int32_t from = int32_t(run * runLength_);
  const int32_t to = int32_t(std::min<int64_t>(count_, int64_t(from) + runLength_));
  slot.Made = false;
  slot.Used = 0;
  slot.First.assign(size_t(runLength_), 0);
  slot.Count.assign(size_t(runLength_), -1);
  thread_local TDisplayList list;
  const TDisplayListTarget into(list);
  const TDocument& doc = view_.Doc;
  for (int32_t i = from; i < to; ++i) {
    const tgDrawBase& e = doc.Elements[size_t(i)];
    if (!ExplodedKind(e.Kind) || e.Deleted || HiddenKind(e.Kind, options_.HideDimensions, options_.HideNotes)) continue;
    int32_t colour;
    if (!view_.RedrawColour(i, pass_, held_, options_, colour)) continue;
    // The pen the walk sets for the element (SetRedrawPen) before exploding it.
    TExplosionPen pen(view_.PenFor(colour, e.LineType, e.Width));
    list.Clear();
    if (e.Kind == kSymbol)
      view_.SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), view_.PooledString(e.Str1), 0);
    else
      view_.AnnotationToDisplayList(i);
    if (pen.WouldDraw) continue;
    const size_t n = size_t(list.Count());
    if (slot.Used + n > kMostEntriesInRun) break;
    if (slot.Entries.size() < slot.Used + n) slot.Entries.resize(std::max(slot.Used + n, 2 * slot.Entries.size()));
    std::copy(list.begin(), list.end(), slot.Entries.begin() + std::ptrdiff_t(slot.Used));
    slot.First[size_t(i - from)] = int32_t(slot.Used);
    slot.Count[size_t(i - from)] = int32_t(n);
    slot.Used += n;
  }
  slot.Made = true;
}

void TExplodeAhead::Help() {
  const int64_t ring = int64_t(slots_.size());
  auto nextFree = [&] { return nextRun_ < runs_ && slots_[size_t(nextRun_ % ring)].State == TState::Free; };
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A run is taken together with its slot, once the walk has given up the slot's earlier
    // run and its helper has finished it: the runs are taken in order, none overtaking another.
    slotFree_.wait(lock, [&] { return stop_ || nextRun_ >= runs_ || nextFree(); });
    if (stop_ || nextRun_ >= runs_) return;
    const int64_t run = nextRun_++;
    TSlot& slot = slots_[size_t(run % ring)];
    slot.State = TState::Filling;
    slot.Run = run;
    // One waiting helper at a time is woken, and wakes the next when there is more to take.
    if (nextFree()) slotFree_.notify_one();
    lock.unlock();
    try {
      Fill(slot, run);
    } catch (const std::bad_alloc&) {
      // Not Made: the walk explodes the run's elements itself.
    }
    lock.lock();
    if (run < released_) {
      // Given up while it was made: free for the run a waiting helper may want it for.
      slot.State = TState::Free;
      if (nextFree()) slotFree_.notify_one();
    } else {
      slot.State = TState::Ready;
      if (run == awaited_) runReady_.notify_one();
    }
  }
}

bool TExplodeAhead::Take(int32_t i, const tgDrawBuf*& begin, const tgDrawBuf*& end) {
  if (i < 0 || i >= count_) return false;
  const int64_t run = i / runLength_;
  if (run != currentRun_) {
    current_ = nullptr;
    currentRun_ = run;
    std::unique_lock<std::mutex> lock(mutex_);
    // The runs before this one are given up.
    released_ = std::max(released_, run);
    bool freed = false;
    for (TSlot& s : slots_)
      if (s.State == TState::Ready && s.Run < released_) s.State = TState::Free, freed = true;
    if (nextRun_ <= run || slots_.empty()) {
      // No helper has taken it (nor the runs skipped before it): the walk makes it now.
      nextRun_ = std::max(nextRun_, run + 1);
      lock.unlock();
      slotFree_.notify_one();
      try {
        own_.Run = run;
        Fill(own_, run);
      } catch (const std::bad_alloc&) {
        // Not Made: the walk explodes the run's elements itself.
      }
      current_ = &own_;
    } else {
      if (freed) slotFree_.notify_one();
      TSlot& slot = slots_[size_t(run % int64_t(slots_.size()))];
      awaited_ = run;
      runReady_.wait(lock, [&] { return slot.Run == run && slot.State == TState::Ready; });
      awaited_ = -1;
      current_ = &slot;
    }
  }
  if (!current_ || !current_->Made) return false;
  const size_t k = size_t(i - run * runLength_);
  const int32_t n = current_->Count[k];
  if (n < 0) return false;
  begin = current_->Entries.data() + current_->First[k];
  end = begin + n;
  return true;
}

}  // namespace render
