// The document window's life: creation, activation, resizing, painting and the close
// question. The widget (docwindow/qt/MDIChildWidget.h) calls these; they run without it too.
#include <string>

#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/HitTest.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/ReportBoxes.h"
#include "platform/Cp932.h"
#include "platform/Ui.h"
#include "render/DrawHelpers.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"

TMainFormState* TMDIChild::DefaultFormState = nullptr;

// A window made before any main-window state existed takes the default installed since.
TMainFormState& TMDIChild::Form() const { return FormState ? *FormState : *DefaultFormState; }

namespace {
// The main-window state that becomes the run's is every new window's default.
[[maybe_unused]] const bool kDefaultFormStateInstalled =
    (RegisterFormStateInstaller([](TMainFormState* f) { TMDIChild::DefaultFormState = f; }), true);
}  // namespace

std::function<bool(TMDIChild&, const std::string&)> TMDIChild::SaveDocumentHook;
std::function<bool()> TMDIChild::CamRunActiveHook;
std::function<void(TMDIChild&)>& TMDIChild::CamPathsHook() {
  static std::function<void(TMDIChild&)> hook;
  return hook;
}
TMDIChild* TMDIChild::PreviousDeactivated = nullptr;

namespace {

// What a document has to say, shown as the program shows it: a box with the program's caption
// and the icon of its level (a plain box for the store's memory message), a beep, or a text
// in a panel of the status bar.
// The main window's controls new elements take values from.
TDocument::TWindowInputs InputsOf(const TMainFormState& f) {
  TDocument::TWindowInputs in;
  in.CurrentColor = f.CurrentColor;
  in.FontBox = f.FontComboBox.Value;
  in.ToleranceImage = f.KikaKousaButton.ImageIndex;
  in.Finish = f.SiageEdit.Text;
  in.FinishLow = f.SiageLoEdit.Text;
  in.FinishHigh = f.SiageHiEdit.Text;
  return in;
}

// "L%7d": the element count right-aligned in seven places.
std::string ElementCountText(int32_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 7) s.insert(0, 7 - s.size(), ' ');
  return "L" + s;
}

}  // namespace

TMDIChild::TMDIChild() : TDocument(), TDocView(static_cast<TDocument&>(*this)) {
  FormState = DefaultFormState;
  // The document tells its window: messages shown as boxes, changes handled by the window,
  // the main window's controls read as they are when an element is added, the boxes of
  // symbols and annotations as the hover search measures them, the scale on the main window.
  // A status text (the element count) is kept by the main form as well, so that the panels
  // it restores show the drawing's present count rather than the one of its activation.
  Messages = [this](const TReportMessage& m) {
    if (!m.BeepOnly && m.StatusPanel >= 0)
      Form().SetStatusPanel(m.StatusPanel, m.Text);
    else
      ShowReportMessage(m, Form().AppTitle);
  };
  // Documents without a window (a reader's scratch document) show theirs the same way.
  if (!TDocument::DefaultMessages()) {
    TMainFormState* form = &Form();
    TDocument::DefaultMessages() = [form](const TReportMessage& m) { ShowReportMessage(m, form->AppTitle); };
  }
  ChangeListener = [this](const TChangeList& changes) { DocumentChanged(changes); };
  WindowInputs = [this] { return InputsOf(Form()); };
  if (!TDocument::DefaultWindowInputs()) {
    TMainFormState* form = &Form();
    TDocument::DefaultWindowInputs() = [form] { return InputsOf(*form); };
  }
  BoundsHook = [this](int32_t index, double box[4]) { return hit::IndexBox(this, index, box); };
  BoundsHookShares = [](uint8_t kind) { return hit::IndexBoxShared(kind); };
  BoundsContextHook = [this] { return BoundsContext(); };
  ScaleShown = [this](const std::string& text) { Form().ShowScale(text); };
  // A new document: one page "Page0" with one visible layer "Layer0", empty undo and redo.
  Zoom = 1.0;
  PanX = PanY = 0;
  GridStep = ConfigDlg().Grid;
  CommandAngle = 0.0;
  SetDimMetrics(1.0);
  ViewBackCount = ViewForwardCount = 0;
  CurrentPage = 0;
  CurrentLayer = 0;
  Pages.clear();
  AddPage("");
  HoverState = -1;
  CandidateCount = 0;
  CandidateIndex = 0;
  Cut.On = false;
  ExcludedElement = -1;
  HeldElement = -1;
  LocalOriginOn = 0;
  LocalOrigin = {0.0, 0.0};
  SkipNextMouseMove = 1;
  ResetUndo();
}

TMDIChild::~TMDIChild() {
  // A later window made at the same address must not pass for the one deactivated last.
  if (PreviousDeactivated == this) PreviousDeactivated = nullptr;
  FormDestroy();
}

void TMDIChild::FormCreate(int32_t clientWidth, int32_t clientHeight) {
  ClientWidth = clientWidth;
  ClientHeight = clientHeight;
  ClipLeft = 0;
  ClipTop = 0;
  ClipRight = clientWidth;
  ClipBottom = clientHeight;
  CentreX = clientWidth / 2;
  CentreY = clientHeight / 2;
  ShowScale();
  WindowCanvas->SetBrushColour(ColourOf(17));
  WindowCanvas->SetBrushStyle(platform::BrushStyle::Solid);
  StartMaximized = ConfigDlg().MaxChildWindow;
  CommandDispatcher(this, kEvStart);
}

void TMDIChild::FormShow() {
  // The one-key shortcuts and the popup menu's captions are taken over by their own code when
  // the window shows; the window itself has nothing more to do here.
}

void TMDIChild::FormActivate() {
  // The panels show this drawing on every activation: after a new window or a close the
  // window that was deactivated last can come back, and the panels show another drawing
  // by then. Only the command's restart is spared a window that merely comes back.
  const bool cameBack = PreviousDeactivated == this;
  RefreshPageGrid();
  RefreshLayerGrid();
  TMainFormState& f = Form();
  f.SetStatusPanel(9, ElementCountText(ElementCount));
  f.SetStatusPanel(10, "G " + std::to_string(GroupCount));
  f.ShowGridValue(GridStep);
  f.SetControlDown("OriginButton", LocalOriginOn != 0);
  DrawCrossCursor(0, 0, 0);
  if (!cameBack) CommandDispatcher(this, kEvStart);
}

void TMDIChild::FormDeactivate() {
  ClearHighlight(this);
  PreviousDeactivated = this;
  DrawCrossCursor(1, 0, 0);
}

void TMDIChild::FormResize(int32_t clientWidth, int32_t clientHeight) {
  SizeClientArea(clientWidth, clientHeight);
  // Mouse moves wait for the full redraw that the resize brings.
  Form().RedrawPending = true;
}

void TMDIChild::FormPaint() { RedrawView(true); }

bool TMDIChild::FormCloseQuery() {
  TMainFormState& f = Form();
  const std::string caption = LookupMessage(0x10);
  if (f.LayerPlaying) {
    platform::Beep();
    return false;
  }
  if (f.ScriptRunning) {
    platform::Beep();
    platform::MessageBox(LookupMessage(0x90020), caption, platform::MsgButtons::Ok, platform::MsgIcon::Error);
    return false;
  }
  if (CamRunActiveHook && CamRunActiveHook()) {
    platform::Beep();
    platform::MessageBox(LookupMessage(0x90030), caption, platform::MsgButtons::Ok, platform::MsgIcon::Error);
    return false;
  }
  if (!Modified) return true;
  platform::Beep();
  const platform::MsgResult r = platform::MessageBox(Caption + "\n" + LookupMessage(0x90040), caption,
                                                     platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
  if (r == platform::MsgResult::No) return true;
  if (r != platform::MsgResult::Yes) return false;
  // Yes: the window closes only when the drawing was written; a failed save (which the
  // writer reports itself) keeps it open with its contents, so nothing is lost.
  return SaveDocumentHook && SaveDocumentHook(*this, Caption);
}

void TMDIChild::FormClose() {
  // The page and layer lists of the main window are emptied by the main window when its last
  // document window goes (DocumentWindowDestroying).
  ResetUndo();
}

void TMDIChild::FormDestroy() {
  try {
    ClearStores();
    FramePoints.clear();
  } catch (...) {
    platform::MessageBox(platform::Utf8ToCp932("TMDIChild::FormDestroy(TObject *Sender)で例外発生"),
                         LookupMessage(0x10), platform::MsgButtons::Ok, platform::MsgIcon::Error);
  }
}

void TMDIChild::RefreshViewOptions() {
  const TMainFormState& f = Form();
  Options.ThinLines = f.ButtonDown(TButtonId::NonWidthButton);
  Options.Grid = f.ButtonDown(TButtonId::GridSwitchButton);
  Options.HideDimensions = f.ButtonDown(TButtonId::DimShowButton);
  Options.HideNotes = f.ButtonDown(TButtonId::TextShowButton);
  Options.BackLayerOwnColour = f.ButtonDown(TButtonId::BackLayerColorCheck);
  Options.BackPageOwnColour = f.ButtonDown(TButtonId::BackPageColorCheck);
  Options.LayerPlaying = f.LayerPlaying;
}

void TMDIChild::DocumentChanged(const TChangeList& changes) {
  if (changes.PagesTouched) RefreshPageGrid();
  if (changes.LayersTouched) RefreshLayerGrid();
  if (changes.UndoRedo) UndoRestartCommand();
}

bool TMDIChild::PanCursorShown() const { return CursorId == kCursorPan; }

void TMDIChild::DrawRedrawOverlays() {
  DrawHighlights(this);
  // The contour being chained stays marked across repaints.
  if (ChainState != 0) DrawContour(this);
  if (Form().CamMode != 0 && CamPathsHook()) CamPathsHook()(*this);
}

void TMDIChild::AfterRedraw() {
  DrawRubberBand(this, 0x40);
  HoverState = -1;
  CandidateCount = 0;
  Cut.On = false;
  DrawCrossCursor(0, 0, 0);
  Form().RedrawPending = false;
}

bool TMDIChild::ElementBounds(int32_t index, double box[4]) { return hit::ElementBox(this, index, box); }

uint64_t TMDIChild::BoundsContext() { return hit::BoundsContext(this); }
