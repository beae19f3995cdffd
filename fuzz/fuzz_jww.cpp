// Any byte sequence as a JWW file: the reader must neither crash nor read past the end (files
// cut anywhere, counts of 0xFFFFFFFF, unknown class names, tags of every kind), and what the
// loader adds must obey the store's invariants and turn into JSON.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/JwwLoad.h"
#include "exchange/PanelJson.h"
#include "exchange/PanelStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TPanelStore store;
  store.SetCapacityLimit(200000);
  const TReadResult read = LoadJwwBytes(bytes, store);
  // A failed read adds nothing.
  if (!read.Ok && !store.Full() && store.GetEntityCount() != 0) __builtin_trap();
  for (int32_t i = 0; i < store.GetEntityCount(); ++i) {
    const TDrawBase& e = store.Entity(i);
    if (e.Kind > 19) __builtin_trap();
    if (e.LayerIndex < 0 || e.LayerIndex >= static_cast<int32_t>(store.GetLayerList().size())) __builtin_trap();
    for (int32_t v : e.V)
      if (v < 0 || v >= store.VertexCount()) __builtin_trap();
    for (double d : e.D)
      if (!std::isfinite(d)) __builtin_trap();
  }
  PanelStoreToJson(store, "");
  return 0;
}
