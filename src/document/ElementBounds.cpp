// The boxes the spatial index keeps for the kinds whose box follows from their geometry alone.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "document/Document.h"
#include "platform/KeptPaths.h"

namespace {

// The kinds whose box ElementBounds takes from their geometry alone. For these the view's
// box function too reads nothing but the element (and its hatch list): no display list, no
// pen or page state of the window, no symbol file; so several threads may ask it at once.
bool KnownByGeometry(uint8_t kind) {
  switch (kind) {
    case kPoint:
    case kLine:
    case kCircle:
    case kArc:
    case kEllipse:
    case kHatch:
    case kPicture: return true;
    default: return false;
  }
}

}  // namespace

bool TDocument::ElementBounds(int32_t index, double box[4]) const {
  if (index < 0 || index >= ElementCount || size_t(index) >= Elements.size()) return false;
  const tgDrawBase& e = Elements[size_t(index)];
  auto set = [&](double x0, double y0, double x1, double y1) {
    box[0] = std::min(x0, x1);
    box[1] = std::min(y0, y1);
    box[2] = std::max(x0, x1);
    box[3] = std::max(y0, y1);
    return true;
  };
  switch (e.Kind) {
    case kPoint: return set(e.D(0), e.D(1), e.D(0), e.D(1));
    case kLine: return set(e.D(0), e.D(1), e.D(2), e.D(3));
    case kCircle:
    case kArc: {
      const double r = std::fabs(e.D(2));
      return set(e.D(0) - r, e.D(1) - r, e.D(0) + r, e.D(1) + r);
    }
    case kEllipse: {
      const double a = std::max(std::fabs(e.D(3)), std::fabs(e.D(4))) * 0.5;
      return set(e.D(0) - a, e.D(1) - a, e.D(0) + a, e.D(1) + a);
    }
    case kHatch: {
      const int32_t l = e.HatchList();
      if (l < 0 || size_t(l) >= HatchLists.size() || HatchLists[size_t(l)].empty()) return false;
      box[0] = box[1] = HUGE_VAL;
      box[2] = box[3] = -HUGE_VAL;
      for (const tgP2& s : HatchLists[size_t(l)]) {
        box[0] = std::min({box[0], s.x1, s.x2});
        box[1] = std::min({box[1], s.y1, s.y2});
        box[2] = std::max({box[2], s.x1, s.x2});
        box[3] = std::max({box[3], s.y1, s.y2});
      }
      return true;
    }
    case kPicture: return set(e.D(0), e.D(1), e.D(2), e.D(3));
    default: return false;  // symbols, curves, texts and annotations: the view knows their shape
  }
}

void TDocument::ElementsInBox(double x0, double y0, double x1, double y1, std::vector<int32_t>& out) {
  WithIndex([&](const TSpatialIndex::TBoxFunction& boxOf, int32_t count) {
    Index.Query(boxOf, count, x0, y0, x1, y1, out);
  });
}

void TDocument::NearestElements(double px, double py, double reach, const TSpatialIndex::TVisitFunction& visit) {
  WithIndex([&](const TSpatialIndex::TBoxFunction& boxOf, int32_t count) {
    Index.Nearest(boxOf, count, px, py, reach, visit, Elements.data(), sizeof(tgDrawBase));
  });
}

void TDocument::WithIndex(const std::function<void(const TSpatialIndex::TBoxFunction&, int32_t)>& ask) {
  const uint64_t context = BoundsContextHook ? BoundsContextHook() : 0;
  if (context != indexContext_) {
    indexContext_ = context;
    Index.TouchAll();
  }
  const int32_t count = std::min<int64_t>(ElementCount, int64_t(Elements.size()));
  // The boxes taken now are one look at the drawing: a symbol file (found or missing) is
  // looked up once for all the elements that name it, not once for each of them.
  const platform::TKeptPathsScope oneLook;
  // Every element whose box is taken is seen here: the widest width follows them, afresh
  // when the index is laid anew.
  const int64_t rebuilds = Index.Rebuilds();
  int32_t widest = 1;
  // A full rebuild of a large drawing takes the boxes of the kinds known by their geometry
  // on helper threads, through the same box function, and those of the kinds the view's box
  // function lets several threads take (BoundsHookShares); the others stay on this thread.
  // Which kinds those are is
  // asked once, by the first box taken so (a query that rebuilds nothing asks none).
  std::atomic<int32_t> sharedWidest{1};
  std::array<bool, 256> sharedKind;
  std::once_flag kindsKnown;
  const TSpatialIndex::TSharedBoxFunction shared = [this, &sharedWidest, &sharedKind, &kindsKnown](int32_t i,
                                                                                                  double b[4]) -> int {
    std::call_once(kindsKnown, [&] {
      for (int k = 0; k < 256; ++k)
        sharedKind[size_t(k)] =
            KnownByGeometry(uint8_t(k)) || (BoundsHook && BoundsHookShares && BoundsHookShares(uint8_t(k)));
    });
    const tgDrawBase& e = Elements[size_t(i)];
    if (!sharedKind[e.Kind]) return -1;
    const int32_t w = e.Width;
    for (int32_t seen = sharedWidest.load(std::memory_order_relaxed); w > seen;)
      if (sharedWidest.compare_exchange_weak(seen, w, std::memory_order_relaxed)) break;
    return IndexBounds(i, b);
  };
  Index.ShareBoxes(&shared);
  struct TUnshare {
    TSpatialIndex& index;
    ~TUnshare() { index.ShareBoxes(nullptr); }
  } unshare{Index};
  ask(
      [this, &widest](int32_t i, double b[4]) {
        widest = std::max<int32_t>(widest, Elements[size_t(i)].Width);
        return IndexBounds(i, b);
      },
      count);
  widest = std::max(widest, sharedWidest.load(std::memory_order_relaxed));
  indexWidest_ = Index.Rebuilds() != rebuilds ? widest : std::max(indexWidest_, widest);
}

int32_t TDocument::IndexedWidestWidth() {
  std::vector<int32_t> none;
  ElementsInBox(1, 1, 0, 0, none);  // an empty box: brings the index up to date, answers nothing
  return indexWidest_;
}
