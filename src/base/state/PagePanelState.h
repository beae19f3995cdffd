#pragma once
// The controls of the page tab that the document window fills (its page and layer grids and
// the page information panel), each under its control's name. The document window writes
// them when its pages change; the shell's page panel reads and edits them and its widgets show
// them. Texts are CP932.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TPagePanelState {
  // A grid of two columns: the row's index ("%6d", the lamp drawn over it) and the name.
  struct TGridValues {
    std::vector<std::array<std::string, 2>> Cells;
    int32_t Row = 0;     // the selected row
    int32_t Cursor = 0;  // 13 while the page-settings copy is armed (page grid), else 0
  };
  TGridValues PageGrid;
  TGridValues LayerGrid;

  struct TRadioValues {
    int32_t ItemIndex = 0;
  };
  struct TEditValues {
    std::string Text;
  };
  struct TEnabledValues {
    bool Enabled = false;
  };
  // The current page's settings as the panel shows them: paper A0..A4, landscape 0 or
  // portrait 1, the title-frame file, the frame origin and the two scales as typed.
  TRadioValues PaperSizeRadio{4};
  TRadioValues PaperDirctionRadio{1};
  TEditValues WakuNameCombo;
  TEditValues WakuX;
  TEditValues WakuY;
  TEditValues DrawScaleCombo;
  TEditValues DimScaleCombo;
  // Enabled while the panel holds a change not yet written into the page.
  TEnabledValues PageUpdatingButton{false};
};
