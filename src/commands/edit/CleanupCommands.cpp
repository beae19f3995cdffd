// Duplicate deletion and the short-segment search.
#include "commands/edit/CleanupCommands.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

namespace {

// Points closer than this coincide.
constexpr double kCoincide = 0.00005;
// A line of this type is a construction line: never the reference of a duplicate.
constexpr uint8_t kConstructionLineType = 6;
// The colour a deleted duplicate is marked in until the next redraw.
constexpr int32_t kMarkColour = 24;

bool InScope(const TDocument& doc, const tgDrawBase& e) {
  return !e.Deleted && e.Page == doc.CurrentPage && e.Layer == doc.CurrentLayer && e.Kind <= 15;
}

// Whether c goes as a duplicate of q (same kind, both in scope).
bool IsDuplicateOf(const TDocument& doc, int32_t qi, int32_t ci) {
  const tgDrawBase& q = doc.Elements[size_t(qi)];
  const tgDrawBase& c = doc.Elements[size_t(ci)];
  switch (q.Kind) {
    case kPoint:
      return PointDistance(q.D(0), q.D(1), c.D(0), c.D(1)) <= kCoincide;
    case kLine:
      return PointSegmentDistance(q.D(0), q.D(1), q.D(2), q.D(3), c.D(0), c.D(1)) <= kCoincide &&
             PointSegmentDistance(q.D(0), q.D(1), q.D(2), q.D(3), c.D(2), c.D(3)) <= kCoincide;
    case kCircle:
      return c.D(2) == q.D(2) && PointDistance(q.D(0), q.D(1), c.D(0), c.D(1)) <= kCoincide;
    case kArc:
      return c.D(2) == q.D(2) && PointDistance(q.D(0), q.D(1), c.D(0), c.D(1)) <= kCoincide && q.D(3) <= c.D(3) &&
             c.D(3) <= q.D(4) && q.D(3) <= c.D(4) && c.D(4) <= q.D(4);
    case kSymbol:
      return q.D(2) == c.D(2) && q.D(3) == c.D(3) && PointDistance(q.D(0), q.D(1), c.D(0), c.D(1)) <= kCoincide &&
             doc.ElementString(qi) == doc.ElementString(ci);
    default:
      return false;
  }
}

// The box in which every duplicate of q lies: its reference point or extent, widened by the
// coincidence tolerance.
void ReferenceBox(const tgDrawBase& q, double b[4]) {
  switch (q.Kind) {
    case kLine:
      b[0] = std::min(q.D(0), q.D(2)), b[1] = std::min(q.D(1), q.D(3));
      b[2] = std::max(q.D(0), q.D(2)), b[3] = std::max(q.D(1), q.D(3));
      break;
    case kCircle:
    case kArc:
      b[0] = q.D(0) - std::fabs(q.D(2)), b[1] = q.D(1) - std::fabs(q.D(2));
      b[2] = q.D(0) + std::fabs(q.D(2)), b[3] = q.D(1) + std::fabs(q.D(2));
      break;
    default:
      b[0] = b[2] = q.D(0), b[1] = b[3] = q.D(1);
      break;
  }
  b[0] -= kCoincide, b[1] -= kCoincide, b[2] += kCoincide, b[3] += kCoincide;
}

void InformationBox(const std::string& text) {
  platform::MessageBox(text, LookupMessage(0x10), platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

}  // namespace

TCleanupValues& CleanupValues() {
  static TCleanupValues values;
  return values;
}

std::vector<int32_t> FindDuplicates(TDocument& doc) {
  std::vector<int32_t> gone;
  std::vector<char> deleted(size_t(std::max(doc.ElementCount, 0)), 0);
  std::vector<int32_t> near;
  for (int32_t qi = 0; qi < doc.ElementCount; ++qi) {
    const tgDrawBase& q = doc.Elements[size_t(qi)];
    if (deleted[size_t(qi)] || !InScope(doc, q) || q.Kind > kSymbol) continue;
    if ((q.Kind == kLine || q.Kind == kCircle || q.Kind == kArc) && q.LineType == kConstructionLineType) continue;
    double b[4];
    ReferenceBox(q, b);
    // A symbol's duplicates share its insertion point but not necessarily a box that holds
    // it: symbols are compared with every symbol in scope.
    near.clear();
    if (q.Kind == kSymbol) {
      for (int32_t ci = 0; ci < doc.ElementCount; ++ci) near.push_back(ci);
    } else {
      doc.ElementsInBox(b[0], b[1], b[2], b[3], near);
    }
    for (int32_t ci : near) {
      if (ci == qi || ci < 0 || ci >= doc.ElementCount || deleted[size_t(ci)]) continue;
      const tgDrawBase& c = doc.Elements[size_t(ci)];
      if (c.Kind != q.Kind || !InScope(doc, c)) continue;
      if (IsDuplicateOf(doc, qi, ci)) {
        deleted[size_t(ci)] = 1;
        gone.push_back(ci);
      }
    }
  }
  return gone;
}

void TCmdDeleteDuplicates::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x190610);
      SetInputMode(&c.W, 0, kInYesNo);
      c.Step = 1;
      return;
    case 1: {
      if (c.Event == kEvNo) {
        c.Restart();
        return;
      }
      if (c.Event != kEvYes) {
        platform::Beep();
        return;
      }
      std::optional<platform::Hourglass> busy(std::in_place);
      const std::vector<int32_t> gone = FindDuplicates(c.Doc);
      if (gone.empty()) {
        busy.reset();
        InformationBox(LookupMessage(0x190640));
      } else {
        TEdit e(c.Doc, TEdit::kMany);
        for (int32_t i : gone) {
          c.W.DrawElement(i, kMarkColour, false);
          e.Delete(i);
        }
        e.Commit();
        busy.reset();
        InformationBox(LookupMessage(0x190620) + std::to_string(gone.size()) + LookupMessage(0x190630));
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdFindShortSegments::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x190710);
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, CleanupValues().ShortSegmentLength);
      c.Step = 1;
      return;
    case 1: {
      double len = 0;
      if (!c.TakeNumber(len)) return;
      // A refused length is still offered next time, unless it is not a number at all.
      if (std::isfinite(len)) CleanupValues().ShortSegmentLength = len;
      if (!std::isfinite(len) || len < 0.0 || len > 100.0) {
        ShowOperationError(0x190720);
        return;
      }
      std::optional<platform::Hourglass> busy(std::in_place);
      int32_t found = 0;
      TMDIChild& W = c.W;
      for (int32_t i = 0; i < W.ElementCount; ++i) {
        const tgDrawBase& e = W.Elements[size_t(i)];
        if (e.Deleted || e.Page != W.CurrentPage || e.Layer != W.CurrentLayer) continue;
        if (e.Kind == kLine) {
          if (!(PointDistance(e.D(0), e.D(1), e.D(2), e.D(3)) < len)) continue;
          W.DrawSquareMarker(e.D(0), e.D(1));
          W.DrawSquareMarker(e.D(2), e.D(3));
          ++found;
        } else if (e.Kind == kArc) {
          const double arcLength =
              RadiansToDegrees(std::fabs(e.D(4) - e.D(3))) * (e.D(2) * 3.141592653589793 * 0.005555555555555556);
          if (!(arcLength < len)) continue;
          double sx, sy, ex, ey;
          ArcEndPoints(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), sx, sy, ex, ey);
          W.DrawSquareMarker(sx, sy);
          W.DrawSquareMarker(ex, ey);
          ++found;
        }
      }
      busy.reset();
      if (found > 0) InformationBox(LookupMessage(0x190730) + std::to_string(found) + LookupMessage(0x190740));
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TFamilyResetRegistrar kResetCleanupValues([] { CleanupValues().Reset(); });
const TCommandRegistrar kRegisterDuplicates = TCommandRegistrar::Of<TCmdDeleteDuplicates>(8060, "DuplicationFindButton");
const TCommandRegistrar kRegisterShortSegments =
    TCommandRegistrar::Of<TCmdFindShortSegments>(8070, "FindShortLineButton");
}  // namespace
