#pragma once
// The operands of one expression while a compiled form works it out: their values made in
// place, which of them the run owns, and the operators between them with their levels.
#include <cstddef>
#include <cstdint>
#include <new>

#include "script/engine/Engine.h"
#include "script/engine/Operators.h"

namespace script {

// Kinds whose copy is the value bytes, the text and the links: no owned element lists.
inline bool PlainKind(uint16_t k) {
  return k != CSV_Array && k != CSV_Record && k != CSV_Variant && k != CSV_Property &&
         k != CSV_ExternalObjectProperty;
}

// A value of a plain kind copied as calc copies it: its type, number, text and links.
inline void CopyPlain(TIfVariant* slot, const TIfVariant* lv) {
  slot->VType = lv->VType;
  slot->V = lv->V;
  slot->Str = lv->Str;
  slot->Link = lv->Link;
  slot->Link2 = lv->Link2;
  slot->Link3 = lv->Link3;
  slot->PropFlags = lv->PropFlags;
}

class TOperandRun {
 public:
  static constexpr size_t kMax = 16;

  explicit TOperandRun(TIfPasScript& script) : script_(script) {}
  TOperandRun(const TOperandRun&) = delete;
  TOperandRun& operator=(const TOperandRun&) = delete;
  ~TOperandRun() { Cleanup(); }

  // A new empty value for the next operand to be read into.
  TIfVariant* NewSlot() {
    slots_[made_] = new (storage_[made_]) TIfVariant();
    return slots_[made_++];
  }
  void Push(TIfVariant* v, bool own) {
    vals_[count_] = v;
    owned_[count_] = own;
    ++count_;
  }
  // The operator between operand i and the next one.
  void SetOperator(size_t i, TPerformType op, uint8_t level) {
    ops_[i] = op;
    levels_[i] = level;
  }
  size_t Count() const { return count_; }
  TIfVariant* Result() const { return vals_[0]; }

  // The operators as calc applies them: level by level, left to right. `apply(l, r, op)`
  // performs one into l; false (the run stops) when it fails or an error was recorded.
  template <class Apply>
  bool Reduce(Apply apply) {
    for (int level = 1; level <= 3; ++level) {
      for (size_t i = 0; i + 1 < count_;) {
        if (levels_[i] != level) {
          ++i;
          continue;
        }
        if (!apply(vals_[i], vals_[i + 1], ops_[i])) return false;
        if (owned_[i + 1]) DestroyCajVariant(vals_[i + 1]);
        for (size_t j = i + 1; j + 1 < count_; ++j) {
          vals_[j] = vals_[j + 1];
          owned_[j] = owned_[j + 1];
        }
        for (size_t j = i; j + 2 < count_; ++j) {
          ops_[j] = ops_[j + 1];
          levels_[j] = levels_[j + 1];
        }
        --count_;
      }
    }
    return true;
  }

  // Frees what the run owns and leaves the in-place values as a plain value leaves them.
  void Cleanup() {
    for (size_t i = 0; i < count_; ++i)
      if (owned_[i]) DestroyCajVariant(vals_[i]);
    for (size_t i = 0; i < made_; ++i) {
      TIfVariant* s = slots_[i];
      if (s->VType && !PlainKind(s->VType->Kind)) ChangeType(s, script_.AnonType(CSV_SInt32));
      s->~TIfVariant();
    }
    count_ = 0;
    made_ = 0;
  }

 private:
  TIfPasScript& script_;
  alignas(TIfVariant) unsigned char storage_[kMax][sizeof(TIfVariant)];
  TIfVariant* slots_[kMax];
  TIfVariant* vals_[kMax];
  bool owned_[kMax];
  TPerformType ops_[kMax];
  uint8_t levels_[kMax];
  size_t made_ = 0;   // slots constructed
  size_t count_ = 0;  // entries in vals_
};

}  // namespace script
