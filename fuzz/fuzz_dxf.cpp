// Any byte sequence as a DXF file: the reader must neither crash nor hang (nested blocks that
// multiply, huge angles and coordinates, files cut anywhere), everything it stores must obey
// the store's invariants, and the store must turn into JSON. Expansion of blocks is bounded
// by bytes as well as by pieces, so the target runs under libFuzzer's memory limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/DxfReader.h"
#include "exchange/PanelJson.h"
#include "exchange/PanelStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TPanelStore store;
  store.SetCapacityLimit(200000);
  TDxfReadInfo info;
  info.ExpansionBudget = 200000;
  info.ExpansionBytes = int64_t(1) << 26;  // well inside the fuzzer's memory limit
  LoadDxfBytes(bytes, store, &info);
  for (int32_t i = 0; i < store.GetEntityCount(); ++i) {
    const TDrawBase& e = store.Entity(i);
    if (e.Kind > 19) __builtin_trap();
    if (e.LayerIndex < 0 || e.LayerIndex >= static_cast<int32_t>(store.GetLayerList().size())) __builtin_trap();
    if (e.Kind == TPanelKind::Hatch || e.Kind == TPanelKind::Curve) {
      if (e.List < 0 || e.List >= store.PointListCount()) __builtin_trap();
    } else {
      for (int32_t v : e.V)
        if (v < 0 || v >= store.VertexCount()) __builtin_trap();
    }
    for (double d : e.D)
      if (!std::isfinite(d)) __builtin_trap();
  }
  PanelStoreToJson(store, "");
  return 0;
}
