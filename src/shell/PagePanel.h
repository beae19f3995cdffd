#pragma once
// The page tab of the main window: the page information panel, the page and layer tool bars,
// the page and layer grids with their lamps and popup menus, and the layer playback. All of
// it works on the active document window; the grids and the panel show the page-tab state of
// the main form (base/state/PagePanelState.h), which the document window fills.
//
// Plain C++: the widgets (shell/qt/PagePanelWidgets.h) put what the user changed into that
// state and call the handlers below; the handlers change the document, the state and the
// view, and tell the widgets through NotifyControl. What only a toolkit can do (the text
// clipboard, the playback's timer, showing the editor tab) comes in as a callback.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TMainForm;
class TMDIChild;

// Texts of the page tab.
enum : int32_t {
  kTxtPageCopyQuestion = 0x12101,   // "ページをコピーしますか？"
  kTxtPageAddPrompt = 0x12111,      // "ページを追加しますか？"
  kTxtLastPage = 0x12121,           // "最低１ページは必要です"
  kTxtPageDeleteQuestion = 0x12122, // "現ページを削除しますか？"
  kTxtPageInsertPrompt = 0x12201,   // "ページを挿入しますか？"
  kTxtPageRenamePrompt = 0x12211,   // "ページ名を編集して下さい"
  kTxtLayerCopyQuestion = 0x12301,  // "レイヤをコピーしますか？"
  kTxtLayerAddPrompt = 0x12311,     // "レイヤを追加しますか？"
  kTxtLastLayer = 0x12321,          // "最低１レイヤは必要です"
  kTxtLayerDeleteQuestion = 0x12322,// "現レイヤを削除しますか？"
  kTxtLayerRenamePrompt = 0x12401,  // "レイヤ名を編集して下さい"
  kTxtDrawScaleOutOfRange = 0x12091,// "入力されている図面倍率の値が範囲外です。"
};

// The page grid's cursor while the page-settings copy is armed.
inline constexpr int32_t kPageEnvCursor = 13;

// The dimension scale that goes with a drawing scale typed as `drawScale`: the reciprocal
// cut (not rounded) to five decimals, written with at most five decimals and no trailing
// zeros, a ".0000x" tail dropped ("0.33333" gives "3"). Nothing for a text that is no number
// or a scale outside 0.00001..10000.
std::optional<std::string> CalcDimScaleText(const std::string& drawScale);

class TPagePanel {
 public:
  explicit TPagePanel(TMainForm& form);

  // ---------------------------------------------------------------- state of the tab's own controls
  struct TButton {
    int32_t Tag = 0;
    int32_t ImageIndex = 0;
    bool Down = false;
  };
  TButton PageNextShowCheck;   // down: the page left keeps showing
  TButton LayerNextShowCheck;  // down: the layer left keeps showing
  TButton AutoScalePage{0, 0, true};  // down: choosing a page fits the view to its paper
  TButton MovieButton{1, 0, false};   // Tag: the playback speed; down while it plays
  bool MovieLoopItem = false;         // checked: the playback starts over until stopped
  // The grid row at which a Shift-drag began (either grid); -1 after a refused drop.
  int32_t DragSourceRow = -1;
  // The current layer when the last playback started; every pass begins there.
  int32_t PlaybackStartLayer = 0;
  // Puts every value above back as at the program's start (tests).
  void Reset();

  // ---------------------------------------------------------------- what the toolkit gives
  // Asks for a name: prompt and proposal in, the answer in `value`; false on Cancel. Unset,
  // the platform's input box is asked.
  std::function<bool(const std::string& prompt, std::string& value)> AskText;
  // The system clipboard's text (CP932): nothing when it holds no text. And writing a text.
  std::function<std::optional<std::string>()> ReadClipboardText;
  std::function<void(const std::string&)> WriteClipboardText;
  // The playback: a millisecond tick, and a request to call PlaybackTick once after `ms`.
  // Unset, the tick is the steady clock and nothing is scheduled (tests call PlaybackTick).
  std::function<int64_t()> Clock;
  std::function<void(int32_t ms)> ScheduleTick;

  // ---------------------------------------------------------------- page information panel
  void PaperSizeRadioChanging();  // a radio group was changed: the change waits to be written
  void WakuNameComboChange();     // a combo box or edit box was changed
  void CalcDimScaleButtonClick();
  void PageUpdatingButtonClick();
  void TitleMoveButtonClick();
  // Refills WakuNameCombo's list from the title-frame folder.
  void ReloadTitleFrames();

  // ---------------------------------------------------------------- page tool bar and menu
  void PageCopyButtonClick();
  void PageAddButtonClick();
  void PageInsertItemClick();
  void PageDelButtonClick();
  void PageNextShowCheckClick();  // after its Down state changed
  void PageAllDispButtonClick();
  void PageAllHideButtonClick();
  void HitPageHideButtonClick();
  void BackPageColorCheckClick();  // after its Down state changed
  void PageNameEditItemClick();
  void PageEnvCopyItemClick();
  // The page list of the active drawing into the editor tab, which comes to the front.
  void PageListItemClick();
  void PageGridCopyItemClick();
  void PageGridPasteItemClick();
  void PageParCopyItemClick();
  void PageParPasteItemClick();

  // ---------------------------------------------------------------- layer tool bar and menu
  void LayerCopylButtonClick();
  void LayerAddButtonClick();
  void LayerDelButtonClick();
  void LayerNextShowCheckClick();
  void LayerAllDispButtonClick();
  void LayerAllHideButtonClick();
  void HitLayerHideButtonClick();
  void BackLayerColorCheckClick();
  void LayerNameEditItemClick();
  void LayerGridCopyItemClick();
  void LayerGridPasteItemClick();
  void EmptyLayerItemClick();
  void MovieLoopItemClick();
  void PlaySpeedItemClick(int32_t tag);  // 1, 2, 4, 8 or 16

  // ---------------------------------------------------------------- grids
  // A press on cell (row, column) of a grid; row -1 is no cell. True when a drag begins
  // (Shift held on column 0): the grid then starts dragging once the mouse moves.
  bool PageGridMouseDown(int32_t row, int32_t column, bool shift);
  bool LayerGridMouseDown(int32_t row, int32_t column, bool shift);
  // A drag dropped on a grid at `row` (-1 no row); fromSelf: it began in that grid.
  void PageGridDragDrop(bool fromSelf, int32_t row);
  void LayerGridDragDrop(bool fromSelf, int32_t row);
  // The lamp over column 0 of a row: 2 current, 1 visible, 0 hidden; -1 none (no document
  // or no such row).
  int32_t PageLamp(int32_t row) const;
  int32_t LayerLamp(int32_t row) const;

  // ---------------------------------------------------------------- layer playback
  void MovieButtonClick();
  // The timer's call: ends the frame's wait when its time is up, then shows the next frame
  // or ends the playback; otherwise asks to be called again when the time will be up.
  void PlaybackTick();
  bool Playing() const { return play_.W != nullptr; }
  // The frame time in milliseconds: the setting MovieTime divided by the speed.
  double FrameTime() const;

 private:
  TMDIChild* Doc() const;
  bool RefuseWhilePlaying();
  bool Ask(int32_t promptId, std::string& value);
  void Notify(const char* name);
  void PageEnding(TMDIChild* W);
  void LayerEnding(TMDIChild* W);
  void GridClickEnding(TMDIChild* W);
  bool CamIdle() const;
  void AddPage(bool insert);
  void PasteName(bool page);
  void ShowFrame(int32_t layer);
  void StartPass();
  void EndPlayback();
  void Schedule();
  int64_t Now() const;

  TMainForm& f_;
  struct TPlayback {
    TMDIChild* W = nullptr;  // the window played back, null when idle
    int32_t Page = 0;
    int32_t LayerCount = 0;
    int32_t Layer = 0;        // the frame shown
    int64_t FrameStart = 0;   // tick at which it was shown
  } play_;
};

// The page panel of the main form of the run.
TPagePanel& PagePanel();
