// The main window's page tab as the document window fills it: one grid row per page (per
// layer of the current page) and the current page's settings in the information panel. The
// shell's page panel shows these values and draws the lamps over column 0.
#include <cstdio>
#include <exception>
#include <string>

#include "base/MainFormState.h"
#include "docwindow/MDIChild.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace {

// "%6d": the row's index right-aligned in six places.
std::string RowNumber(int32_t i) {
  std::string s = std::to_string(i);
  if (s.size() < 6) s.insert(0, 6 - s.size(), ' ');
  return s;
}

void ShowGridError(const TMainFormState& f, const char* utf8) {
  platform::MessageBox(platform::Utf8ToCp932(utf8), f.AppTitle, platform::MsgButtons::Ok,
                       platform::MsgIcon::Error);
}

}  // namespace

void TMDIChild::RefreshPageGrid() {
  TMainFormState& f = Form();
  try {
    TPagePanelState::TGridValues& g = f.PageGrid;
    g.Cells.clear();
    for (int32_t i = 0; i < PageCount(); ++i) g.Cells.push_back({RowNumber(i), Pages[size_t(i)].Name});
    if (g.Cells.empty()) g.Cells.push_back({});  // the grid keeps one row
    g.Row = CurrentPage;
    f.NotifyControl("PageGrid");
    ShowPageProperties();
  } catch (const std::exception&) {
    ShowGridError(f, "ページグリッド表示でエラーが発生しました。");
  }
}

void TMDIChild::RefreshLayerGrid() {
  TMainFormState& f = Form();
  try {
    TPagePanelState::TGridValues& g = f.LayerGrid;
    g.Cells.clear();
    if (CurrentPage >= 0 && CurrentPage < PageCount()) {
      const std::vector<tgLayer>& layers = Pages[size_t(CurrentPage)].Layers;
      for (size_t i = 0; i < layers.size(); ++i) g.Cells.push_back({RowNumber(int32_t(i)), layers[i].Name});
    }
    if (g.Cells.empty()) g.Cells.push_back({});
    g.Row = CurrentLayer;
    f.NotifyControl("LayerGrid");
  } catch (const std::exception&) {
    ShowGridError(f, "レイヤグリッド表示でエラーが発生しました。");
  }
}

void TMDIChild::ShowPageProperties() {
  if (CurrentPage < 0 || CurrentPage >= PageCount()) return;
  TMainFormState& f = Form();
  const tgPage& p = Pages[size_t(CurrentPage)];
  f.PaperSizeRadio.ItemIndex = p.Paper;
  f.PaperDirctionRadio.ItemIndex = p.Direction;
  f.WakuNameCombo.Text = p.TitleFrame;
  f.WakuX.Text = platform::FormatReal(p.OriginX);
  f.WakuY.Text = platform::FormatReal(p.OriginY);
  f.DrawScaleCombo.Text = platform::FormatReal(p.DrawScale);
  f.DimScaleCombo.Text = platform::FormatReal(p.DimScale);
  // The panel now shows the page as it is: nothing waits to be written.
  f.PageUpdatingButton.Enabled = false;
  f.NotifyControl("PageInfoPanel");
}
