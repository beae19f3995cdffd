#pragma once
// An edit is one operation on a document: it opens one undo step, keeps the spatial index
// true and collects what changed (elements added, changed and deleted; pages and layers
// touched). Whoever shows the document repaints from that list when the edit is committed.
// Nobody else records undo or touches the index.
//
//   TEdit e(doc);                       // one undo step
//   e.Added(doc.AddLine(pen, line));    // an element an adder made
//   e.Changing(i); doc.Elements[i]...;  // the state before a change, then the change
//   e.Delete(j);                        // deleted (the flag set and recorded)
//   e.Commit();                         // closes the step when anything was recorded
//
// A step is undone as one: records of one element kind of change (added, deleted, changed)
// under the single codes when the edit holds one record, under the "many" codes when it was
// opened with TEdit::kMany.
#include <cstdint>
#include <vector>

#include "document/Records.h"

class TDocument;

// What one edit changed, in the order it happened.
struct TChangeList {
  std::vector<int32_t> Added;
  std::vector<int32_t> Changed;
  std::vector<int32_t> Deleted;
  bool PagesTouched = false;   // pages added, deleted, moved or their settings changed
  bool LayersTouched = false;  // layers added, deleted, moved or shown/hidden
  // Undo or redo made the change (and drew it as it went): the running command starts over,
  // as the elements it may hold changed under it.
  bool UndoRedo = false;
  bool Empty() const {
    return Added.empty() && Changed.empty() && Deleted.empty() && !PagesTouched && !LayersTouched && !UndoRedo;
  }
};

class TEdit {
 public:
  enum TKind { kSingle, kMany };
  explicit TEdit(TDocument& doc, TKind kind = kSingle);
  // Commits when Commit was not called (a command that returns early keeps what it did).
  ~TEdit();
  TEdit(const TEdit&) = delete;
  TEdit& operator=(const TEdit&) = delete;

  // An element an adder just made (an index of -1, the adder's refusal, records nothing).
  bool Added(int32_t index);
  // The element's state before it changes: call before changing it.
  bool Changing(int32_t index);
  // The element changed already; `before` is its state before the change.
  bool Changed(int32_t index, const tgDrawBase& before);
  // Sets the element's Deleted flag and records it.
  bool Delete(int32_t index);
  // An element whose Deleted flag the caller set already.
  bool Deleted(int32_t index);
  // Pages or layers changed structure (no undo: the page operations reset the logs).
  void TouchPages() { changes_.PagesTouched = true; }
  void TouchLayers() { changes_.LayersTouched = true; }

  // Closes the undo step when anything was recorded and tells the document's change listener.
  // True when anything was recorded. Later calls do nothing.
  bool Commit();
  // Drops the edit without closing a step (records made stay in the open step, as the
  // program always did for a command that gave up half way).
  void Abandon() { done_ = true; }

  bool AnyRecorded() const { return recorded_; }
  const TChangeList& Changes() const { return changes_; }
  TDocument& Document() const { return doc_; }

 private:
  bool Record(uint8_t singleOp, uint8_t manyOp, int32_t index, const tgDrawBase* image);
  TDocument& doc_;
  TKind kind_;
  bool recorded_ = false;
  bool done_ = false;
  TChangeList changes_;
};
