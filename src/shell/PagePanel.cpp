// The page tab's handlers. Pages and layers are positions, so every structural change
// renumbers elements (document/Pages.cpp) and cannot be undone: the handlers here end by
// refreshing the grids, redrawing, emptying the undo history and restarting the command.
#include "shell/PagePanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "base/Config.h"
#include "base/EditorControl.h"
#include "base/MessageTable.h"
#include "commands/edit/SelectionCommands.h"
#include "docwindow/ClipboardCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "shell/MainForm.h"

namespace {

// Names pasted from the clipboard keep at most this many bytes.
constexpr size_t kMaxPastedName = 254;

platform::MsgResult Question(int32_t id) {
  return platform::MessageBox(LookupMessage(id), TheMainForm().AppTitle, platform::MsgButtons::OkCancel,
                              platform::MsgIcon::Question);
}

void ErrorBox(int32_t id) {
  platform::MessageBox(LookupMessage(id), TheMainForm().AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

bool ValidPage(const TMDIChild* W, int32_t p) { return p >= 0 && p < W->PageCount(); }

}  // namespace

// ------------------------------------------------------------------ the dimension scale

std::optional<std::string> CalcDimScaleText(const std::string& drawScale) {
  double s = 0.0;
  if (!platform::ParseReal(drawScale, s) || s < 0.00001 || s > 10000.0) return std::nullopt;
  // The reciprocal cut to five decimals, as the scale lists hold their values.
  const double d = std::trunc(1.0 / s * 100000.0) * 0.00001;
  std::string text = platform::FormatFixed(d, 5);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A reciprocal such as 3.00003 (of 0.33333) means the whole number.
  if (const size_t at = text.find(".0000"); at != std::string::npos) text.erase(at, 6);
  return text;
}

// ------------------------------------------------------------------ common

TPagePanel::TPagePanel(TMainForm& form) : f_(form) {}

void TPagePanel::Reset() {
  PageNextShowCheck = {};
  LayerNextShowCheck = {};
  AutoScalePage = {0, 0, true};
  MovieButton = {1, 0, false};
  MovieLoopItem = false;
  DragSourceRow = -1;
  PlaybackStartLayer = 0;
  play_ = {};
  f_.LayerPlaying = false;
  f_.PageGrid = {};
  f_.LayerGrid = {};
  f_.PaperSizeRadio.ItemIndex = 4;
  f_.PaperDirctionRadio.ItemIndex = 1;
  f_.WakuNameCombo.Text.clear();
  f_.WakuX.Text.clear();
  f_.WakuY.Text.clear();
  f_.DrawScaleCombo.Text.clear();
  f_.DimScaleCombo.Text.clear();
  f_.PageUpdatingButton.Enabled = false;
}

TMDIChild* TPagePanel::Doc() const { return f_.ActiveChild; }

void TPagePanel::Notify(const char* name) { f_.NotifyControl(name); }

// The playback works on the current page's layers by index: a change of the pages or layers
// while it runs would leave it pointing at others, so such changes wait until it ends.
bool TPagePanel::RefuseWhilePlaying() {
  if (!f_.LayerPlaying && !Playing()) return false;
  platform::Beep();
  return true;
}

bool TPagePanel::Ask(int32_t promptId, std::string& value) {
  const std::string prompt = LookupMessage(promptId);
  if (AskText) return AskText(prompt, value);
  std::optional<std::string> answer = platform::Ui().InputBox(f_.AppTitle, prompt, value);
  if (!answer) return false;
  value = *answer;
  return true;
}

bool TPagePanel::CamIdle() const { return !(TMDIChild::CamRunActiveHook && TMDIChild::CamRunActiveHook()); }

void TPagePanel::PageEnding(TMDIChild* W) {
  W->RefreshPageGrid();
  W->RefreshLayerGrid();
  W->FitViewToPaper();
  W->RedrawAll(false);
  W->ResetUndo();
  // A selection set belongs to the page it was made on.
  ClearTraps(W);
  W->Modified = 1;
  CommandDispatcher(W, kEvStart);
}

void TPagePanel::LayerEnding(TMDIChild* W) {
  W->RefreshLayerGrid();
  W->RedrawAll(false);
  W->ResetUndo();
  W->Modified = 1;
  CommandDispatcher(W, kEvStart);
}

void TPagePanel::GridClickEnding(TMDIChild* W) {
  if (CamIdle()) CommandDispatcher(W, kEvStart);
  W->RedrawAll(false);
  Notify("FocusDocument");
}

// ------------------------------------------------------------------ page information panel

void TPagePanel::PaperSizeRadioChanging() {
  f_.PageUpdatingButton.Enabled = true;
  Notify("PageUpdatingButton");
}

void TPagePanel::WakuNameComboChange() {
  f_.PageUpdatingButton.Enabled = true;
  Notify("PageUpdatingButton");
}

void TPagePanel::CalcDimScaleButtonClick() {
  const std::optional<std::string> text = CalcDimScaleText(f_.DrawScaleCombo.Text);
  if (!text) {
    platform::Beep();
    platform::MessageBox(LookupMessage(kTxtDrawScaleOutOfRange), f_.AppTitle, platform::MsgButtons::Ok,
                         platform::MsgIcon::Information);
    return;
  }
  // Only the panel changes; the page takes it with PageUpdatingButton.
  f_.DimScaleCombo.Text = *text;
  f_.PageUpdatingButton.Enabled = true;
  Notify("PageInfoPanel");
}

void TPagePanel::PageUpdatingButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    f_.PageUpdatingButton.Enabled = false;
    Notify("PageUpdatingButton");
    return;
  }
  if (!ValidPage(W, W->CurrentPage)) return;
  // Every value is checked before any is written, so a typing error leaves the page as it
  // was and the panel as typed, for correction.
  const int32_t paper = f_.PaperSizeRadio.ItemIndex;
  const int32_t direction = f_.PaperDirctionRadio.ItemIndex;
  double x = 0, y = 0, drawScale = 0, dimScale = 0;
  const bool valid = paper >= 0 && paper <= 4 && direction >= 0 && direction <= 1 &&
                     platform::ParseReal(f_.WakuX.Text, x) && platform::ParseReal(f_.WakuY.Text, y) &&
                     platform::ParseReal(f_.DrawScaleCombo.Text, drawScale) && drawScale > 0.0 &&
                     platform::ParseReal(f_.DimScaleCombo.Text, dimScale) && dimScale > 0.0;
  if (!valid) {
    platform::Beep();
    return;
  }
  tgPage& page = W->Pages[size_t(W->CurrentPage)];
  page.Paper = static_cast<uint8_t>(paper);
  page.Direction = static_cast<uint8_t>(direction);
  page.TitleFrame = f_.WakuNameCombo.Text;
  page.OriginX = x;
  page.OriginY = y;
  page.DrawScale = drawScale;
  page.DimScale = dimScale;
  W->Modified = 1;
  W->RefreshPageGrid();
  W->RedrawAll(true);
  Notify("FocusDocument");
}

void TPagePanel::TitleMoveButtonClick() {
  if (Doc()) {
    f_.AcCommandExecute("TitleMoveButton");
    return;
  }
  f_.SetControlDown("TitleMoveButton", false);
}

void TPagePanel::ReloadTitleFrames() {
  f_.LoadTitleFrameList();
  Notify("WakuNameCombo");
}

// ------------------------------------------------------------------ page tool bar

void TPagePanel::PageCopyButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  if (Question(kTxtPageCopyQuestion) != platform::MsgResult::Ok) return;
  platform::Hourglass wait;
  const int32_t c = W->CurrentPage;
  const int32_t m = W->CopyPage(c);
  if (m < 0) return;
  W->CurrentPage = m;
  W->CurrentLayer = 0;
  W->SetPageVisible(c, 0);  // the copy shows alone in place of its source
  PageEnding(W);
}

void TPagePanel::AddPage(bool insert) {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  std::string name = "Page" + std::to_string(insert ? W->CurrentPage : W->PageCount());
  if (!Ask(insert ? kTxtPageInsertPrompt : kTxtPageAddPrompt, name)) return;
  const int32_t n = W->AddPage(name);
  if (insert && n != W->CurrentPage) {
    // The new page takes the current page's place; the pages from there on move up by one.
    W->MovePage(n, W->CurrentPage);
  } else {
    W->CurrentPage = n;
  }
  W->CurrentLayer = 0;
  PageEnding(W);
}

void TPagePanel::PageAddButtonClick() { AddPage(false); }

void TPagePanel::PageInsertItemClick() { AddPage(true); }

void TPagePanel::PageDelButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  if (W->PageCount() < 2) {
    ErrorBox(kTxtLastPage);
    return;
  }
  if (Question(kTxtPageDeleteQuestion) != platform::MsgResult::Ok) return;
  if (!W->DeletePage(W->CurrentPage)) return;
  W->CurrentLayer = 0;
  PageEnding(W);
}

void TPagePanel::PageNextShowCheckClick() {
  PageNextShowCheck.ImageIndex = PageNextShowCheck.Down ? 1 : 0;
  Notify("PageNextShowCheck");
}

void TPagePanel::PageAllDispButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  for (int32_t i = 0; i < W->PageCount(); ++i) W->SetPageVisible(i, 1);
  W->RedrawAll(false);
  W->RefreshPageGrid();
  Notify("FocusDocument");
}

void TPagePanel::PageAllHideButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  for (int32_t i = 0; i < W->PageCount(); ++i) W->SetPageVisible(i, 0);
  W->SetPageVisible(W->CurrentPage, 1);
  W->RedrawAll(false);
  W->RefreshPageGrid();
  Notify("FocusDocument");
}

void TPagePanel::HitPageHideButtonClick() {
  if (Doc()) {
    f_.AcCommandExecute("HitPageHideButton");
    return;
  }
  platform::Beep();
  f_.SetControlDown("HitPageHideButton", false);
}

void TPagePanel::BackPageColorCheckClick() {
  if (TMDIChild* W = Doc())
    W->RedrawAll(true);
  else
    platform::Beep();
}

void TPagePanel::PageNameEditItemClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  TPagePanelState::TGridValues& g = f_.PageGrid;
  const bool rowShown = g.Row >= 0 && size_t(g.Row) < g.Cells.size();
  std::string name = rowShown ? g.Cells[size_t(g.Row)][1] : std::string();
  if (!Ask(kTxtPageRenamePrompt, name)) return;
  if (!ValidPage(W, W->CurrentPage)) return;
  tgPage& page = W->Pages[size_t(W->CurrentPage)];
  if (name == page.Name) return;
  if (rowShown) g.Cells[size_t(g.Row)][1] = name;
  page.Name = name;
  W->Modified = 1;
  Notify("PageGrid");
}

void TPagePanel::PageListItemClick() {
  TMDIChild* child = TheMainForm().ActiveChild;
  if (!child) {
    platform::Beep();
    return;
  }
  child->WritePageList();
  Editor().Show();
}

void TPagePanel::PageEnvCopyItemClick() {
  if (!Doc()) {
    platform::Beep();
    return;
  }
  f_.PageGrid.Cursor = f_.PageGrid.Cursor == kPageEnvCursor ? 0 : kPageEnvCursor;
  Notify("PageGrid");
}

void TPagePanel::PageGridCopyItemClick() {
  if (!Doc()) return;
  const TPagePanelState::TGridValues& g = f_.PageGrid;
  if (g.Row < 0 || size_t(g.Row) >= g.Cells.size()) return;
  if (WriteClipboardText) WriteClipboardText(g.Cells[size_t(g.Row)][1]);
}

void TPagePanel::LayerGridCopyItemClick() {
  if (!Doc()) return;
  const TPagePanelState::TGridValues& g = f_.LayerGrid;
  if (g.Row < 0 || size_t(g.Row) >= g.Cells.size()) return;
  if (WriteClipboardText) WriteClipboardText(g.Cells[size_t(g.Row)][1]);
}

void TPagePanel::PasteName(bool pageName) {
  TMDIChild* W = Doc();
  if (!W) return;
  // A clipboard without text gives no name: the paste is ignored.
  std::optional<std::string> text = ReadClipboardText ? ReadClipboardText() : std::nullopt;
  if (!text || text->empty()) return;
  const std::string name = platform::CutBytes(*text, kMaxPastedName);
  TPagePanelState::TGridValues& g = pageName ? f_.PageGrid : f_.LayerGrid;
  if (!ValidPage(W, W->CurrentPage)) return;
  tgPage& page = W->Pages[size_t(W->CurrentPage)];
  if (pageName) {
    page.Name = name;
  } else {
    if (W->CurrentLayer < 0 || size_t(W->CurrentLayer) >= page.Layers.size()) return;
    page.Layers[size_t(W->CurrentLayer)].Name = name;
  }
  if (g.Row >= 0 && size_t(g.Row) < g.Cells.size()) g.Cells[size_t(g.Row)][1] = name;
  W->Modified = 1;
  Notify(pageName ? "PageGrid" : "LayerGrid");
}

void TPagePanel::PageGridPasteItemClick() { PasteName(true); }

void TPagePanel::LayerGridPasteItemClick() { PasteName(false); }

void TPagePanel::PageParCopyItemClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  CopyPageToClipboard(W);
}

void TPagePanel::PageParPasteItemClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  const int32_t pages = W->PageCount();
  PastePage(W);  // fits, refreshes, redraws and restarts itself
  if (W->PageCount() != pages) ClearTraps(W);
}

// ------------------------------------------------------------------ layer tool bar

void TPagePanel::LayerCopylButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  if (Question(kTxtLayerCopyQuestion) != platform::MsgResult::Ok) return;
  W->CopyLayer();
  LayerEnding(W);
}

void TPagePanel::LayerAddButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  std::string name = "Layer" + std::to_string(W->LayerCount());
  if (!Ask(kTxtLayerAddPrompt, name)) return;
  const int32_t n = W->AddLayer(name);
  if (n < 0) {
    // The page holds as many layers as a drawing file can number.
    platform::Beep();
    return;
  }
  W->CurrentLayer = n;
  LayerEnding(W);
}

void TPagePanel::LayerDelButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  if (W->LayerCount() < 2) {
    ErrorBox(kTxtLastLayer);
    return;
  }
  if (Question(kTxtLayerDeleteQuestion) != platform::MsgResult::Ok) return;
  if (W->DeleteLayer(W->CurrentLayer)) LayerEnding(W);
}

void TPagePanel::LayerNextShowCheckClick() {
  LayerNextShowCheck.ImageIndex = LayerNextShowCheck.Down ? 1 : 0;
  Notify("LayerNextShowCheck");
}

void TPagePanel::LayerAllDispButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  for (int32_t i = 0; i < W->LayerCount(); ++i) W->SetLayerVisible(i, 1);
  W->RedrawAll(false);
  W->RefreshLayerGrid();
  Notify("FocusDocument");
}

void TPagePanel::LayerAllHideButtonClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  for (int32_t i = 0; i < W->LayerCount(); ++i) W->SetLayerVisible(i, 0);
  W->SetLayerVisible(W->CurrentLayer, 1);
  W->RedrawAll(false);
  W->RefreshLayerGrid();
  Notify("FocusDocument");
}

void TPagePanel::HitLayerHideButtonClick() {
  if (Doc()) {
    f_.AcCommandExecute("HitLayerHideButton");
    return;
  }
  platform::Beep();
  f_.SetControlDown("HitLayerHideButton", false);
}

void TPagePanel::BackLayerColorCheckClick() {
  if (TMDIChild* W = Doc())
    W->RedrawAll(true);
  else
    platform::Beep();
}

void TPagePanel::LayerNameEditItemClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  TPagePanelState::TGridValues& g = f_.LayerGrid;
  const bool rowShown = g.Row >= 0 && size_t(g.Row) < g.Cells.size();
  std::string name = rowShown ? g.Cells[size_t(g.Row)][1] : std::string();
  if (!Ask(kTxtLayerRenamePrompt, name)) return;
  if (!ValidPage(W, W->CurrentPage)) return;
  std::vector<tgLayer>& layers = W->Pages[size_t(W->CurrentPage)].Layers;
  if (W->CurrentLayer < 0 || size_t(W->CurrentLayer) >= layers.size()) return;
  tgLayer& layer = layers[size_t(W->CurrentLayer)];
  if (name == layer.Name) return;
  if (rowShown) g.Cells[size_t(g.Row)][1] = name;
  layer.Name = name;
  W->Modified = 1;
  Notify("LayerGrid");
}

void TPagePanel::EmptyLayerItemClick() {
  TMDIChild* W = Doc();
  if (!W) {
    platform::Beep();
    return;
  }
  if (RefuseWhilePlaying()) return;
  // Renumbers the layers behind the deleted ones and, when it deleted any, ends the undo
  // history, whose records hold the old numbers.
  W->DeleteEmptyLayers();
}

void TPagePanel::MovieLoopItemClick() {
  MovieLoopItem = !MovieLoopItem;
  Notify("MovieLoopItem");
}

void TPagePanel::PlaySpeedItemClick(int32_t tag) {
  if (tag != 1 && tag != 2 && tag != 4 && tag != 8 && tag != 16) return;
  MovieButton.Tag = tag;
  Notify("PlaySpeedItem");
}

// ------------------------------------------------------------------ grids

int32_t TPagePanel::PageLamp(int32_t row) const {
  const TMDIChild* W = Doc();
  if (!W || !ValidPage(W, row)) return -1;
  if (row == W->CurrentPage) return 2;
  return W->Pages[size_t(row)].Visible ? 1 : 0;
}

int32_t TPagePanel::LayerLamp(int32_t row) const {
  const TMDIChild* W = Doc();
  if (!W || row < 0 || row >= W->LayerCount()) return -1;
  if (row == W->CurrentLayer) return 2;
  return W->Pages[size_t(W->CurrentPage)].Layers[size_t(row)].Visible ? 1 : 0;
}

bool TPagePanel::PageGridMouseDown(int32_t row, int32_t column, bool shift) {
  TMDIChild* W = Doc();
  TPagePanelState::TGridValues& g = f_.PageGrid;
  if (!W) {
    if (g.Cursor != 0) {
      g.Cursor = 0;
      Notify("PageGrid");
    }
    return false;
  }
  if (f_.LayerPlaying) {
    platform::Beep();
    return false;
  }
  if (!ValidPage(W, row)) return false;
  const bool armed = g.Cursor == kPageEnvCursor;
  const int32_t c = W->CurrentPage;
  if (column == 0) {
    if (armed) {
      if (row == c) {
        platform::Beep();
        g.Cursor = 0;
        Notify("PageGrid");
        return false;
      }
      // The clicked page's settings go into the current page; the clicked page stays as it is.
      const tgPage& from = W->Pages[size_t(row)];
      tgPage& to = W->Pages[size_t(c)];
      to.Paper = from.Paper;
      to.Direction = from.Direction;
      to.OriginX = from.OriginX;
      to.OriginY = from.OriginY;
      to.DrawScale = from.DrawScale;
      to.DimScale = from.DimScale;
      to.TitleFrame = from.TitleFrame;
      W->Modified = 1;
      W->ShowPageProperties();
      g.Cursor = 0;
      Notify("PageGrid");
      GridClickEnding(W);
      return false;
    }
    if (shift) {
      DragSourceRow = row;
      GridClickEnding(W);
      return true;
    }
    if (row == c) return false;  // the current page always shows
    W->SetPageVisible(row, W->Pages[size_t(row)].Visible ? 0 : 1);
    Notify("PageGrid");
    GridClickEnding(W);
    return false;
  }
  if (armed) {
    platform::Beep();
    g.Cursor = 0;
    Notify("PageGrid");
    return false;
  }
  if (row == c) return false;
  // Another page becomes current, shown with all its layers; the one left stays shown only
  // while PageNextShowCheck is down.
  W->SetPageVisible(c, PageNextShowCheck.Down ? 1 : 0);
  W->CurrentPage = row;
  W->SetPageVisible(row, 1);
  W->CurrentLayer = 0;
  for (int32_t i = 0; i < W->LayerCount(); ++i) W->SetLayerVisible(i, 1);
  g.Row = row;
  Notify("PageGrid");
  W->RefreshLayerGrid();
  if (AutoScalePage.Down) W->FitViewToPaper();
  W->ResetUndo();
  ClearTraps(W);
  W->ShowPageProperties();
  GridClickEnding(W);
  return false;
}

bool TPagePanel::LayerGridMouseDown(int32_t row, int32_t column, bool shift) {
  TMDIChild* W = Doc();
  if (!W) return false;
  if (f_.LayerPlaying) {
    platform::Beep();
    return false;
  }
  if (row < 0 || row >= W->LayerCount()) return false;
  const int32_t l = W->CurrentLayer;
  if (column == 0) {
    if (shift) {
      DragSourceRow = row;
      GridClickEnding(W);
      return true;
    }
    if (row == l) return false;
    const tgLayer& layer = W->Pages[size_t(W->CurrentPage)].Layers[size_t(row)];
    W->SetLayerVisible(row, layer.Visible ? 0 : 1);
    Notify("LayerGrid");
    GridClickEnding(W);
    return false;
  }
  if (row == l) return false;
  // Choosing a layer keeps the view, the undo history and the selection.
  W->SetLayerVisible(l, LayerNextShowCheck.Down ? 1 : 0);
  W->SetLayerVisible(row, 1);
  W->CurrentLayer = row;
  f_.LayerGrid.Row = row;
  Notify("LayerGrid");
  GridClickEnding(W);
  return false;
}

void TPagePanel::PageGridDragDrop(bool fromSelf, int32_t row) {
  TMDIChild* W = Doc();
  if (!W) return;
  if (!fromSelf || row < 0 || row >= W->PageCount() || row == DragSourceRow || !ValidPage(W, DragSourceRow) ||
      f_.LayerPlaying) {
    platform::Beep();
    DragSourceRow = -1;
    return;
  }
  W->MovePage(DragSourceRow, row);
  W->RefreshPageGrid();
  W->RefreshLayerGrid();
  if (AutoScalePage.Down) W->FitViewToPaper();
  W->RedrawAll(false);
  W->ResetUndo();
  ClearTraps(W);
  if (CamIdle()) CommandDispatcher(W, kEvStart);
}

void TPagePanel::LayerGridDragDrop(bool fromSelf, int32_t row) {
  TMDIChild* W = Doc();
  if (!W) return;
  const int32_t count = W->LayerCount();
  if (!fromSelf || row < 0 || row >= count || row == DragSourceRow || DragSourceRow < 0 || DragSourceRow >= count ||
      f_.LayerPlaying) {
    platform::Beep();
    DragSourceRow = -1;
    return;
  }
  W->MoveLayer(DragSourceRow, row);
  W->RefreshLayerGrid();
  W->RedrawAll(false);
  W->ResetUndo();
  if (CamIdle()) CommandDispatcher(W, kEvStart);
}

// ------------------------------------------------------------------ layer playback

int64_t TPagePanel::Now() const {
  if (Clock) return Clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double TPagePanel::FrameTime() const {
  const int32_t speed = MovieButton.Tag > 0 ? MovieButton.Tag : 1;
  return double(ConfigDlg().MovieTime) / double(speed);
}

void TPagePanel::Schedule() {
  // The frame holds until FrameTime has passed on the millisecond tick (62.5 ms: until 63).
  const double left = FrameTime() - double(Now() - play_.FrameStart);
  if (ScheduleTick) ScheduleTick(std::max<int32_t>(1, int32_t(std::ceil(left))));
}

void TPagePanel::MovieButtonClick() {
  if (f_.LayerPlaying) {
    // Stops after the frame on show.
    platform::Beep();
    f_.LayerPlaying = false;
    return;
  }
  if (Playing()) return;  // a stop is already under way
  TMDIChild* W = Doc();
  if (!W) return;
  const int32_t p = W->CurrentPage;
  if (!ValidPage(W, p) || W->LayerCount() < 2) {
    platform::Beep();
    return;
  }
  MovieButton.Down = true;
  Notify("MovieButton");
  f_.LayerPlaying = true;
  for (int32_t i = 0; i < W->LayerCount(); ++i) W->SetLayerVisible(i, 0);
  Notify("LayerGrid");
  PlaybackStartLayer = W->CurrentLayer;
  play_ = {W, p, W->LayerCount(), PlaybackStartLayer, 0};
  StartPass();
}

void TPagePanel::StartPass() {
  TMDIChild* W = play_.W;
  W->SetLayerVisible(play_.LayerCount - 1, 0);
  ShowFrame(std::clamp<int32_t>(PlaybackStartLayer, 0, play_.LayerCount - 1));
}

void TPagePanel::ShowFrame(int32_t i) {
  TMDIChild* W = play_.W;
  if (i > 0) W->SetLayerVisible(i - 1, 0);
  W->SetLayerVisible(i, 1);
  W->CurrentLayer = i;
  play_.Layer = i;
  if (W == Doc()) {
    f_.LayerGrid.Row = i;
    Notify("LayerGrid");
  }
  W->RedrawAll(false);
  play_.FrameStart = Now();
  Schedule();
}

void TPagePanel::PlaybackTick() {
  if (!Playing()) return;
  TMDIChild* W = play_.W;
  const std::vector<TMDIChild*>& open = f_.DocumentWindows;
  const bool windowOpen = std::find(open.begin(), open.end(), W) != open.end();
  // The window or its pages changed under the playback (nothing of this tab allows it, but
  // other commands may): it ends at once, leaving the layers as they are.
  if (!windowOpen || W->CurrentPage != play_.Page || W->LayerCount() != play_.LayerCount) {
    play_ = {};
    f_.LayerPlaying = false;
    MovieButton.Down = false;
    Notify("MovieButton");
    if (windowOpen && W == Doc()) W->RefreshLayerGrid();
    return;
  }
  if (FrameTime() > double(Now() - play_.FrameStart)) {
    Schedule();  // early: the frame's time is not up yet
    return;
  }
  if (f_.LayerPlaying && play_.Layer + 1 < play_.LayerCount) {
    ShowFrame(play_.Layer + 1);
  } else if (f_.LayerPlaying && MovieLoopItem) {
    StartPass();
  } else {
    EndPlayback();
  }
}

void TPagePanel::EndPlayback() {
  TMDIChild* W = play_.W;
  const int32_t last = play_.LayerCount - 1;
  play_ = {};
  // Ends with the last layer alone visible and current.
  for (int32_t i = 0; i <= last; ++i) W->SetLayerVisible(i, 0);
  W->CurrentLayer = last;
  W->SetLayerVisible(last, 1);
  if (W == Doc()) {
    f_.LayerGrid.Row = last;
    Notify("LayerGrid");
  }
  W->RedrawAll(false);
  f_.LayerPlaying = false;
  MovieButton.Down = false;
  Notify("MovieButton");
  CommandDispatcher(W, kEvStart);
  Notify("FocusDocument");
}

// ------------------------------------------------------------------ the one panel

TPagePanel& PagePanel() {
  static TPagePanel panel(TheMainForm());
  return panel;
}
