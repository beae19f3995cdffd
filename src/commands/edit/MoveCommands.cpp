// The move-tab transforms.
#include "commands/edit/MoveCommands.h"

#include <cmath>

#include "base/Helpers.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/EditValues.h"
#include "commands/edit/MoveRules.h"
#include "commands/edit/PickStep.h"
#include "docwindow/PickSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/ElementTransform.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

using geom::kTol;

constexpr int32_t kPointFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kMaxCount = 256;

// Ends a transform: one undo step for all it recorded, then a restart.
void Finish(TCommandContext& c, TEdit& e) {
  e.Commit();
  c.Restart();
}

// The count typed for the copies: truncated toward zero, within 1 .. max. False for another
// event (after a beep) or a bad count (after the error box).
bool TakeCount(const TCommandContext& c, int32_t textId, int32_t max, int32_t& n) {
  if (c.Event != kEvEntry) {
    platform::Beep();
    return false;
  }
  const double v = c.W.InputValue;
  if (!Finite(v) || std::trunc(v) < 1.0 || std::trunc(v) > double(max)) {
    ShowOperationError(textId);
    return false;
  }
  n = int32_t(std::trunc(v));
  return true;
}

// Marks the trapped elements, or shows the command's error and restarts.
bool MarkOrRestart(TCommandContext& c, int32_t textId, bool belowTexts = false) {
  if (MarkTrappedElements(&c.W, belowTexts) > 0) return true;
  ShowOperationError(textId);
  c.Restart();
  return false;
}

// Step 0 of the transforms about a base point: the prompt, and a point or an x,y pair.
void AskBasePoint(TCommandContext& c, int32_t textId) {
  c.Prompt(textId);
  SetInputMode(&c.W, kPointFilter, kInSnapPoint | kInPair);
  c.Step = 1;
}

// A base or target point: a typed x,y pair, or a corner point (TakeCorner). False after a
// beep for any other event.
bool TakeBasePoint(const TCommandContext& c, double& x, double& y) {
  if (c.Event != kEvEntry) return TakeCorner(c, x, y);
  x = c.W.LastInputPoint.x;
  y = c.W.LastInputPoint.y;
  return true;
}

// Whether a displacement moves anything; if not (or it is no number) the command's error
// `textId` is shown and the command restarts.
bool TakeDisplacement(TCommandContext& c, double dx, double dy, int32_t textId) {
  if (Finite(dx) && Finite(dy) && (std::fabs(dx) >= kTol || std::fabs(dy) >= kTol)) return true;
  ShowOperationError(textId);
  c.Restart();
  return false;
}

// ---------------------------------------------------------------- parallel and base move

// Moves the marked elements by (dx, dy), or with n > 0 adds n copies moved by (dx, dy) each.
void Shift(TCommandContext& c, double dx, double dy, int32_t n) {
  TMDIChild* W = &c.W;
  const auto shift = [W, dx, dy](tgDrawBase& rec, int32_t j) {
    xform::TranslateElement(*W, rec, dx * j, dy * j);
  };
  TEdit e(c.Doc, TEdit::kMany);
  if (n > 0)
    TransformWithCopies(c, e, n, true, shift);
  else
    TransformInPlace(e, W, shift);
  Finish(c, e);
}

}  // namespace

void TCmdMoveCommand::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x181110);
      SetInputMode(&c.W, 0, kInPair);
      c.Step = 1;
      return;
    case 1:
      if (c.Event != kEvEntry && c.Event != kEvSnapPoint) {
        platform::Beep();
        return;
      }
      Dx = c.W.LastInputPoint.x;
      Dy = c.W.LastInputPoint.y;
      if (!TakeDisplacement(c, Dx, Dy, 0x181120)) return;
      if (CopySwitchDown(c)) {
        c.Prompt(0x181130);
        SetInputMode(&c.W, 0, kInNumber);
        c.Step = 2;
        return;
      }
      if (MarkOrRestart(c, 0x181150)) Shift(c, Dx, Dy, 0);
      return;
    case 2: {
      int32_t n = 0;
      if (CopySwitchDown(c) && !TakeCount(c, 0x181140, kMaxCount, n)) return;
      if (MarkOrRestart(c, 0x181150)) Shift(c, Dx, Dy, n);
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdMoveBaseCommand::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskBasePoint(c, 0x181210);
      return;
    case 1:
      if (!TakeBasePoint(c, Bx, By)) return;
      c.Prompt(0x181220);
      c.Step = 2;
      return;
    case 2: {
      double tx, ty;
      if (!TakeBasePoint(c, tx, ty)) return;
      const double dx = tx - Bx, dy = ty - By;
      if (!TakeDisplacement(c, dx, dy, 0x181230)) return;
      if (MarkOrRestart(c, 0x181240)) Shift(c, dx, dy, CopySwitchDown(c) ? 1 : 0);
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// ---------------------------------------------------------------- rotation

namespace {

// The point of a snapped point (2) or a picked element (4); false after a beep otherwise.
bool TakeSnappedOrPicked(const TCommandContext& c, double& x, double& y) {
  if (c.Event != kEvSnapPoint && c.Event != kEvPick) {
    platform::Beep();
    return false;
  }
  return TakeCorner(c, x, y);
}

}  // namespace

double& LastRotationAngle() { return EditFamilyValues().LastRotationAngle; }

// Turns the marked elements about the centre by the last angle, or with n > 0 adds n copies
// turned by that angle each.
void TCmdMoveRotCommand::Rotate(TCommandContext& c, int32_t n) {
  TMDIChild* W = &c.W;
  const double cx = Cx, cy = Cy, a = LastRotationAngle();
  const auto turn = [W, cx, cy, a](tgDrawBase& rec, int32_t j) { xform::RotateElement(*W, rec, cx, cy, a * j); };
  TEdit e(c.Doc, TEdit::kMany);
  if (n > 0)
    TransformWithCopies(c, e, n, true, turn);
  else
    TransformInPlace(e, W, turn);
  Finish(c, e);
}

void TCmdMoveRotCommand::Run(TCommandContext& c) {
  double& angle = LastRotationAngle();
  switch (c.Step) {
    case 0:
      c.Prompt(0x181310);
      SetInputMode(&c.W, kPointFilter, kInSnapPoint | kInPair);
      c.SetRepeatValue(false, 0.0);
      c.Step = 1;
      return;
    case 1:
      if (c.Event == kEvEntry) {
        Cx = c.W.LastInputPoint.x;
        Cy = c.W.LastInputPoint.y;
      } else if (!TakeSnappedOrPicked(c, Cx, Cy)) {
        return;
      }
      c.Prompt(0x181320);
      SetInputMode(&c.W, kPointFilter, kInSnapPoint | kInNumber);
      c.SetRepeatValue(true, RadiansToDegrees(angle));
      c.Step = 2;
      return;
    case 2:
      if (c.Event == kEvEntry) {
        const double deg = c.W.InputValue;
        if (!Finite(deg) || std::fabs(deg) >= 360.0 || deg == 0.0) {
          ShowOperationError(0x181330);
          return;
        }
        angle = DegreesToRadians(deg);
        if (CopySwitchDown(c)) {
          c.Prompt(0x181340);
          SetInputMode(&c.W, 0, kInNumber);
          c.SetRepeatValue(false, 0.0);
          c.Step = 4;
          return;
        }
        if (MarkOrRestart(c, 0x1813B0)) Rotate(c, 0);
        return;
      }
      if (!TakeSnappedOrPicked(c, Bx, By)) return;
      if (PointDistance(Bx, By, Cx, Cy) < kTol) {
        ShowOperationError(0x181350);
        return;
      }
      c.Prompt(0x181360);
      SetInputMode(&c.W, kPointFilter, kInSnapPoint);
      c.Step = 3;
      return;
    case 3: {
      double mx, my;
      if (!TakeSnappedOrPicked(c, mx, my)) return;
      if (PointDistance(mx, my, Cx, Cy) < kTol) {
        ShowOperationError(0x181370);
        return;
      }
      if (PointDistance(mx, my, Bx, By) < kTol) {
        ShowOperationError(0x181380);
        return;
      }
      // Not folded: across the positive x axis the turn comes out the long way round, which
      // puts the elements in the same place.
      angle = AngleOfPseudoAngle(PseudoAngleOfVector(Cx, Cy, mx, my)) -
              AngleOfPseudoAngle(PseudoAngleOfVector(Cx, Cy, Bx, By));
      if (std::fabs(angle) < kTol) {
        ShowOperationError(0x181390);
        return;
      }
      if (MarkOrRestart(c, 0x1813B0)) Rotate(c, CopySwitchDown(c) ? 1 : 0);
      return;
    }
    case 4: {
      int32_t n = 0;
      if (CopySwitchDown(c) && !TakeCount(c, 0x1813A0, kMaxCount, n)) return;
      if (MarkOrRestart(c, 0x1813B0)) Rotate(c, n);
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// ---------------------------------------------------------------- mirror

void TCmdMoveMirrCommand::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x181410, {}, kPickLine);
      return;
    case 1: {
      const int32_t l = TakePickedElement(c, {kLine});
      if (l < 0) return;
      const tgDrawBase& line = W->Elements[size_t(l)];
      const xform::TMirrorAxis axis = xform::TMirrorAxis::FromLine(line.D(0), line.D(1), line.D(2), line.D(3));
      if (!MarkOrRestart(c, 0x181420, true)) return;
      const auto mirror = [W, axis](tgDrawBase& rec, int32_t) { xform::MirrorElement(*W, rec, axis); };
      TEdit e(c.Doc, TEdit::kMany);
      if (CopySwitchDown(c))
        TransformWithCopies(c, e, 1, true, mirror, xform::MirrorChangesKind);
      else
        TransformInPlace(e, W, mirror);
      Finish(c, e);
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// ---------------------------------------------------------------- scale

void TCmdMoveScaleCommand::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskBasePoint(c, 0x181510);
      return;
    case 1:
      if (!TakeBasePoint(c, Bx, By)) return;
      c.Prompt(0x181520);
      SetInputMode(W, 0, kInNumber);
      c.Step = 2;
      return;
    case 2: {
      if (c.Event != kEvEntry) {
        platform::Beep();
        return;
      }
      const double k = W->InputValue;
      if (!Finite(k) || k < 0.01 || k > 100.0 || k == 1.0) {
        ShowOperationError(0x181530);
        return;
      }
      if (!MarkOrRestart(c, 0x181540)) return;
      const double bx = Bx, by = By;
      const auto scale = [W, bx, by, k](tgDrawBase& rec, int32_t) { xform::ScaleElement(*W, rec, bx, by, k); };
      TEdit e(c.Doc, TEdit::kMany);
      if (CopySwitchDown(c))
        TransformWithCopies(c, e, 1, true, scale, xform::ScaleChangesKind);
      else
        TransformInPlace(e, W, scale);
      Finish(c, e);
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// ---------------------------------------------------------------- grid copy

namespace {

constexpr int32_t kMaxGridCount = 10000;

// Takes "displacement, count" from the input point; false when the step stays or restarted.
bool TakeGridEntry(TCommandContext& c, double& d, int32_t& n) {
  if (c.Event != kEvEntry && c.Event != kEvSnapPoint) {
    platform::Beep();
    return false;
  }
  d = c.W.LastInputPoint.x;
  const double count = c.W.LastInputPoint.y;
  if (!Finite(d) || std::fabs(d) < kTol) {
    ShowOperationError(0x182420);
    c.Restart();
    return false;
  }
  if (!Finite(count) || std::trunc(count) < 1.0 || std::trunc(count) > double(kMaxGridCount)) {
    ShowOperationError(0x182430);
    return false;
  }
  n = int32_t(std::trunc(count));
  return true;
}

}  // namespace

void TCmdGridCopyCommand::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x182410);
      SetInputMode(W, 0, kInPair);
      c.Step = 1;
      return;
    case 1:
      if (!TakeGridEntry(c, Dx, Nx)) return;
      c.Prompt(0x182440);
      SetInputMode(W, 0, kInPair);
      c.Step = 2;
      return;
    case 2: {
      if (!TakeGridEntry(c, Dy, Ny)) return;
      const int32_t marked = MarkTrappedElements(W);
      if (marked == 0) {
        ShowOperationError(0x182450);
        c.Restart();
        return;
      }
      // A grid that would add more elements than memory sensibly holds is refused, and the
      // rows can be typed again.
      if ((int64_t(Nx) * Ny - 1) * marked > kMaxGridCopies) {
        ShowOperationError(0x182430);
        return;
      }
      TEdit e(c.Doc, TEdit::kMany);
      {
        platform::Hourglass busy;
        const int32_t count = W->ElementCount;
        for (int32_t k = 0; k < Ny; ++k) {
          for (int32_t l = 0; l < Nx; ++l) {
            if (k == 0 && l == 0) continue;
            const double dx = l * Dx, dy = k * Dy;
            for (int32_t i = 0; i < count; ++i) {
              if (!W->Elements[size_t(i)].Mark) continue;
              tgDrawBase rec = W->Elements[size_t(i)];
              xform::TranslateElement(*W, rec, dx, dy);
              if (DuplicateElement(e, W, i, rec, false, rec.Color) < 0) break;
            }
          }
        }
      }
      Finish(c, e);
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterMove = TCommandRegistrar::Of<TCmdMoveCommand>(7100, "MoveButton");
const TCommandRegistrar kRegisterMoveBase = TCommandRegistrar::Of<TCmdMoveBaseCommand>(7110, "MoveBaseButton");
const TCommandRegistrar kRegisterMoveRot = TCommandRegistrar::Of<TCmdMoveRotCommand>(7120, "MoveRotButton");
const TCommandRegistrar kRegisterMoveMirr = TCommandRegistrar::Of<TCmdMoveMirrCommand>(7130, "MoveMirrButton");
const TCommandRegistrar kRegisterMoveScale = TCommandRegistrar::Of<TCmdMoveScaleCommand>(7140, "MoveScaleButton");
const TCommandRegistrar kRegisterGridCopy = TCommandRegistrar::Of<TCmdGridCopyCommand>(7220, "GridCopyButton");
}  // namespace
