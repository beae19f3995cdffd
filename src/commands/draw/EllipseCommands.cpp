// The ellipse and cloud commands.
#include "commands/draw/EllipseCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/LineCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"

namespace {

constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kMaxCloudPoints = 100;

double g_major = 10.0, g_minor = 5.0, g_angle = 0.0;
double g_rotateAngle = 0.0;
int32_t g_divisions = 32;
double g_pitch = 10.0;
tgDPoint g_centre{0, 0};
int32_t g_ellipse = -1;

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

bool TakeNumber(TMDIChild* W, int32_t InputEvent, double& v) {
  if (InputEvent != kEvEntry || !std::isfinite(W->InputValue)) {
    platform::Beep();
    return false;
  }
  v = W->InputValue;
  return true;
}

void AskNumber(TMDIChild* W, int32_t textId, const char* text, double repeat, int32_t nextStep) {
  ShowPrompt(W, textId, text);
  SetInputMode(W, 0, kInNumber);
  MainForm().SetRepeatValue(true, repeat);
  MainForm().CommandStep = nextStep;
}

// A live ellipse picked for event 4, or -1 after a beep.
int32_t TakeEllipse(TMDIChild* W, int32_t InputEvent) {
  const int32_t i = W->HoverState;
  if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount || W->Elements[i].Kind != kEllipse) {
    platform::Beep();
    return -1;
  }
  return i;
}

// The point of ellipse e at parameter t (axes stored as full lengths).
tgDPoint EllipsePointAt(const tgDrawBase& e, double t) {
  const double a = e.D(3) * 0.5, b = e.D(4) * 0.5, th = e.D(2);
  const double c = std::cos(t), s = std::sin(t);
  return {e.D(0) + a * c * std::cos(th) - b * s * std::sin(th), e.D(1) + a * c * std::sin(th) + b * s * std::cos(th)};
}

}  // namespace

double& EllipseMajorDiameter() { return g_major; }
double& EllipseMinorDiameter() { return g_minor; }
double& EllipsePlacementAngle() { return g_angle; }
double& EllipseRotateAngle() { return g_rotateAngle; }
int32_t& EllipseDivisionCount() { return g_divisions; }
double& CloudPitch() { return g_pitch; }

void CmdEllipse(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  double v = 0.0;
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x120610, "楕円中心点を入力して下さい");
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent != kEvEntry && InputEvent != kEvSnapPoint && InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      g_centre = W->LastInputPoint;
      AskNumber(W, 0x120620, "長軸径を入力して下さい", g_major, 2);
      return;
    case 2:
      if (!TakeNumber(W, InputEvent, v)) return;
      g_major = std::fabs(v);
      if (g_major < 0.01) {
        ShowOperationError(0x120630, "長軸径の値がおかしい");
        return;
      }
      AskNumber(W, 0x120640, "短軸径を入力して下さい", g_minor, 3);
      return;
    case 3:
      if (!TakeNumber(W, InputEvent, v)) return;
      g_minor = std::fabs(v);
      if (g_minor < 0.01) {
        ShowOperationError(0x120650, "短軸径の値がおかしい");
        return;
      }
      AskNumber(W, 0x120660, "配置角度を入力して下さい", g_angle, 4);
      return;
    case 4: {
      if (!TakeNumber(W, InputEvent, v)) return;
      g_angle = v;
      if (std::fabs(v) > 180.0) {
        ShowOperationError(0x120670, "配置角度の値がおかしい");
        return;
      }
      const int32_t i = W->AddEllipse(W->GetLinePen(), f.CurrentLineType, f.CurrentLineWidth, g_centre.x, g_centre.y,
                                      DegreesToRadians(v), g_major, g_minor, 0.0, geom::kTwoPi, true);
      if (W->RecordUndo(TDocument::kUndoAdded, i)) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdEllipseRotate(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x120710, "配置角度変更楕円を選択して下さい");
      SetInputMode(W, kPickEllipse | kPickCurrentLayer, 0);
      f.CommandStep = 1;
      return;
    case 1:
      if ((g_ellipse = TakeEllipse(W, InputEvent)) < 0) return;
      AskNumber(W, 0x120720, "配置角度を入力して下さい", g_rotateAngle, 2);
      return;
    case 2: {
      double v;
      if (!TakeNumber(W, InputEvent, v)) return;
      g_rotateAngle = v;
      if (std::fabs(v) > 180.0) {
        ShowOperationError(0x120730, "配置角度の値がおかしい");
        return;
      }
      const int32_t i = g_ellipse;
      if (i >= 0 && i < W->ElementCount && W->Elements[i].Kind == kEllipse) {
        if (W->RecordUndo(TDocument::kUndoChanged, i)) W->CloseUndoStep();
        W->DrawElement(i, 17, false);
        W->Elements[i].SetD(2, DegreesToRadians(v));
        W->DrawElement(i, W->Elements[i].Color, false);
      }
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdEllipseToLines(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x120810, "分解する楕円を選択して下さい");
      SetInputMode(W, kPickEllipse | kPickCurrentLayer, 0);
      f.CommandStep = 1;
      return;
    case 1:
      if ((g_ellipse = TakeEllipse(W, InputEvent)) < 0) return;
      AskNumber(W, 0x120820, "分割数を入力して下さい", g_divisions, 2);
      return;
    case 2: {
      double v;
      if (!TakeNumber(W, InputEvent, v)) return;
      // Truncated towards zero and kept even when refused; beyond the range of an int it is
      // refused as out of range.
      const int32_t n = std::fabs(v) < 1e9 ? static_cast<int32_t>(v) : 0;
      g_divisions = n;
      if (n < 10 || n > 360) {
        ShowOperationError(0x120830, "分割数が範囲外です。（１０～３６０）");
        return;
      }
      const int32_t i = g_ellipse;
      if (i < 0 || i >= W->ElementCount || W->Elements[i].Kind != kEllipse || W->Elements[i].Deleted) {
        Restart(W);
        return;
      }
      if (W->RecordUndo(TDocument::kUndoDeleted, i)) W->CloseUndoStep();
      W->Elements[i].Deleted = 1;
      W->DrawElement(i, 17, false);
      const tgDrawBase e = W->Elements[i];
      const double t0 = e.D(5), t1 = e.D(6);
      const double h = std::fabs(t1 - t0) / n;
      tgDPoint prev = EllipsePointAt(e, t0);
      double t = t0 + h;
      bool recorded = false;
      for (int32_t k = 0; k < n + 1; ++k) {
        bool last = false;
        if (t + h > t1 + 0.00005) {
          t = t1;
          last = true;
        }
        const tgDPoint p = EllipsePointAt(e, t);
        recorded |= W->RecordUndo(TDocument::kUndoAddedMany,
                                  W->AddLine(e.Color, e.LineType, e.Width, prev.x, prev.y, p.x, p.y, true));
        prev = p;
        if (last) break;
        t += h;
      }
      if (recorded) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default:
      return;
  }
}

bool CloudArcs(const std::vector<tgDPoint>& vertices, double pitch, std::vector<TCloudArc>& arcs,
               int64_t maxPerSide) {
  arcs.clear();
  if (!(pitch > 0) || vertices.size() < 2) return false;
  const size_t n = vertices.size();
  // The number of arcs per side first, so that a refused cloud adds nothing.
  std::vector<int64_t> counts(n);
  for (size_t k = 0; k < n; ++k) {
    const tgDPoint& a = vertices[k];
    const tgDPoint& b = vertices[(k + 1) % n];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double need = std::ceil(len / pitch);
    if (!std::isfinite(need) || need > static_cast<double>(maxPerSide)) return false;
    int64_t m = need < 1 ? 1 : static_cast<int64_t>(need);
    while (len / m > pitch) ++m;
    while (m > 1 && len / (m - 1) <= pitch) --m;
    if (m > maxPerSide) return false;
    counts[k] = m;
  }
  constexpr double kTheta = 2.0 * geom::kPi / 3.0;  // 120 degrees
  const double turn = (geom::kPi - kTheta) / 2.0;   // 30 degrees
  for (size_t k = 0; k < n; ++k) {
    const tgDPoint& a = vertices[k];
    const tgDPoint& b = vertices[(k + 1) % n];
    const int64_t m = counts[k];
    const double stepX = (b.x - a.x) / m, stepY = (b.y - a.y) / m;
    for (int64_t j = 0; j < m; ++j) {
      const double sx = a.x + j * stepX, sy = a.y + j * stepY;
      const double ex = a.x + (j + 1) * stepX, ey = a.y + (j + 1) * stepY;
      const double k2 = 1.0 / (2.0 * std::cos(turn));
      const double px = ex + (sx - ex) * k2, py = ey + (sy - ey) * k2;
      double ox, oy;
      RotatePoint(px, py, ex, ey, turn, ox, oy);
      const double start = std::atan2(ey - oy, ex - ox);
      arcs.push_back({ox, oy, std::hypot(ex - ox, ey - oy), start, start + kTheta});
    }
  }
  return true;
}

namespace {

void ShowCloudPointText(TMDIChild* W) {
  ShowStatusText(W, LookupMessage(0x120E10) + std::to_string(W->EnteredCount + 1) + LookupMessage(0x120E20));
}

bool IsEntered(const TMDIChild* W, double x, double y) {
  for (int32_t k = 0; k < W->EnteredCount && k < kMaxCloudPoints; ++k)
    if (W->EnteredPoints[k].x == x && W->EnteredPoints[k].y == y) return true;
  return false;
}

}  // namespace

void CmdCloud(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  int32_t& count = W->EnteredCount;
  switch (f.CommandStep) {
    case 0:
      count = 0;
      ShowCloudPointText(W);
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1:
      if (count < 0 || count > kMaxCloudPoints) count = 0;
      switch (InputEvent) {
        case kEvEntry:
        case kEvSnapPoint:
        case kEvFreePoint:
        case kEvPick: {
          double x = W->LastInputPoint.x, y = W->LastInputPoint.y;
          if (InputEvent == kEvPick) {
            const int32_t i = W->HoverState;
            if (i < 0 || i >= W->ElementCount || W->Elements[i].Kind > kEllipse) {
              platform::Beep();
              return;
            }
            SnapToPickedElement(W, x, y);
            if (IsEntered(W, x, y)) {
              platform::Beep();
              return;
            }
            W->LastInputPoint = {x, y};
          }
          if (count >= kMaxCloudPoints || IsEntered(W, x, y)) {
            platform::Beep();
            return;
          }
          W->DrawEnteredPointMarker(x, y);
          W->EnteredPoints[count++] = {x, y};
          ShowCloudPointText(W);
          return;
        }
        case kEvBackspace:
          if (count > 0)
            --count;
          else
            platform::Beep();
          ShowCloudPointText(W);
          return;
        default:
          if (count < 3) {
            ShowOperationError(0x120E30, "雲形の生成には３点以上必要です");
            return;
          }
          AskNumber(W, 0x120E40, "雲ピッチを入力して下さい", g_pitch, 2);
          return;
      }
    case 2: {
      f.SetRepeatValue(false, 0.0);
      double v;
      if (!TakeNumber(W, InputEvent, v)) return;
      const double p = std::fabs(v);
      std::vector<TCloudArc> arcs;
      const int32_t n = count < 0 ? 0 : count > kMaxCloudPoints ? kMaxCloudPoints : count;
      // A side needing more than 100000 arcs is refused as the pitch out of range.
      if (p < 1.0 || p > 100.0 || !CloudArcs(std::vector<tgDPoint>(W->EnteredPoints, W->EnteredPoints + n), p, arcs)) {
        ShowOperationError(0x120E50, "雲ピッチが範囲外です(1～100)");
        return;
      }
      g_pitch = p;
      bool recorded = false;
      for (const TCloudArc& a : arcs)
        recorded |= W->RecordUndo(TDocument::kUndoAddedMany,
                                  W->AddArc(W->GetLinePen(), f.CurrentLineType, f.CurrentLineWidth, a.Cx, a.Cy, a.R,
                                            a.Start, a.End, true));
      if (recorded) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default:
      return;
  }
}

// The commands bind themselves to their ids at program start.
const TCommandRegistrar kRegisterEllipse(2060, CmdEllipse);
const TCommandRegistrar kRegisterEllipseRotate(2070, CmdEllipseRotate);
const TCommandRegistrar kRegisterEllipseToLines(2080, CmdEllipseToLines);
const TCommandRegistrar kRegisterCloud(2140, CmdCloud);
