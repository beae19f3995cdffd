// The arrow, balloon and tolerance commands.
#include "commands/draw/ArrowCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/AnnotationValues.h"
#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/Ui.h"
#include "base/MessageTable.h"

using namespace notes;

namespace {

// The least distance between two successive points of a leader.
constexpr double kMinSegment = 0.1;
// The balloon diameters accepted.
constexpr double kMinDiameter = 0.05;
constexpr double kMaxDiameter = 300.0;

// Meant for step 0, since it sets the step to 1 outright. The input mode set here also serves the
// later point steps, which change only the prompt.
void AskFirst(TCommandContext& c, int32_t textId) {
  c.Prompt(textId);
  SetInputMode(&c.W, kLeaderFilter, kPointFlags);
  c.Step = 1;
}

// A point at least the least segment away from `from`; otherwise a beep and false.
bool TakeNext(TCommandContext& c, const tgDPoint& from, tgDPoint& p) {
  double x, y;
  if (!c.TakePoint(x, y)) return false;
  // A distance of exactly 0.1 passes, while 0.05 beeps. On refusal p keeps its old value and the
  // step does not advance, so the user can simply give another point.
  if (PointDistance(from.x, from.y, x, y) < kMinSegment) {
    platform::Beep();
    return false;
  }
  p = {x, y};
  return true;
}

// No least distance applies, as there is no earlier point to measure from.
bool TakeFirst(TCommandContext& c, tgDPoint& p) { return c.TakePoint(p.x, p.y); }

// The next prompt with the same input mode, and the step after.
void Next(TCommandContext& c, int32_t textId) {
  c.Prompt(textId);
  // Counts up instead of setting a number, so the cases of each Run must follow one another
  // without gaps.
  ++c.Step;
}

// An added element as one undo step.
void RecordAdded(TCommandContext& c, int32_t index) {
  // Callers pass the result of an Add call, so the element already exists when this edit is
  // opened. That is the reverse of a change, where the old state must be recorded first.
  TEdit e(c.Doc);
  e.Added(index);
  e.Commit();
}

// A message whose text marks its line breaks with a backslash and n (a language file holds
// one line per text); a backslash that is the second byte of a double-byte character stays.
void ShowMessageWithBreaks(int32_t id) {
  const std::string text = LookupMessage(id);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Both bytes of a double-byte character are copied together, so the second one never reaches
    // the backslash test. A lead byte at the very end of the text has no partner and is copied
    // alone by the last branch.
    if (platform::IsLeadByte(c) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      // The two characters become one line break, and the extra increment skips the n. A backslash
      // followed by anything else is kept as it is.
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  ShowOperationErrorText(out);
}

// A typed diameter within range; otherwise the message of `outOfRangeId` and false.
bool TakeDiameter(TCommandContext& c, int32_t outOfRangeId) {
  // The value offered by AskDiameter is withdrawn on the first event of the step, whatever that
  // event turns out to be.
  c.SetRepeatValue(false, 0.0);
  if (c.Event != kEvEntry) {
    platform::Beep();
    return false;
  }
  const double d = c.W.InputValue;
  // Both limits are accepted. The test is written as a negated range so that a NaN, for which
  // every comparison is false, is refused too.
  if (!(d >= kMinDiameter && d <= kMaxDiameter)) {
    ShowMessageWithBreaks(outOfRangeId);
    return false;
  }
  // Only an accepted diameter gets here, so a refused one leaves the previous value in place. The
  // stored value is what both balloon commands offer next.
  BalloonDiameter() = std::fabs(d);
  return true;
}

// Counting the step up lets both balloon commands share this: TCmdBalloon goes from step 2 to 3,
// TCmdBalloonDiameter from 1 to 2.
void AskDiameter(TCommandContext& c, int32_t textId) {
  c.Prompt(textId);
  SetInputMode(&c.W, 0, kNumberFlags);
  c.SetRepeatValue(true, BalloonDiameter());
  ++c.Step;
}

// Switches from point or number input to text. Both callers go from step 3 to step 4, where
// TakeText reads the result.
void AskText(TCommandContext& c, int32_t textId) {
  c.Prompt(textId);
  SetInputMode(&c.W, kTextPickFilter, kTextFlags);
  // The quick texts fill the input line's list: a service of the main window itself.
  c.W.Form().FillInputList(1);
  ++c.Step;
}

}  // namespace

// Returns a reference into the shared annotation values, so assigning to it changes the diameter
// for both commands, and a reset of those values brings back 10.
double& BalloonDiameter() { return AnnotationValues().BalloonDiameter; }

// The steps collect points in v and the last one builds the element. A refused event returns
// without changing the step, so the same question stays open. The later arrow commands follow the
// same pattern with more points.
void TCmdArrow::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0: AskFirst(c, 0x150210); return;
    case 1:
      if (TakeFirst(c, v.Leader)) Next(c, 0x150220);
      return;
    case 2:
      if (!TakeNext(c, v.Leader, v.End)) return;
      // The leader point is given first but stored as P, and the point given last becomes T.
      RecordAdded(c, W.AddArrow1Line({.Color = Colour(c), .Width = LineWidth(c)},
                                     {.Tx = v.End.x, .Ty = v.End.y, .Px = v.Leader.x, .Py = v.Leader.y,
                                      .Term = ArrowCode(c)}));
      c.Restart();
      return;
    default: return;
  }
}

// Each point is measured against the one just before it: the bend against the leader point, the
// end against the bend. The end may therefore lie on the leader point.
void TCmdArrowTwoLines::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0: AskFirst(c, 0x150310); return;
    case 1:
      if (TakeFirst(c, v.Leader)) Next(c, 0x150320);
      return;
    case 2:
      if (TakeNext(c, v.Leader, v.Bend1)) Next(c, 0x150330);
      return;
    case 3:
      if (!TakeNext(c, v.Bend1, v.End)) return;
      RecordAdded(c, W.AddArrow2Line({.Color = Colour(c), .Width = LineWidth(c)},
                                     {.Tx = v.End.x, .Ty = v.End.y, .Px = v.Leader.x, .Py = v.Leader.y, .Bx = v.Bend1.x,
                                      .By = v.Bend1.y, .Term = ArrowCode(c)}));
      c.Restart();
      return;
    default: return;
  }
}

// Four points in steps 1 to 4 make three segments, each at least the least distance long.
void TCmdArrowThreeLines::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0: AskFirst(c, 0x150410); return;
    case 1:
      if (TakeFirst(c, v.Leader)) Next(c, 0x150420);
      return;
    case 2:
      if (TakeNext(c, v.Leader, v.Bend1)) Next(c, 0x150430);
      return;
    case 3:
      if (TakeNext(c, v.Bend1, v.Bend2)) Next(c, 0x150440);
      return;
    case 4:
      if (!TakeNext(c, v.Bend2, v.End)) return;
      RecordAdded(c, W.AddArrow3Line({.Color = Colour(c), .Width = LineWidth(c)},
                                     {.Tx = v.End.x, .Ty = v.End.y, .Px = v.Leader.x, .Py = v.Leader.y,
                                      .B1x = v.Bend1.x, .B1y = v.Bend1.y, .B2x = v.Bend2.x, .B2y = v.Bend2.y,
                                      .Term = ArrowCode(c)}));
      c.Restart();
      return;
    default: return;
  }
}

void TCmdBalloon::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0: AskFirst(c, 0x150510); return;
    case 1:
      if (TakeFirst(c, v.Leader)) Next(c, 0x150520);
      return;
    case 2:
      // This point becomes the centre of the balloon. The number step follows, so the input mode
      // changes here from points to numbers.
      if (TakeNext(c, v.Leader, v.End)) AskDiameter(c, 0x150530);
      return;
    case 3:
      if (TakeDiameter(c, 0x150540)) AskText(c, 0x150550);
      return;
    case 4: {
      std::string text;
      if (!TakeText(c, true, kUnusableTextId, 0x150060, text)) return;
      // The element stores a radius, so a diameter of 10 gives R = 5. The diameter comes from the
      // shared value that step 3 has just set, not from a member of this command.
      RecordAdded(c, W.AddBalloon({.Color = Colour(c), .Width = LineWidth(c)},
                                  {.Cx = v.End.x, .Cy = v.End.y, .Px = v.Leader.x, .Py = v.Leader.y,
                                   .R = BalloonDiameter() / 2, .Text = text, .Term = ArrowCode(c), .Slant = Slant(c)}));
      c.Restart();
      return;
    }
    default: return;
  }
}

void TCmdBalloonDiameter::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x150610);
      SetInputMode(&W, kNotePickFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = W.HoverState;
      if (c.Event != kEvPick || i < 0 || i >= W.ElementCount) {
        platform::Beep();
        return;
      }
      // Any other kind gets a message and the command stays in step 1, ready for another pick.
      if (W.Elements[size_t(i)].Kind != kBalloon) {
        ShowOperationError(0x150620);
        return;
      }
      // Remembers the balloon while the number is typed; step 2 reads it back.
      W.RefIndex1 = i;
      AskDiameter(c, 0x150630);
      return;
    }
    case 2: {
      if (!TakeDiameter(c, 0x150640)) return;
      const int32_t i = W.RefIndex1;
      // The index is checked again because it was stored in an earlier step. If it no longer fits,
      // no element changes, but the typed diameter stays as the next offer.
      if (i >= 0 && i < W.ElementCount) {
        const double r = BalloonDiameter() / 2;
        // D(4) holds the radius, after the two points in D(0) to D(3); a typed 12 stores 6. The
        // write is handed over as a function so that it runs inside ChangeElement.
        ChangeElement(c, i, [&] { W.Elements[size_t(i)].SetD(4, r); });
      }
      c.Restart();
      return;
    }
    default: return;
  }
}

// The points come in the order leader, bend, frame, and the text is asked for last.
void TCmdGeometricTolerance::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0: AskFirst(c, 0x150710); return;
    case 1:
      if (TakeFirst(c, v.Leader)) Next(c, 0x150720);
      return;
    case 2:
      if (TakeNext(c, v.Leader, v.Bend1)) Next(c, 0x150730);
      return;
    case 3:
      // Measured from the leader point: the frame may stand on its bend.
      if (TakeNext(c, v.Leader, v.End)) AskText(c, 0x150740);
      return;
    case 4: {
      std::string text;
      if (!TakeText(c, true, 0x150750, 0x150760, text)) return;
      // F is the place of the frame, P the leader point and S the bend between them. Nothing is
      // added to the document before the text has been accepted.
      RecordAdded(c, W.AddGeometricTolerance({.Color = Colour(c), .Width = LineWidth(c)},
                                             {.Fx = v.End.x, .Fy = v.End.y, .Px = v.Leader.x, .Py = v.Leader.y,
                                              .Sx = v.Bend1.x, .Sy = v.Bend1.y, .Text = text, .Term = ArrowCode(c),
                                              .Slant = Slant(c)}));
      c.Restart();
      return;
    }
    default: return;
  }
}

// Constructing each of these constants during static initialisation ties a command id and a button
// name to its class, so no other call is needed in this code.
const TCommandRegistrar kRegisterArrow =
    TCommandRegistrar::Of<TCmdArrow>(5020, "Arrow1Button");
const TCommandRegistrar kRegisterArrowTwoLines =
    TCommandRegistrar::Of<TCmdArrowTwoLines>(5030, "Arrow2Button");
const TCommandRegistrar kRegisterArrowThreeLines =
    TCommandRegistrar::Of<TCmdArrowThreeLines>(5040, "Arrow3Button");
const TCommandRegistrar kRegisterBalloon =
    TCommandRegistrar::Of<TCmdBalloon>(5050, "BaloonButton");
const TCommandRegistrar kRegisterBalloonDiameter =
    TCommandRegistrar::Of<TCmdBalloonDiameter>(5060, "BaloonEditButton");
const TCommandRegistrar kRegisterGeometricTolerance =
    TCommandRegistrar::Of<TCmdGeometricTolerance>(5070, "KikaKousaButton");
