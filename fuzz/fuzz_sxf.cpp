// Any byte sequence as an SXF feature-comment file: the reader must neither crash nor hang
// (fields missing or unconvertible, unbalanced quotes and parentheses, double-byte characters
// cut at the end of a line), and what it adds must obey the store's invariants and turn into
// JSON.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/CADPanel.h"
#include "exchange/PanelJson.h"
#include "exchange/SxfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TCADPanel panel;
  panel.SetCapacityLimit(200000);
  LoadSxfBytes(bytes, panel);
  if (panel.DimScale() != 1.0) __builtin_trap();
  for (int32_t i = 0; i < panel.GetEntityCount(); ++i) {
    const TDrawBase& e = panel.Entity(i);
    if (e.Kind > 19) __builtin_trap();
    if (e.LayerIndex < 0 || e.LayerIndex >= static_cast<int32_t>(panel.GetLayerList().size())) __builtin_trap();
    for (int32_t v : e.V)
      if (v < 0 || v >= panel.VertexCount()) __builtin_trap();
    for (double d : e.D)
      if (!std::isfinite(d)) __builtin_trap();
  }
  PanelStoreToJson(panel, "");
  return 0;
}
