#pragma once
// Symbols and annotations exploded ahead of a full redraw. The redraw walks the elements on
// one thread; exploding a symbol or a dimension into display-list entries is most of what it
// does for them, and depends only on the element, the view's dimension metrics and the pen
// the element is drawn with. Helper threads explode the elements of a pass run by run, ahead
// of the walk, each into a list of its own; the walk then draws the entries as they were made.
// The entries are those the walk would have made itself, with the same pens, so the picture is
// the same; an element a helper could not explode (a symbol file that is no symbol file draws
// its path at once) is exploded by the walk as before.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "render/DisplayList.h"
#include "render/ViewOptions.h"

class TDocView;

namespace render {

// Off, the full redraw explodes every element itself (the tests compare the two).
inline bool ExplodeAhead = true;
// A drawing of fewer elements is exploded by the walk alone: below it threads do not pay
// (tests make it small).
inline int32_t ExplodeAheadMinElements = 20000;
// Elements to a run (tests make the runs small).
inline int32_t ExplodeAheadRun = 4096;

// Whether the full redraw explodes an element of this kind into the display list to draw it.
bool ExplodedKind(uint8_t kind);

class TExplodeAhead {
 public:
  // Explodes, on up to `helpers` helper threads, the elements of [0, count) that pass `pass`
  // of the full redraw draws (RedrawColour with `held` and `options`). The view, its document
  // and the settings must not change while this lives, but for the elements' Drawn flags.
  TExplodeAhead(TDocView& view, int32_t count, int pass, int32_t held, const TViewOptions& options, size_t helpers);
  ~TExplodeAhead();
  TExplodeAhead(const TExplodeAhead&) = delete;
  TExplodeAhead& operator=(const TExplodeAhead&) = delete;

  // The entries of element i, when they were made ahead: true with [begin, end). Indices are
  // asked in rising order; the entries of earlier runs are given up (their room reused).
  bool Take(int32_t i, const tgDrawBuf*& begin, const tgDrawBuf*& end);

 private:
  enum class TState { Free, Filling, Ready };
  struct TSlot {
    int64_t Run = -1;
    TState State = TState::Free;
    std::vector<tgDrawBuf> Entries;
    size_t Used = 0;
    bool Made = false;                  // filled to its end (or where its room ran out)
    std::vector<int32_t> First, Count;  // of each element of the run; Count -1: not made
  };
  void Fill(TSlot& slot, int64_t run);
  void Help();

  TDocView& view_;
  const int32_t count_;
  const int pass_;
  const int32_t held_;
  const TViewOptions options_;
  const int32_t runLength_;
  const int64_t runs_;
  std::vector<TSlot> slots_;
  TSlot own_;                       // a run the walk came to before any helper took it
  const TSlot* current_ = nullptr;  // the run the walk is in
  int64_t currentRun_ = -1;
  std::mutex mutex_;
  std::condition_variable slotFree_;  // the helpers wait for the slot of the next run
  std::condition_variable runReady_;  // the walk waits for run awaited_
  int64_t awaited_ = -1;
  int64_t nextRun_ = 0;   // the first run no thread has taken
  int64_t released_ = 0;  // runs before it are given up by the walk
  bool stop_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace render
