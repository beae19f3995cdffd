// Shared input and change steps of the note commands.
#include "commands/draw/NoteInput.h"

#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "base/Helpers.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "render/DisplayList.h"

namespace notes {

// Supplies the note commands with the main window's current settings and with common ways to take
// a text and to change an element. Readers and checks report a refusal themselves and return
// false, so a caller just returns and its step stays open. ChangeElement wraps a caller's callback
// between recording, erasing and redrawing, which keeps undo and screen in step with the element.
int32_t Slant(const TCommandContext& c) { return c.Annotation().TextSlantButton.Down ? 1 : 0; }
int32_t ArrowCode(const TCommandContext& c) { return ArrowCodeFromIndex(c.Annotation().ArrowButton.Tag); }
const std::string& FontName(const TCommandContext& c) { return c.Annotation().FontComboBox.GetValue(); }
int32_t Colour(const TCommandContext& c) { return c.W.GetTextPen(); }
int32_t LineWidth(const TCommandContext& c) { return c.Attributes().CurrentLineWidth; }

bool ReadTextHeight(const TCommandContext& c, double& height) {
  double h = 0.0;
  // The negated test refuses zero, negative values and a value that is not a number. The result
  // goes through a local, so the caller's variable is untouched on failure.
  if (!platform::ParseReal(c.Annotation().TextSizeCombo.Text, h) || !(h > 0)) {
    ShowOperationError(kSizeNotNumberId);
    return false;
  }
  height = h;
  return true;
}

void KeepEntryForCorrection(const TCommandContext& c) {
  TInputLineState& in = c.InputLine();
  in.InputComboBox.KeepText = true;
  in.InputComboBox.SelStart = static_cast<int32_t>(in.InputComboBox.Text.size());
  in.NotifyControl("FocusInputLine");
}

bool TakeText(const TCommandContext& c, bool pickAllowed, int32_t emptyId, int32_t longId, std::string& text) {
  TInputLineState& in = c.InputLine();
  TMDIChild& W = c.W;
  bool unconvertible = false;
  if (c.Event == kEvEntry) {
    // The input line tells when what was typed could not be held; a text handed in another
    // way (a script) is taken as it is.
    unconvertible = in.InputComboBox.Unconvertible && in.InputComboBox.Text == W.InputText;
  } else if (c.Event == kEvPick && pickAllowed) {
    const int32_t i = W.HoverState;
    if (i < 0 || i >= W.ElementCount) {
      platform::Beep();
      return false;
    }
    // From here on a picked text passes the same checks as a typed one.
    W.InputText = W.ElementString(W.Elements[size_t(i)].Str1);
  } else {
    platform::Beep();
    return false;
  }
  const std::string& t = W.InputText;
  // Zero means accepted, so the message ids passed in must not be zero. A text of 255 bytes
  // passes, one of 256 is refused.
  int32_t refused = 0;
  if (t.empty() || unconvertible)
    refused = emptyId;
  else if (t.size() > kMaxTextBytes)
    refused = longId;
  if (refused) {
    ShowOperationError(refused);
    if (c.Event == kEvEntry) KeepEntryForCorrection(c);
    else in.NotifyControl("FocusInputLine");
    return false;
  }
  text = t;
  return true;
}

void ChangeElement(const TCommandContext& c, int32_t index, const std::function<void()>& change) {
  TEdit e(c.Doc);
  // Recording and erasing both need the element as it was, so they come before the change.
  e.Changing(index);
  EraseElement(&c.W, index);
  change();
  RedrawElement(&c.W, index);
  e.Commit();
}

void EraseElement(TMDIChild* W, int32_t index) { W->DrawElement(index, 17, false); }

void RedrawElement(TMDIChild* W, int32_t index) {
  // Unlike EraseElement, this reads the element's colour itself and so needs a valid index.
  if (index < 0 || index >= W->ElementCount) return;
  W->DrawElement(index, W->Elements[size_t(index)].Color, false);
}

}  // namespace notes
