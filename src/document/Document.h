#pragma once
// The drawing document: every element of every page, the pages with their layers, the
// string pool, the curve and hatch blocks, the undo and redo logs and the header.
//
// The document knows no view. It tells whoever shows it what changed (ChangeListener with a
// TChangeList, document/Edit.h), draws a new element or an undone one only through the
// painter the view installs (document/ElementPainter.h), and puts what it has to say to the
// user into its report sink (Messages, document/Report.h). The program's document window
// TMDIChild (docwindow/MDIChild.h) is both a document and its view (TDocView, render/DocView.h),
// so every command still reaches the document's members through the window.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/CurveStore.h"
#include "document/ElementDesc.h"
#include "document/ElementPainter.h"
#include "document/Records.h"
#include "document/Report.h"
#include "document/SpatialIndex.h"

namespace platform {
class FillAhead;
}
struct TChangeList;

// The allocator of the element store: as the standard one, except that while RawSlots is
// set on the thread, slots the store grows by are left unwritten (a reader fills every byte
// of each, from several threads at once, and the memory is not written twice).
template <class T>
struct TElementAllocator : std::allocator<T> {
  TElementAllocator() = default;
  template <class U>
  TElementAllocator(const TElementAllocator<U>&) noexcept {}
  template <class U>
  struct rebind {
    using other = TElementAllocator<U>;
  };
  template <class U>
  void construct(U* p) {
    if (RawSlots())
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U();
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  static bool& RawSlots() {
    static thread_local bool raw = false;
    return raw;
  }
};

class TDocument {
 public:
  TDocument();
  ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  // ---------------------------------------------------------------- element store
  // Its size is the capacity; the first ElementCount are in use.
  std::vector<tgDrawBase, TElementAllocator<tgDrawBase>> Elements;
  int32_t ElementCount = 0;
  std::vector<tgPage> Pages;
  TCurveStore CurveBlocks;
  std::vector<tgP2Array> HatchLists;
  std::vector<std::string> StringPool;  // its size is the capacity
  int32_t StringCount = 0;
  tgDocHeader DocHeader{};
  std::vector<tgDPoint> FramePoints;
  int32_t GroupCount = 0;
  int32_t CurrentPage = 0;
  int32_t CurrentLayer = 0;
  uint8_t Modified = 0;

  // ---------------------------------------------------------------- undo and redo logs
  std::vector<tgUndo> UndoList;  // its size is the capacity
  int32_t UndoCount = 0;
  int32_t UndoStep = 0;
  std::vector<tgUndo> RedoList;
  int32_t RedoCount = 0;
  int32_t RedoStep = 0;

  // ---------------------------------------------------------------- element store operations
  // Elements, pooled strings, curve blocks and hatch lists are never removed or reused, so
  // an index stays valid for the document's life (deleting only sets Deleted).

  // The element array and the string pool grow by this many entries at a time.
  static constexpr int32_t kStoreGrowth = 10000;
  // The most entries either store may hold: indices are 32-bit. Growing beyond it fails as
  // lack of memory does (tests lower it to reach that path).
  int32_t StoreLimit = INT32_MAX;

  // Puts the document into its state at creation: every array empty, counters, current page
  // and layer 0, one page with one layer, undo logs reset, not modified.
  void ResetDocument();
  // Empties the elements, pages, curve blocks, hatch lists and string pool with their counts
  // (both the reset and the closing window do so).
  void ClearStores();
  // Index of a new element slot (zero-filled; the caller fills every field), or -1 after
  // "Failed to acquire memory for the DB." when the array cannot grow. Shows the new
  // element count as "L%7d" in status panel 9.
  int32_t AllocElement();
  // The drawing-file readers' way into the store. ReserveStore makes room for that many more
  // elements, strings, curve blocks and hatch lists in one step each (a reader counts the
  // records of a file first), so that reading moves no element and fills no slot twice;
  // false when the memory is not there (the stores then grow as they go). AppendElement
  // puts a finished element into the next slot, AppendString pools a text: both as
  // AllocElement and AddString do (-1 after the memory message), but without the status
  // text, which ShowElementCount sets once when the reading is over.
  // With `ahead`, the element room's pages are asked for by a helper while the reader fills
  // it (the reader stops it when done). `curvePoints` is the points of the curves in all.
  bool ReserveStore(size_t elements, size_t strings, size_t curves, size_t hatches,
                    platform::FillAhead* ahead = nullptr, size_t curvePoints = 0);
  int32_t AppendElement(const tgDrawBase& e);
  int32_t AppendString(std::string_view s);
  // "L%7d" with ElementCount in status panel 9.
  void ShowElementCount() const;
  // Pools a string: its index, or -1 for an empty string or when the pool cannot grow.
  // Equal strings are stored again. A text longer than a drawing file keeps
  // (kZu8MaxStringBytes) is cut to it, whole characters, with kMsgTextCut naming the text
  // (once within an edit or read): typing, pasting and importing all pool their texts here.
  int32_t AddString(const std::string& s);
  void SayTextCut(std::string_view text) const;
  mutable bool TextCutShown = false;
  // The pooled string; "" for -1 (and for an index that is not in use).
  std::string ElementString(int32_t index) const;
  // The pooled string upper-cased; the pool entry is upper-cased in place as well.
  std::string ElementStringUpper(int32_t index);
  // Colour of a new element of the family: the main window's current colour, or with AUTO
  // the family's setting (AutoPenLine, AutoPenDim, AutoPenText, AutoPenMark).
  int32_t GetLinePen() const;   // points, lines, circles, arcs, ellipses, curves, hatches
  int32_t GetDimPen() const;    // dimensions
  int32_t GetTextPen() const;   // texts, notes, arrows, balloons, tolerance frames
  int32_t GetMarkPen() const;   // roughness and finish marks
  // Live elements on the current page and layer.
  int32_t CountLayerElements() const;
  // The message every growing store of the document shows when memory runs out. Within one
  // edit or read (while a TOneMemoryError lives) it is shown once: an import of a million
  // elements into a full store is one box, not a million. MemoryErrorShown tells a reader
  // that the store found no room, so that it stops there.
  void ShowDbMemoryError() const;
  mutable bool MemoryErrorShown = false;
  mutable int32_t MemoryErrorOnce = 0;

  // ---------------------------------------------------------------- adders
  // One adder per kind, given the element's pen and its description (document/ElementDesc.h);
  // every adder returns the new element's index or -1 when nothing was added (refused input
  // or no memory) and records nothing for undo. A new element lands on CurrentPage and
  // CurrentLayer. Inputs that are not finite numbers are refused. With `draw` set the
  // element is drawn at once and Drawn records whether any of it showed.
  // Points take only the colour (line type 0, width 1).
  int32_t AddPoint(const TPen& pen, const TPointDesc& d, bool draw = true);
  // Refuses a line whose ends are less than 0.0001 apart.
  int32_t AddLine(const TPen& pen, const TLineDesc& d, bool draw = true);
  // Stores the start angle 0 and the end angle 2 pi.
  int32_t AddCircle(const TPen& pen, const TCircleDesc& d, bool draw = true);
  // The angles are folded with NormalizeArcAngles; the radius is stored as given.
  int32_t AddArc(const TPen& pen, const TArcDesc& d, bool draw = true);
  // Colour 0, line type 0, width 0: a symbol is drawn in the colours of its file.
  int32_t AddSymbol(const TSymbolDesc& d, bool draw = true);
  // Axes are full lengths; start and end are parameter angles (0 and 2 pi: whole ellipse).
  int32_t AddEllipse(const TPen& pen, const TEllipseDesc& d, bool draw = true);
  // Appends a point block holding the first Count points; a count below 0 or over 100
  // (the size of a block) is refused.
  int32_t AddSpline(const TPen& pen, const TSplineDesc& d, bool draw = true);
  // Appends a copy of the segments as a new list.
  int32_t AddHatch(const TPen& pen, const THatchDesc& d, bool draw = true);
  // Colour 26 (the picture colour), line type 0, width 1; the path is pooled.
  int32_t AddPicture(const TPictureDesc& d, bool draw = true);

  // Annotations take the colour and width of the pen, line type 0; attribute bytes are
  // stored in field order; Value, Lower, Upper are the dimension text and its tolerances
  // (Str1, Str2, Str3).
  int32_t AddLinearDim(const TPen& pen, const TLinearDimDesc& d, bool draw = true);
  int32_t AddDiameterDim(const TPen& pen, const TDiameterDimDesc& d, bool draw = true);
  int32_t AddLeaderCircleDim(const TPen& pen, const TLeaderCircleDimDesc& d, bool draw = true);
  int32_t AddRadiusDim(const TPen& pen, const TRadiusDimDesc& d, bool draw = true);
  int32_t AddChamferDim(const TPen& pen, const TChamferDimDesc& d, bool draw = true);
  int32_t AddAngleDim(const TPen& pen, const TAngleDimDesc& d, bool draw = true);
  // Str1 stays -1; the lower and upper shelf lines go to Str2 and Str3.
  int32_t AddCoordinateDim(const TPen& pen, const TCoordinateDimDesc& d, bool draw = true);
  int32_t AddBaselineDim(const TPen& pen, const TBaselineDimDesc& d, bool draw = true);
  int32_t AddProgressiveDim(const TPen& pen, const TProgressiveDimDesc& d, bool draw = true);
  // Texts take only the colour (width 0) and refuse an empty text and a text of only one to
  // five blanks of one kind (single-byte or double-byte). The font is stored only when the
  // main window's font box differs from the settings' base font.
  int32_t AddText(const TPen& pen, const TTextDesc& d, bool draw = true);
  // Lines separated by CR, LF or CR LF; stores the longest line in bytes and the line count.
  int32_t AddMultiText(const TPen& pen, const TMultiTextDesc& d, bool draw = true);
  int32_t AddArrowText(const TPen& pen, const TArrowTextDesc& d, bool draw = true);
  int32_t AddArrow1Line(const TPen& pen, const TArrow1LineDesc& d, bool draw = true);
  int32_t AddArrow2Line(const TPen& pen, const TArrow2LineDesc& d, bool draw = true);
  int32_t AddArrow3Line(const TPen& pen, const TArrow3LineDesc& d, bool draw = true);
  int32_t AddBalloon(const TPen& pen, const TBalloonDesc& d, bool draw = true);
  // The characteristic comes from the main window's tolerance button (image index - 20).
  int32_t AddGeometricTolerance(const TPen& pen, const TGeometricToleranceDesc& d, bool draw = true);
  // Surface marks store the scale 1.0 and a zero byte after the mark kind.
  int32_t AddRoughnessSymbol(const TPen& pen, const TRoughnessDesc& d, bool draw = true);
  // The three texts come from the main window's finish boxes.
  int32_t AddFinishSymbol(const TPen& pen, const TFinishDesc& d, bool draw = true);

  // ---------------------------------------------------------------- spatial index
  // (document/SpatialIndex.h) Which elements may lie in a world box, kept true through every
  // adder, undo and redo, file read and page operation: a new slot, a restored image and a
  // change recorded for undo (RecordUndo with a "changed" operation, made before the change)
  // mark the element, and its box is taken anew at the next query. Code that changes an
  // element's geometry any other way calls TouchElement.
  TSpatialIndex Index;
  void TouchElement(int32_t index) { Index.Touch(index); }
  // The elements whose box may meet [x0, x1] x [y0, y1], ascending; deleted, undrawn and
  // hidden ones among them (the caller filters).
  void ElementsInBox(double x0, double y0, double x1, double y1, std::vector<int32_t>& out);
  // The elements by ascending distance of their box from (px, py) within `reach`, deleted,
  // undrawn and hidden ones among them (TSpatialIndex::Nearest; the visitor filters and may
  // shrink the reach).
  void NearestElements(double px, double py, double reach, const TSpatialIndex::TVisitFunction& visit);
  // The widest line width (the element's Width, at least 1) among the elements the index
  // holds, brought up to date first. It may be wider than the widest element left (it falls
  // only when the index is laid anew), never narrower.
  int32_t IndexedWidestWidth();
  // The box of element i from its geometry alone (points, lines, circles, arcs, ellipses,
  // hatches, pictures). False: no box known.
  bool ElementBounds(int32_t index, double box[4]) const;
  // The box of element i as the index keeps it: BoundsHook when the view installed one (it
  // explodes symbols and annotations), else ElementBounds; 0 (false): the element is answered
  // by every query; else 1 (true) or the shape within the box that the hook vouches for
  // (TSpatialIndex::kRisingSegment ...). BoundsContextHook tells a change of what those
  // shapes depend on.
  std::function<int(int32_t index, double box[4])> BoundsHook;
  std::function<uint64_t()> BoundsContextHook;
  // The kinds, besides those ElementBounds knows, whose BoundsHook answer several threads may
  // ask at once while the document is not changed (the hook reads for them only the element,
  // the document's lists and strings and values that stay): their boxes are taken on helper
  // threads too when the index is laid anew for a large drawing. Empty: none. It is asked
  // once per rebuild, on whichever thread takes a box first.
  std::function<bool(uint8_t kind)> BoundsHookShares;
  int IndexBounds(int32_t index, double box[4]) const {
    return BoundsHook ? BoundsHook(index, box) : int(ElementBounds(index, box));
  }

  // ---------------------------------------------------------------- what the document tells
  // Draws new elements (the adders' draw flag) and what undo and redo change; installed by
  // the view. Null: nothing is drawn and nothing counts as shown.
  TElementPainter* Painter = nullptr;
  // Where the document's own messages go as they happen (the store out of memory, page and
  // layer numbers out of range, beeps, the element count for the status bar). Empty: to
  // DefaultMessages(), the program-wide sink (the shell and the test programs set it).
  TReportSink Messages;
  static TReportSink& DefaultMessages();
  void Report(const TReportMessage& m) const;
  // Tells ChangeListener (when installed) of a change made outside an edit.
  void ReportChanges(const TChangeList& changes) const;
  // Pages (and the current page's settings) or layers changed: the window refreshes its grids.
  void ReportPagesTouched() const;
  void ReportLayersTouched() const;
  // The readers' way of saying the same (kept until they report through their sink).
  void RefreshPageGrid() const { ReportPagesTouched(); }
  void RefreshLayerGrid() const { ReportLayersTouched(); }

  // ---------------------------------------------------------------- the main window's values
  // What the main window's controls say about new elements, read as they are at each call
  // through WindowInputs (the window installs it), else through DefaultWindowInputs() (the
  // program-wide one, for documents without a window); without either the values a main
  // window starts with.
  struct TWindowInputs {
    int32_t CurrentColor = -1;  // the colour box (-1: AUTO)
    std::string FontBox = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // the font box
    int32_t ToleranceImage = 34;  // the tolerance button's image index
    std::string Finish, FinishLow, FinishHigh;  // the finish boxes
  };
  std::function<TWindowInputs()> WindowInputs;
  static std::function<TWindowInputs()>& DefaultWindowInputs();
  TWindowInputs CurrentInputs() const;

 private:
  // Takes a slot and fills the fields every adder shares; -1 when AllocElement failed.
  int32_t NewElement(uint8_t kind, int32_t color, int32_t lineType, int32_t width);
  // Brings the index up to date with the current box context and asks it with the box function.
  void WithIndex(const std::function<void(const TSpatialIndex::TBoxFunction&, int32_t)>& ask);
  uint64_t indexContext_ = 0;
  int32_t indexWidest_ = 1;
  // The draw step of the annotation adders: pen, empty list, explode, draw, record Drawn.
  void DrawNewAnnotation(int32_t index);
  // Pooled strings of a dimension.
  void SetDimTexts(tgDrawBase& e, const std::string& value, const std::string& lower, const std::string& upper);
  // The start every annotation adder shares: refuses a number that is not finite, takes a slot
  // of `kind` (line type 0) and stores the doubles and the attribute bytes; -1 when refused.
  int32_t NewAnnotation(uint8_t kind, int32_t color, int32_t width, std::initializer_list<double> doubles,
                        std::initializer_list<int> attrs);

 public:

  // ---------------------------------------------------------------- undo and redo
  // Operation codes of a tgUndo record. A step is one record of code 0, 1 or 2, or any
  // number of records that all carry the same code 10, 11 or 12.
  enum : uint8_t {
    kUndoAdded = 0,
    kUndoDeleted = 1,
    kUndoChanged = 2,  // the image holds the state before the change
    kUndoAddedMany = 10,
    kUndoDeletedMany = 11,
    kUndoChangedMany = 12,
  };
  // Both logs grow by this many records at a time.
  static constexpr int32_t kUndoGrowth = 1000;

  // Empties both logs and zeroes their step numbers and counts.
  void ResetUndo();
  // Records the element's current record under the running step. False (no record) for an
  // index outside the element store, so an adder's -1 can be passed straight in.
  bool RecordUndo(uint8_t op, int32_t index);
  // As RecordUndo, with the image supplied by the caller (kept before the element changed).
  bool RecordUndoFromCopy(uint8_t op, int32_t index, const tgDrawBase& image);
  // RecordUndo on the redo log.
  bool RecordRedo(uint8_t op, int32_t index);
  // Ends the running step; the document counts as changed. The redo log stays as it is.
  void CloseUndoStep();
  // Told of every committed edit (document/Edit.h) with what it changed; the view installs it.
  std::function<void(const TChangeList&)> ChangeListener;
  // Takes back the last closed step; beeps when there is none. While an edit is recording
  // (a script run between its calls) it beeps and changes nothing: taking a step back under
  // the records of the running one would cut them off or take them along. Records a given-up
  // edit left in the running step are closed as a step of their own first, so that they are
  // taken back alone.
  void Undo();
  // Re-applies the last undone step; beeps when there is none, and while an edit records.
  void Redo();
  // Edits (TEdit) alive on this document: a step is being recorded.
  int32_t EditsOpen = 0;

  // Undo and redo draw what they change through the Painter as they go and tell the
  // ChangeListener what they changed (UndoRedo set: the running command starts over).
  // Draws element `index` through the painter (none: nothing).
  void UndoDrawElement(int32_t index, int32_t color) {
    if (Painter) Painter->UndoDrawElement(index, color);
  }

  // ---------------------------------------------------------------- pages and layers
  // Pages and layers are identified by position, so every structural change renumbers the
  // Page and Layer fields of the elements. None of these records undo or redraws; the
  // callers reset the undo logs, refresh the grids and redraw (DeleteEmptyLayers reports
  // LayersTouched itself). A page or layer number out
  // of range (negative ones included) shows its message and changes nothing.

  // Appends a page ("Page<n>" when the name is empty) with the defaults of the settings and
  // one layer "Layer0"; CurrentLayer becomes 0. Returns the new page's index.
  int32_t AddPage(const std::string& name);
  // Deletes page n (the current page) and its elements; the page after it, or the new last
  // page, becomes current.
  bool DeletePage(int32_t n);
  // Moves page `from` to position `to`, which becomes current with layer 0.
  void MovePage(int32_t from, int32_t to);
  // Appends a copy of page n with copies of its live elements; -1 for a bad index.
  int32_t CopyPage(int32_t n);
  // Appends a layer ("Layer<n>" when the name is empty) to the current page; returns its index.
  int32_t AddLayer(const std::string& name);
  // Deletes layer n (the current layer) of the current page and its elements.
  bool DeleteLayer(int32_t n);
  // Deletes every layer after layer 0 of the current page without live elements; layer 0
  // becomes current. Resets the undo logs when it deleted any.
  void DeleteEmptyLayers();
  // Moves layer `from` of the current page to position `to`, which becomes current.
  void MoveLayer(int32_t from, int32_t to);
  // Adds a copy of the current layer (its name + "1") with copies of its live elements and
  // makes it current.
  void CopyLayer();
  // Sets Visible of page n; returns the page, or null for a bad index.
  tgPage* SetPageVisible(int32_t n, uint8_t value);
  int32_t PageCount() const;
  // Sets Visible of layer n of the current page; returns the layer, or null for a bad index.
  tgLayer* SetLayerVisible(int32_t n, uint8_t value);
  // Number of layers of the current page.
  int32_t LayerCount() const;
  // Deletes live elements whose page or layer does not exist, with one warning.
  void PurgeOutOfRangeElements();
  // What that purge finds of one element (which is left as it is), and its warning for the
  // last finding (none for kInRange); a reader checks each element as it is put in.
  enum { kInRange = 0, kOutOfRangePage = 1, kOutOfRangeLayer = 2 };
  int OutOfRangeFinding(const tgDrawBase& e) const;
  // Shown through DefaultMessages() (static: a reader checks before it has a document).
  static void ShowOutOfRangeWarning(int finding);
  // The same through this document's sink.
  void ReportOutOfRange(int finding) const;
};

// While it lives, the document's memory message is shown at most once (see ShowDbMemoryError).
class TOneMemoryError {
 public:
  explicit TOneMemoryError(const TDocument& doc) : doc_(doc) {
    if (doc_.MemoryErrorOnce++ == 0) doc_.MemoryErrorShown = doc_.TextCutShown = false;
  }
  ~TOneMemoryError() { --doc_.MemoryErrorOnce; }
  TOneMemoryError(const TOneMemoryError&) = delete;
  TOneMemoryError& operator=(const TOneMemoryError&) = delete;

 private:
  const TDocument& doc_;
};
