// The attribute-change commands.
#include "commands/edit/AttributeCommands.h"

#include <functional>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "platform/Ui.h"

namespace edit {

bool HasSlantFlag(uint8_t k) {
  return (k >= 16 && k <= 19) || (k >= 21 && k <= 25) || k == kText || k == kArrowText || k == kBalloon ||
         k == kMultiText;
}

namespace {
// The attribute byte that holds the slant of an annotation kind (after its terminators and
// hide flags), -1 for the kinds that keep it elsewhere or have none.
int SlantAttribute(uint8_t k) {
  switch (k) {
    case kDimLinear: return 5;
    case kDimDiameter: case kDimLeaderCircle: case kDimRadius: return 2;
    case kDimChamfer: case kDimCoordinate: case kArrowText: case kBalloon: return 1;
    case kDimAngle: return 4;
    case kDimBaseline: case kDimProgressive: return 0;
    default: return -1;
  }
}
constexpr int kTextSlantOffset = 32;
constexpr int kMultiSlantOffset = 49;
}  // namespace

uint8_t SlantFlag(const tgDrawBase& e) {
  if (e.Kind == kText) return e.TextSlant();
  if (e.Kind == kMultiText) return e.MultiSlant();
  const int a = SlantAttribute(e.Kind);
  return a < 0 ? 0 : e.Attr(a);
}

void SetSlantFlag(tgDrawBase& e, uint8_t v) {
  if (e.Kind == kText) {
    e.SetU8(kTextSlantOffset, v);
  } else if (e.Kind == kMultiText) {
    e.SetU8(kMultiSlantOffset, v);
  } else {
    const int a = SlantAttribute(e.Kind);
    if (a >= 0) e.SetAttr(a, v);
  }
}

}  // namespace edit

using namespace edit;

namespace {

constexpr int32_t kAnyOfLayer = kPickCurrentLayer | 0xFFFF;
constexpr uint8_t kConstructionLine = 6;
constexpr int32_t kAutoColour = -1;

bool IsDimension(uint8_t k) { return (k >= 16 && k <= 19) || (k >= 21 && k <= 25); }
bool IsNote(uint8_t k) { return k >= 33 && k <= 37; }

// A plain box with the program's message caption.
void Tell(int32_t id) {
  platform::MessageBox(LookupMessage(id), LookupMessage(0x10), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

void Ask(TCommandContext& c, int32_t id, const std::string& text, int32_t filter, int32_t flags) {
  c.Prompt(id, text);
  SetInputMode(&c.W, filter, flags);
  c.Step = 1;
}

// The picked live element for a pick event in step 1, else -1 after a beep.
int32_t Picked(TCommandContext& c) { return TakePickedElement(c); }

// Every live element of the current page and layer that `match` takes, in index order, gets
// `change` in one step of several changes.
void ChangeAll(TCommandContext& c, const std::function<bool(const tgDrawBase&)>& match,
               const std::function<void(int32_t)>& change) {
  TMDIChild& W = c.W;
  platform::Hourglass busy;
  TEdit edit(W, TEdit::kMany);
  for (int32_t i = 0; i < W.ElementCount; ++i) {
    const tgDrawBase& e = W.Elements[size_t(i)];
    if (e.Deleted || e.Page != W.CurrentPage || e.Layer != W.CurrentLayer || !match(e)) continue;
    edit.Changing(i);
    change(i);
    W.TouchElement(i);
  }
  edit.Commit();
}

void Recolour(TMDIChild& W, int32_t i, int32_t colour) {
  W.Elements[size_t(i)].Color = uint8_t(colour);
  W.DrawElement(i, colour, false);
}

}  // namespace

void TCmdChangeLineType::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      Ask(c, 0x171010, "線種変更要素を選択して下さい", kAnyOfLayer, 0);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      const TAttributeState& a = c.Attributes();
      const uint8_t k = W.Elements[size_t(i)].Kind;
      if (IsDimension(k) && a.CurrentLineType != 0) {
        platform::Beep();
        Tell(0x171020);
        return;
      }
      if (k == kText) {
        platform::Beep();
        return;
      }
      if (IsNote(k) && a.CurrentLineType != 0) {
        platform::Beep();
        Tell(0x171030);
        return;
      }
      if ((k == kCurve || k == kHatch) && a.CurrentLineType == kConstructionLine) {
        Tell(0x171040);
        return;
      }
      TEdit edit(W);
      BeginChange(edit, &W, i);
      tgDrawBase& e = W.Elements[size_t(i)];
      e.LineType = uint8_t(a.CurrentLineType);
      e.Width = uint8_t(a.CurrentLineWidth);
      W.TouchElement(i);
      W.DrawElement(i, e.Color, false);
      edit.Commit();
      W.Modified = 1;
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdChangeColor::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      Ask(c, 0x171410, "色変更要素を選択して下さい", kAnyOfLayer, kInText);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      const int32_t colour = c.Attributes().CurrentColor;
      if (colour == kAutoColour) {
        ShowOperationError(0x171420, "色をAUTO以外に設定してください。");
        return;
      }
      TEdit edit(W);
      edit.Changing(i);
      Recolour(W, i, colour);
      edit.Commit();
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdChangeColorByLineType::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      Ask(c, 0x171210, "現在の線種すべて色を変更しますか ｙ/ｎ", 0, kInYesNo);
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
      const TAttributeState a = c.Attributes();
      if (a.CurrentColor == kAutoColour) {
        ShowOperationError(0x171420, "色をAUTO以外に設定してください。");
        return;
      }
      ChangeAll(
          c,
          [&](const tgDrawBase& e) {
            return e.Kind < 16 && e.LineType != kConstructionLine && e.LineType == a.CurrentLineType;
          },
          [&](int32_t i) { Recolour(c.W, i, a.CurrentColor); });
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdChangeColorByColor::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      Ask(c, 0x171110, "色変更参照要素を選択して下さい", kAnyOfLayer, kInText);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      const int32_t colour = c.Attributes().CurrentColor;
      if (colour == kAutoColour) {
        ShowOperationError(0x171420, "色をAUTO以外に設定してください。");
        return;
      }
      // A construction line gives its colour as the reference, though it is never recoloured.
      const uint8_t reference = c.W.Elements[size_t(i)].Color;
      ChangeAll(
          c, [&](const tgDrawBase& e) { return e.LineType != kConstructionLine && e.Color == reference; },
          [&](int32_t j) { Recolour(c.W, j, colour); });
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdChangeLineTypeByLineType::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      Ask(c, 0x171310, "線種変更参照要素を選択して下さい", kAnyOfLayer, kInText);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      const int32_t current = c.Attributes().CurrentLineType;
      const uint8_t reference = c.W.Elements[size_t(i)].LineType;
      ChangeAll(
          c, [&](const tgDrawBase& e) { return e.LineType != current && e.LineType == reference; },
          [&](int32_t j) {
            c.W.EraseElement(j);
            tgDrawBase& e = c.W.Elements[size_t(j)];
            e.LineType = uint8_t(current);
            c.W.DrawElement(j, e.Color, false);
          });
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdToggleTextSlant::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      Ask(c, 0x171510, "傾斜を変更する文字を選択してください", kPickCurrentLayer | kPickDimension | kPickText, kInText);
      return;
    case 1: {
      const int32_t i = Picked(c);
      if (i < 0) return;
      if (!HasSlantFlag(W.Elements[size_t(i)].Kind)) {
        platform::Beep();
        return;
      }
      TEdit edit(W);
      BeginChange(edit, &W, i);
      tgDrawBase& e = W.Elements[size_t(i)];
      SetSlantFlag(e, SlantFlag(e) == 0 ? 1 : 0);
      W.TouchElement(i);
      W.DrawElement(i, e.Color, false);
      edit.Commit();
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterLineType = TCommandRegistrar::Of<TCmdChangeLineType>(6100, "LineTypeChengeButton");
const TCommandRegistrar kRegisterColor = TCommandRegistrar::Of<TCmdChangeColor>(6110, "LineColorChengeButton");
const TCommandRegistrar kRegisterColorByLineType =
    TCommandRegistrar::Of<TCmdChangeColorByLineType>(6120, "LineTypeSetColorButton");
const TCommandRegistrar kRegisterColorByColor = TCommandRegistrar::Of<TCmdChangeColorByColor>(6130, "ColorToColorButton");
const TCommandRegistrar kRegisterLineTypeByLineType =
    TCommandRegistrar::Of<TCmdChangeLineTypeByLineType>(6140, "LineTypeColorChengeButton");
const TCommandRegistrar kRegisterSlant = TCommandRegistrar::Of<TCmdToggleTextSlant>(6150, "SlantChengeButton");
}  // namespace
