#pragma once
// The main window's texts by id: for every control the window names, which of its texts
// (tab caption, menu caption, action caption or hint) comes from which text id. The first
// showing sets them all once, in this order (TMainForm::ApplyLanguage).
#include <cstdint>
#include <string>
#include <vector>

enum class TTextProp : uint8_t { TabCaption, MenuCaption, ActionCaption, Hint };

struct TMainFormTextRow {
  std::string Control;  // the control's component name
  TTextProp Prop;
  int32_t Id;
};

// Every row in assignment order.
const std::vector<TMainFormTextRow>& MainFormTextRows();
