// One sheet of the document: the title frame of the current page, then every printable
// element in the order of the element array, each through the print primitives.
#include <cmath>

#include "platform/Cp932.h"
#include "render/DocView.h"
#include "render/PrintForm.h"
#include "render/TitleFrame.h"
#include "base/Config.h"

namespace {

// Texts of a title frame are read into buffers of 256 bytes: longer ones are cut there
// (never inside a double-byte character).
std::string CutTo255(const std::string& s) {
  if (s.size() <= 255) return s;
  size_t n = 0;
  // The walk starts at the front because a trail byte can have the value of a lead byte, so a cut
  // position cannot be judged by itself. With 254 single bytes before a double-byte character, n +
  // len is 256 and the result keeps 254 bytes.
  while (n < s.size()) {
    const size_t len = platform::IsLeadByte(static_cast<unsigned char>(s[n])) ? 2 : 1;
    if (n + len > 255) break;
    n += len;
  }
  return s.substr(0, n);
}

}  // namespace

// Needs a window and a valid CurrentPage; RenderPrintPage checks both before calling.
void TPrintForm::PrintTitleFrame() {
  const tgPage& page = Window->Doc.Pages[size_t(Window->Doc.CurrentPage)];
  std::vector<TTitleEntry> records;
  // If the frame file cannot be read, the sheet is printed without a frame.
  if (ReadTitleFrameFile(TitleFramePath(page.TitleFrame), records) != TTitleRead::Ok) return;
  const double ox = page.OriginX, oy = page.OriginY;
  // A scale that is no positive number (a damaged file) prints the frame at scale 1.
  const double s = std::isfinite(page.DrawScale) && page.DrawScale > 0 ? page.DrawScale : 1.0;
  // Frame records are in paper millimetres, and the primitives expect world ones. At scale 0.5 a
  // value of 10 becomes 20 world millimetres from the page origin, which a PrintScale of 0.5
  // brings back to 10 on paper.
  const double inv = 1.0 / s;
  const double dimScale = PageDimScale();
  const int32_t colour = ConfigDlg().ColorPrint ? 19 : 0;
  for (const TTitleEntry& e : records) {
    const tgTitleRecord& r = e.Rec;
    SetPrintPen(colour, r.LineType, r.Width, false);
    switch (r.Kind) {
      case kTitleLine:
        PrintLine(r.A * inv + ox, r.B * inv + oy, r.C * inv + ox, r.D * inv + oy);
        break;
      // Centres are scaled and moved by the origin, radii only scaled, and the arc angles below
      // pass unchanged.
      case kTitleCircle:
        PrintCircle(r.A * inv + ox, r.B * inv + oy, r.C * inv);
        break;
      case kTitleArc:
        PrintArc(r.A * inv + ox, r.B * inv + oy, r.C * inv, r.D, r.E);
        break;
      case kTitleText: {
        if (r.TextLength < 1) break;
        // The height is divided by the dimension scale as well as the drawing scale: 5 with a
        // dimension scale of 2 and a drawing scale of 0.5 gives 5.
        const double size = r.D / dimScale / s;
        const std::string text = CutTo255(e.Text);
        // A record without a font name goes to PrintSimpleText, which takes no font.
        if (r.FontLength < 1)
          PrintSimpleText(r.A * inv + ox, r.B * inv + oy, r.C, size, r.Italic != 0, text);
        else
          PrintText(r.A * inv + ox, r.B * inv + oy, r.C, size, r.Italic != 0, text, CutTo255(e.Font));
        break;
      }
      default:
        break;
    }
  }
}

void TPrintForm::RenderPrintPage(bool onlyCurrentPage) {
  TDocView* w = Window;
  if (!w || w->Doc.CurrentPage < 0 || size_t(w->Doc.CurrentPage) >= w->Doc.Pages.size()) return;
  // The frame is drawn first, so elements come after it on the sheet.
  PrintTitleFrame();

  // The options are read from the window just below, so they are refreshed first.
  w->RefreshViewOptions();
  const bool dimsHidden = w->Options.HideDimensions;
  const bool notesHidden = w->Options.HideNotes;
  // The smaller of the stored count and the array size is used, so a count that is too large
  // cannot lead past the array.
  const int32_t count = std::min<int64_t>(w->Doc.ElementCount, int64_t(w->Doc.Elements.size()));
  for (int32_t i = 0; i < count; ++i) {
    const tgDrawBase& e = w->Doc.Elements[size_t(i)];
    if (e.Deleted) continue;
    if (onlyCurrentPage && e.Page != w->Doc.CurrentPage) continue;
    // This test must come before the page is indexed. The element's own page, not the current one,
    // decides visibility and supplies the layers.
    if (e.Page < 0 || size_t(e.Page) >= w->Doc.Pages.size()) continue;
    const tgPage& page = w->Doc.Pages[size_t(e.Page)];
    if (!page.Visible) continue;
    if (e.Layer < 0 || size_t(e.Layer) >= page.Layers.size() || !page.Layers[size_t(e.Layer)].Visible) continue;
    if (e.LineType == 6) continue;
    // Kinds 16 to 25 follow the switch for dimensions, kinds 32 to 38 the one for notes.
    if (e.Kind >= 16 && e.Kind <= 25 && dimsHidden) continue;
    if (e.Kind >= 32 && e.Kind <= 38 && notesHidden) continue;

    // The pen is set once per element; the hatch lines below all share it.
    SetPrintPen(e.Color, e.LineType, e.Width, false);
    switch (e.Kind) {
      case kLine: PrintLine(e.D(0), e.D(1), e.D(2), e.D(3)); break;
      case kCircle: PrintCircle(e.D(0), e.D(1), e.D(2)); break;
      case kArc: PrintArc(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4)); break;
      case kSymbol:
        // The symbol is expanded into the window's display list, so it has to be printed before
        // another element fills that list.
        w->SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), w->Doc.ElementString(e.Str1), 0);
        PrintDisplayList(false);
        break;
      case kEllipse: PrintEllipse(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), e.D(5), e.D(6)); break;
      case kCurve: PrintCurve(e.CurveBlock(), e.CurveCount(), e.CurveClosed() != 0); break;
      case kHatch: {
        // A list index out of range prints no hatch and leaves the other elements unaffected.
        const int32_t list = e.HatchList();
        if (list < 0 || size_t(list) >= w->Doc.HatchLists.size()) break;
        for (const tgP2& s : w->Doc.HatchLists[size_t(list)]) PrintLine(s.x1, s.y1, s.x2, s.y2);
        break;
      }
      case kDimLinear: case kDimDiameter: case kDimLeaderCircle: case kDimRadius: case kDimChamfer:
      case kDimAngle: case kDimCoordinate: case kDimBaseline: case kDimProgressive:
      case kArrowText: case kArrow1: case kArrow2: case kArrow3: case kBalloon: case kGeoTolerance:
      case kRoughness: case kFinish:
        // The same drawer the screen uses fills the display list, which is printed at once.
        w->AnnotationToDisplayList(i);
        PrintDisplayList(true);
        break;
      case kText:
        PrintText(e.D(0), e.D(1), e.D(2), e.D(3), e.TextSlant() != 0, w->Doc.ElementString(e.Str1),
                  w->Doc.ElementString(e.Str2));
        break;
      // The size is D(3), as for plain text, but D(2), the angle there, is not passed on:
      // PrintMultiText has no angle parameter.
      case kMultiText:
        PrintMultiText(e.D(0), e.D(1), e.D(3), w->Doc.ElementString(e.Str1), w->Doc.ElementString(e.Str2),
                       e.MultiLongestLine(), e.MultiLineCount(), e.MultiAlign(), e.MultiSlant() != 0);
        break;
      case kPicture:
        PrintImage(e.D(0), e.D(1), e.D(2), e.D(3), e.PictureWidth(), e.PictureHeight(), w->Doc.ElementString(e.Str1));
        break;
      default:
        break;  // points and other kinds print nothing
    }
  }
}
