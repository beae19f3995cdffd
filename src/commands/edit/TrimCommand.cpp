// The trim command.
#include "commands/edit/TrimCommand.h"

#include <vector>

#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "docwindow/PickSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/TrimGeometry.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

// Adds the piece split off element i (a second undo step).
void AddPiece(TMDIChild* W, int32_t i, const trim::TResult& r) {
  const tgDrawBase e = W->Elements[size_t(i)];
  int32_t added;
  if (e.Kind == kLine)
    added = W->AddLine({e.Color, e.LineType, e.Width}, {.X1 = r.Piece[0], .Y1 = r.Piece[1], .X2 = r.Piece[2],
                                                        .Y2 = r.Piece[3]});
  else
    added = W->AddArc({e.Color, e.LineType, e.Width}, {.Cx = e.D(0), .Cy = e.D(1), .R = e.D(2), .Start = r.Piece[0],
                                                       .End = r.Piece[1]});
  // The piece lies on the picked element's page and layer.
  if (added >= 0) {
    W->Elements[size_t(added)].Page = e.Page;
    W->Elements[size_t(added)].Layer = e.Layer;
  }
  TEdit edit(*W);
  edit.Added(added);
  edit.Commit();
}

// Changes element i as the trim decided (one undo step) and draws it again. With
// `addPieceFirst` the piece split off is added (a second undo step) while the element is
// erased, before it changes.
void ChangeElement(TMDIChild* W, int32_t i, const trim::TResult& r, bool addPieceFirst = false) {
  TEdit change(*W);
  BeginChange(change, W, i);
  change.Commit();
  if (addPieceFirst) AddPiece(W, i, r);
  tgDrawBase& e = W->Elements[size_t(i)];
  if (e.Kind == kLine) {
    for (int k = 0; k < 4; ++k) e.SetD(k, r.Keep[k]);
  } else {
    e.Kind = kArc;
    e.SetD(3, r.Keep[0]);
    e.SetD(4, r.Keep[1]);
  }
  W->TouchElement(i);
  W->DrawElement(i, e.Color, false);
}

void DeleteWhole(TMDIChild* W, int32_t i) {
  TEdit e(*W);
  DeleteElement(e, W, i);
  e.Commit();
}

}  // namespace

void TCmdTrim::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x170410, {}, kPickCurrentLayer | kPickLine | kPickCircle | kPickArc);
      return;
    case 1: {
      const int32_t i = TakePickedElement(c, {kLine, kCircle, kArc});
      if (i < 0) return;
      const double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
      std::vector<tgDPoint> cuts;
      if (!trim::CollectCuts(*W, i, cuts)) {
        platform::Beep();
        return;
      }
      const tgDrawBase e = W->Elements[size_t(i)];
      trim::TResult r;
      if (e.Kind == kLine)
        r = cuts.empty() ? trim::TResult{} : trim::TrimLine(e.D(0), e.D(1), e.D(2), e.D(3), cuts, px, py);
      else if (e.Kind == kCircle)
        r = trim::TrimCircle(e.D(0), e.D(1), e.D(2), cuts, px, py);
      else
        r = cuts.empty() ? trim::TResult{} : trim::TrimArc(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), cuts, px, py);
      // Nothing cuts it (or a circle touched at one point only): it goes as a whole and the
      // command stays for the next pick.
      if (cuts.empty() || (e.Kind == kCircle && r.Action == trim::TResult::kDelete)) {
        DeleteWhole(W, i);
        return;
      }
      switch (r.Action) {
        case trim::TResult::kDelete:
          DeleteWhole(W, i);
          break;
        case trim::TResult::kChange:
          ChangeElement(W, i, r);
          break;
        case trim::TResult::kSplit:
          if (e.Kind == kLine) {
            ChangeElement(W, i, r);
            AddPiece(W, i, r);
          } else {
            // The arc's piece is added while the arc is erased, then the arc is shortened.
            ChangeElement(W, i, r, true);
          }
          break;
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterTrim = TCommandRegistrar::Of<TCmdTrim>(6040, "TrimButton");
}  // namespace
