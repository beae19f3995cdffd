// The move-tab transforms.
#include "commands/edit/MoveCommands.h"

#include <cmath>

#include "base/Helpers.h"
#include "base/MainFormState.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/MoveRules.h"
#include "commands/edit/PickStep.h"
#include "docwindow/CommandSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/ElementTransform.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

using geom::kTol;

constexpr int32_t kPointFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kMaxCount = 256;

// Ends a transform: one undo step for all it recorded, then a restart.
void Finish(TMDIChild* W, int32_t recorded) {
  if (recorded > 0) W->CloseUndoStep();
  Restart(W);
}

// The count typed for the copies: truncated toward zero, within 1 .. max. False for another
// event (after a beep) or a bad count (after the error box).
bool TakeCount(TMDIChild* W, int32_t InputEvent, int32_t textId, int32_t max, int32_t& n) {
  if (InputEvent != kEvEntry) {
    platform::Beep();
    return false;
  }
  const double v = W->InputValue;
  if (!Finite(v) || std::trunc(v) < 1.0 || std::trunc(v) > double(max)) {
    ShowOperationError(textId);
    return false;
  }
  n = int32_t(std::trunc(v));
  return true;
}

// Marks the trapped elements, or shows the command's error and restarts.
bool MarkOrRestart(TMDIChild* W, int32_t textId, bool belowTexts = false) {
  if (MarkTrappedElements(W, belowTexts) > 0) return true;
  ShowOperationError(textId);
  Restart(W);
  return false;
}

// Step 0 of the transforms about a base point: the prompt, and a point or an x,y pair.
void AskBasePoint(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  SetInputMode(W, kPointFilter, kInSnapPoint | kInPair);
  MainForm().CommandStep = 1;
}

// A base or target point: a typed x,y pair, or a corner point (TakeCorner). False after a
// beep for any other event.
bool TakeBasePoint(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  if (InputEvent != kEvEntry) return TakeCorner(W, InputEvent, x, y);
  x = W->LastInputPoint.x;
  y = W->LastInputPoint.y;
  return true;
}

// Whether a displacement moves anything; if not (or it is no number) the command's error
// `textId` is shown and the command restarts.
bool TakeDisplacement(TMDIChild* W, double dx, double dy, int32_t textId) {
  if (Finite(dx) && Finite(dy) && (std::fabs(dx) >= kTol || std::fabs(dy) >= kTol)) return true;
  ShowOperationError(textId);
  Restart(W);
  return false;
}

// ---------------------------------------------------------------- parallel and base move

struct TMoveState {
  double Dx = 0, Dy = 0;
} g_move;

struct TBaseMoveState {
  double Bx = 0, By = 0;
} g_base;

void Shift(TMDIChild* W, double dx, double dy, int32_t n) {
  const auto shift = [W, dx, dy](tgDrawBase& rec, int32_t j) {
    xform::TranslateElement(*W, rec, dx * j, dy * j);
  };
  Finish(W, n > 0 ? TransformWithCopies(W, n, true, shift) : TransformInPlace(W, shift));
}

}  // namespace

void MoveCommand(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_move;
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x181110);
      SetInputMode(W, 0, kInPair);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent != kEvEntry && InputEvent != kEvSnapPoint) {
        platform::Beep();
        return;
      }
      v.Dx = W->LastInputPoint.x;
      v.Dy = W->LastInputPoint.y;
      if (!TakeDisplacement(W, v.Dx, v.Dy, 0x181120)) return;
      if (CopySwitchDown()) {
        ShowPrompt(W, 0x181130);
        SetInputMode(W, 0, kInNumber);
        f.CommandStep = 2;
        return;
      }
      if (MarkOrRestart(W, 0x181150)) Shift(W, v.Dx, v.Dy, 0);
      return;
    case 2: {
      int32_t n = 0;
      if (CopySwitchDown() && !TakeCount(W, InputEvent, 0x181140, kMaxCount, n)) return;
      if (MarkOrRestart(W, 0x181150)) Shift(W, v.Dx, v.Dy, n);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

void MoveBaseCommand(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_base;
  switch (f.CommandStep) {
    case 0:
      AskBasePoint(W, 0x181210);
      return;
    case 1:
      if (!TakeBasePoint(W, InputEvent, v.Bx, v.By)) return;
      ShowPrompt(W, 0x181220);
      f.CommandStep = 2;
      return;
    case 2: {
      double tx, ty;
      if (!TakeBasePoint(W, InputEvent, tx, ty)) return;
      const double dx = tx - v.Bx, dy = ty - v.By;
      if (!TakeDisplacement(W, dx, dy, 0x181230)) return;
      if (MarkOrRestart(W, 0x181240)) Shift(W, dx, dy, CopySwitchDown() ? 1 : 0);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

// ---------------------------------------------------------------- rotation

namespace {

struct TRotationState {
  double Cx = 0, Cy = 0;
  double Bx = 0, By = 0;
  double LastAngle = 0.0;
} g_rot;

// The point of a snapped point (2) or a picked element (4); false after a beep otherwise.
bool TakeSnappedOrPicked(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  if (InputEvent != kEvSnapPoint && InputEvent != kEvPick) {
    platform::Beep();
    return false;
  }
  return TakeCorner(W, InputEvent, x, y);
}

void Rotate(TMDIChild* W, int32_t n) {
  const double cx = g_rot.Cx, cy = g_rot.Cy, a = g_rot.LastAngle;
  const auto turn = [W, cx, cy, a](tgDrawBase& rec, int32_t j) { xform::RotateElement(*W, rec, cx, cy, a * j); };
  Finish(W, n > 0 ? TransformWithCopies(W, n, true, turn) : TransformInPlace(W, turn));
}

}  // namespace

double& LastRotationAngle() { return g_rot.LastAngle; }

void MoveRotCommand(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_rot;
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x181310);
      SetInputMode(W, kPointFilter, kInSnapPoint | kInPair);
      f.SetRepeatValue(false, 0.0);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent == kEvEntry) {
        v.Cx = W->LastInputPoint.x;
        v.Cy = W->LastInputPoint.y;
      } else if (!TakeSnappedOrPicked(W, InputEvent, v.Cx, v.Cy)) {
        return;
      }
      ShowPrompt(W, 0x181320);
      SetInputMode(W, kPointFilter, kInSnapPoint | kInNumber);
      f.SetRepeatValue(true, RadiansToDegrees(v.LastAngle));
      f.CommandStep = 2;
      return;
    case 2:
      if (InputEvent == kEvEntry) {
        const double deg = W->InputValue;
        if (!Finite(deg) || std::fabs(deg) >= 360.0 || deg == 0.0) {
          ShowOperationError(0x181330);
          return;
        }
        v.LastAngle = DegreesToRadians(deg);
        if (CopySwitchDown()) {
          ShowPrompt(W, 0x181340);
          SetInputMode(W, 0, kInNumber);
          f.SetRepeatValue(false, 0.0);
          f.CommandStep = 4;
          return;
        }
        if (MarkOrRestart(W, 0x1813B0)) Rotate(W, 0);
        return;
      }
      if (!TakeSnappedOrPicked(W, InputEvent, v.Bx, v.By)) return;
      if (PointDistance(v.Bx, v.By, v.Cx, v.Cy) < kTol) {
        ShowOperationError(0x181350);
        return;
      }
      ShowPrompt(W, 0x181360);
      SetInputMode(W, kPointFilter, kInSnapPoint);
      f.CommandStep = 3;
      return;
    case 3: {
      double mx, my;
      if (!TakeSnappedOrPicked(W, InputEvent, mx, my)) return;
      if (PointDistance(mx, my, v.Cx, v.Cy) < kTol) {
        ShowOperationError(0x181370);
        return;
      }
      if (PointDistance(mx, my, v.Bx, v.By) < kTol) {
        ShowOperationError(0x181380);
        return;
      }
      // Not folded: across the positive x axis the turn comes out the long way round, which
      // puts the elements in the same place.
      v.LastAngle = AngleOfPseudoAngle(PseudoAngleOfVector(v.Cx, v.Cy, mx, my)) -
                    AngleOfPseudoAngle(PseudoAngleOfVector(v.Cx, v.Cy, v.Bx, v.By));
      if (std::fabs(v.LastAngle) < kTol) {
        ShowOperationError(0x181390);
        return;
      }
      if (MarkOrRestart(W, 0x1813B0)) Rotate(W, CopySwitchDown() ? 1 : 0);
      return;
    }
    case 4: {
      int32_t n = 0;
      if (CopySwitchDown() && !TakeCount(W, InputEvent, 0x1813A0, kMaxCount, n)) return;
      if (MarkOrRestart(W, 0x1813B0)) Rotate(W, n);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

// ---------------------------------------------------------------- mirror

void MoveMirrCommand(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x181410, {}, kPickLine);
      return;
    case 1: {
      const int32_t l = TakePickedElement(W, InputEvent, {kLine});
      if (l < 0) return;
      const tgDrawBase& line = W->Elements[size_t(l)];
      const xform::TMirrorAxis axis = xform::TMirrorAxis::FromLine(line.D(0), line.D(1), line.D(2), line.D(3));
      if (!MarkOrRestart(W, 0x181420, true)) return;
      const auto mirror = [W, axis](tgDrawBase& rec, int32_t) { xform::MirrorElement(*W, rec, axis); };
      Finish(W, CopySwitchDown() ? TransformWithCopies(W, 1, true, mirror, xform::MirrorChangesKind)
                                 : TransformInPlace(W, mirror));
      return;
    }
    default:
      Restart(W);
      return;
  }
}

// ---------------------------------------------------------------- scale

namespace {
struct TScaleState {
  double Bx = 0, By = 0;
} g_scale;
}  // namespace

void MoveScaleCommand(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_scale;
  switch (f.CommandStep) {
    case 0:
      AskBasePoint(W, 0x181510);
      return;
    case 1:
      if (!TakeBasePoint(W, InputEvent, v.Bx, v.By)) return;
      ShowPrompt(W, 0x181520);
      SetInputMode(W, 0, kInNumber);
      f.CommandStep = 2;
      return;
    case 2: {
      if (InputEvent != kEvEntry) {
        platform::Beep();
        return;
      }
      const double k = W->InputValue;
      if (!Finite(k) || k < 0.01 || k > 100.0 || k == 1.0) {
        ShowOperationError(0x181530);
        return;
      }
      if (!MarkOrRestart(W, 0x181540)) return;
      const double bx = v.Bx, by = v.By;
      const auto scale = [W, bx, by, k](tgDrawBase& rec, int32_t) { xform::ScaleElement(*W, rec, bx, by, k); };
      Finish(W, CopySwitchDown() ? TransformWithCopies(W, 1, true, scale, xform::ScaleChangesKind)
                                 : TransformInPlace(W, scale));
      return;
    }
    default:
      Restart(W);
      return;
  }
}

// ---------------------------------------------------------------- grid copy

namespace {

constexpr int32_t kMaxGridCount = 10000;

struct TGridState {
  double Dx = 0, Dy = 0;
  int32_t Nx = 1, Ny = 1;
} g_grid;

// Takes "displacement, count" from the input point; false when the step stays or restarted.
bool TakeGridEntry(TMDIChild* W, int32_t InputEvent, double& d, int32_t& n) {
  if (InputEvent != kEvEntry && InputEvent != kEvSnapPoint) {
    platform::Beep();
    return false;
  }
  d = W->LastInputPoint.x;
  const double count = W->LastInputPoint.y;
  if (!Finite(d) || std::fabs(d) < kTol) {
    ShowOperationError(0x182420);
    Restart(W);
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

void GridCopyCommand(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_grid;
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x182410);
      SetInputMode(W, 0, kInPair);
      f.CommandStep = 1;
      return;
    case 1:
      if (!TakeGridEntry(W, InputEvent, v.Dx, v.Nx)) return;
      ShowPrompt(W, 0x182440);
      SetInputMode(W, 0, kInPair);
      f.CommandStep = 2;
      return;
    case 2: {
      if (!TakeGridEntry(W, InputEvent, v.Dy, v.Ny)) return;
      const int32_t marked = MarkTrappedElements(W);
      if (marked == 0) {
        ShowOperationError(0x182450);
        Restart(W);
        return;
      }
      // A grid that would add more elements than memory sensibly holds is refused, and the
      // rows can be typed again.
      if ((int64_t(v.Nx) * v.Ny - 1) * marked > kMaxGridCopies) {
        ShowOperationError(0x182430);
        return;
      }
      int32_t recorded = 0;
      {
        platform::Hourglass busy;
        const int32_t count = W->ElementCount;
        for (int32_t k = 0; k < v.Ny; ++k) {
          for (int32_t l = 0; l < v.Nx; ++l) {
            if (k == 0 && l == 0) continue;
            const double dx = l * v.Dx, dy = k * v.Dy;
            for (int32_t i = 0; i < count; ++i) {
              if (!W->Elements[size_t(i)].Mark) continue;
              tgDrawBase rec = W->Elements[size_t(i)];
              xform::TranslateElement(*W, rec, dx, dy);
              if (DuplicateElement(W, i, rec, false, rec.Color) < 0) break;
              ++recorded;
            }
          }
        }
      }
      Finish(W, recorded);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterMove(7100, MoveCommand);
const TCommandRegistrar kRegisterMoveBase(7110, MoveBaseCommand);
const TCommandRegistrar kRegisterMoveRot(7120, MoveRotCommand);
const TCommandRegistrar kRegisterMoveMirr(7130, MoveMirrCommand);
const TCommandRegistrar kRegisterMoveScale(7140, MoveScaleCommand);
const TCommandRegistrar kRegisterGridCopy(7220, GridCopyCommand);
}  // namespace
