#pragma once
// TMDIChild: the document window's state and logic, the one owner of a document and the
// object every command step function works on. It is the document (TDocument, first, so it
// is made before the view and goes after it) and the view of it (TDocView, shown with
// *this): commands reach the elements and the drawing alike through the window. Plain C++;
// its Qt widget (docwindow/qt/) shows the canvas and turns mouse, wheel and keys into the
// calls described here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "docwindow/Contour.h"
#include "document/Document.h"
#include "document/Edit.h"
#include "render/DocView.h"

class TMainFormState;

class TMDIChild : public TDocument, public TDocView {
 public:
  // The main window's state this window reads and the shell's services it calls: given by
  // whoever makes the window (the shell, a test fixture). The constructor takes the default
  // below, which the run's main-window state installs when it is made (base/MainFormState.h:
  // the shell's main form, or the plain one of a test program's main).
  TMainFormState* FormState = nullptr;
  TMainFormState& Form() const;
  static TMainFormState* DefaultFormState;

  TMDIChild();
  ~TMDIChild() override;

  std::string Caption;  // the window caption: the drawing's path, or "NONAME…"

  // ---------------------------------------------------------------- window: activation, resize, closing
  // (docwindow/Window.cpp) The window's life. The constructor makes the document and the
  // view state of a new window; the widget (docwindow/qt/MDIChildWidget.h) calls FormCreate
  // once it is made, which sizes the view and starts the current command in the window.
  void FormCreate(int32_t clientWidth, int32_t clientHeight);
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void FormResize(int32_t clientWidth, int32_t clientHeight);
  void FormPaint();
  // The close question; true when the window may close.
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  // The window opens maximised (the setting MaxChildWindow; the main window places it so).
  bool StartMaximized = false;
  // Program-wide services of other areas, set by them at start; the window logic only calls
  // them. Writing the document to a path (the drawing-file writer; true on success), and
  // whether a CAM run is active.
  static std::function<bool(TMDIChild& window, const std::string& path)> SaveDocumentHook;
  static std::function<bool()> CamRunActiveHook;
  // The CAM job's tool paths, drawn over every full redraw while a job runs (installed by
  // the CAM side).
  static std::function<void(TMDIChild& window)>& CamPathsHook();
  // The document window deactivated last (program-wide): going back to it does not restart
  // the running command.
  static TMDIChild* PreviousDeactivated;

  // ---------------------------------------------------------------- command engine
  // The state through which the command engine (docwindow/Dispatcher.h) and the step
  // functions of the commands talk; every command reads and writes it.
  tgDPoint LastInputPoint{0.0, 0.0};  // the point of the last point input (mm)
  double InputValue = 0.0;            // the number of the last number entry
  std::string InputText;              // the last text entry, or the file chosen by browsing
  // The hovered element (a click picks it), or -1 nothing, -2 a snap point is marked,
  // -3 a free point is ready.
  int32_t HoverState = -1;
  struct TCandidate {
    int32_t Index;
    double Distance;
  };
  TCandidate Candidates[127]{};  // the elements under the cursor, nearest first
  int32_t CandidateCount = 0;
  int32_t CandidateIndex = 0;
  // A hover move finds only the first candidates (hit::CompleteCandidates): the search to
  // make again for the rest, while On.
  struct TCutSearch {
    bool On = false;
    uint8_t Search = 0;
    tgDPoint Point{0.0, 0.0};
    double Tolerance = 0.0;
  };
  TCutSearch Cut;
  int32_t HeldElement = -1;      // the element the running command moves or changes
  int32_t ExcludedElement = -1;  // a further element the hit tests leave out
  int32_t ChainState = 0;        // contour chaining: 0 off, 1 chaining, 2 a branch choice awaited
  // The contour chain (docwindow/Contour.h): kContourCapacity entries once a contour has been
  // started, the first ContourCount of them in use; kept after the contour ends so that the
  // command can read it.
  std::vector<tgContourEntry> ContourEntries;
  int32_t ContourCount = 0;
  double CommandAngle = 0.0;     // direction of the line the running command builds (radians)
  // Input handed to a running script: -1 it waits, 1 an entry, 2 snapped point, 3 free point,
  // 4 picked element, 255 stop.
  int32_t ScriptInputState = 0;
  uint8_t LocalOriginOn = 0;  // typed x,y pairs are relative to LocalOrigin
  tgDPoint LocalOrigin{0.0, 0.0};
  // The reference elements a command has chosen, with their indices.
  tgDrawBase RefElement1{};
  tgDrawBase RefElement2{};
  int32_t RefIndex1 = -1;
  int32_t RefIndex2 = -1;
  // Points entered by the curve and cloud commands: 100 points and, after the last one, the
  // cursor point of the curve preview (so a full list still has the slot the preview writes).
  tgDPoint EnteredPoints[101]{};
  int32_t EnteredCount = 0;
  uint8_t EnteredClosed = 0;
  int32_t EditedPassPoint = 0;
  double ImageAspect = 1.0;
  // The kind of rubber band following the cursor (0 none); the engine saves and restores it
  // around an interrupting command.
  int32_t RubberBandKind = 0;
  // The view's drawing of an undone element (the document's own goes through its painter,
  // which is this view: the same drawing).
  using TDocView::UndoDrawElement;
  // Undo and redo restart the running command (the document's change list tells it).
  void UndoRestartCommand();
  // What the window does with what its document reports as changed: the grids refreshed for
  // pages and layers touched, the running command restarted after undo and redo. Elements
  // are drawn by whoever changed them (the commands, undo through the painter).
  void DocumentChanged(const TChangeList& changes);

  // ---------------------------------------------------------------- input modes and prompts
  // What the current step accepts (docwindow/InputModes.h): pick-filter bits, input-flag bits
  // and the base point of the perpendicular snap; the window's cursor (kCursor... ids).
  int32_t PickFilter = 0;
  int32_t InputFlags = 0;
  tgDPoint BasePoint{0.0, 0.0};
  int16_t CursorId = 0;
  // Asks the widget to close an open input method (setting ImeOff); empty in tests.
  std::function<void()> RequestImeOff;

  // ---------------------------------------------------------------- mouse, wheel, keys, crosshair
  // (docwindow/Input.cpp) Client pixel positions; the widget passes its events in.
  struct TPixel {
    int32_t x, y;
  };
  TPixel LastMousePos{-1, -1};  // the last mouse move handled
  TPixel PanAnchor{0, 0};       // where the middle-button pan last moved the view from
  uint8_t SkipNextMouseMove = 1;
  bool MiddleButtonHeld = false;
  uint8_t PendingLeadByte = 0;  // a lead byte of a double-byte character typed just before
  // The button and modifier keys of a mouse event, and the keys the window handles.
  enum TMouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
  enum TShift : int { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };
  enum TKey : int {
    kKeyBackspace = 8,
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyContextMenu = 93,
    kKeyF1 = 112,
  };
  void FormMouseMove(int shift, int x, int y);
  void FormMouseDown(int button, int shift, int x, int y);
  void FormMouseUp(int button, int shift, int x, int y);
  // Wheel over the window; (x, y) is the cursor in client pixels.
  void FormMouseWheel(int shift, int delta, int x, int y);
  void FormKeyDown(int key, int shift);
  // One typed byte (a double-byte character arrives as its two bytes).
  void FormKeyPress(unsigned char ch);
  // A text typed or committed by an input method while the window has the focus (CP932):
  // single keys go through FormKeyPress; a text with double-byte characters goes whole
  // into the input line when the prompt takes a text.
  void FormTextInput(const std::string& text);
  // Crosshair: mode 0 forgets it, 1 erases it, 2 erases it and draws it at (x, y).
  void DrawCrossCursor(int mode, int x, int y);
  // Whether this window is the main window's active document window.
  bool IsActiveForm() const;
  // What the window asks of its widget (set by the widget; empty in tests): take the focus,
  // open the popup menu at a client point, open the help file's contents.
  std::function<void()> RequestFocus;
  std::function<void(int, int)> RequestPopupMenu;
  std::function<void()> RequestHelp;
  // The keyboard-shortcut mode's one-key actions work (docwindow/ShortCuts.h).
  bool KbdShortCutsEnabled = false;

  // ---------------------------------------------------------------- hit testing and snapping
  // (docwindow/HitTest.h, docwindow/Snap.h) The boxes the spatial index keeps: symbols and
  // annotations exploded as the hover search measures them.
  bool ElementBounds(int32_t index, double box[4]);
  uint64_t BoundsContext();

  // ---------------------------------------------------------------- rubber bands
  // (docwindow/RubberBand.h) The highlight list: up to 8 candidate shapes a command shows,
  // code 1 segment (x1, y1, x2, y2), 2 full circle (cx, cy, r), 3 arc (cx, cy, r, start, end).
  struct tgHighlight {
    int32_t Code = 0;
    double V[5] = {0, 0, 0, 0, 0};
  };
  tgHighlight HighlightList[8]{};
  int32_t HighlightCount = 0;
  // The element rubber-band kinds 18 to 21 show, and which point of an annotation follows
  // the cursor (kind 19).
  tgDrawBase PreviewElement{};
  int32_t DragPointIndex = 0;

  // The layer flag of the last import of a foreign drawing: new elements of the import land
  // on the layers named by the file.
  bool ExpandFileLayers = false;

  // ---------------------------------------------------------------- the main window's page tab
  // (docwindow/PageGrids.cpp) The page and layer grids and the page information panel of the
  // main window (its page-tab state) show this document's pages.
  void RefreshPageGrid();
  void RefreshLayerGrid();
  void ShowPageProperties();

  // ---------------------------------------------------------------- what the window adds to a redraw
  // (docwindow/Window.cpp) The view options from the main window's display buttons, and the
  // overlays of a window that takes input.
  void RefreshViewOptions() override;
  bool PanCursorShown() const override;
  int32_t HeldElementIndex() const override { return HeldElement; }
  bool LocalOriginShown() const override { return LocalOriginOn != 0; }
  tgDPoint LocalOriginPoint() const override { return LocalOrigin; }
  void DrawRedrawOverlays() override;
  void AfterRedraw() override;

  // ---------------------------------------------------------------- reports
  // (docwindow/DocumentReports.cpp) The element dump and the page list of this document,
  // written as the whole text of the editor tab's editor (base/EditorControl.h). The dump
  // also makes the editor tab the active page; the page list leaves that to its caller.
  void DumpElements();
  void WritePageList();
};
