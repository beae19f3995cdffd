// Command objects: their registry, the running one, the context a step gets and the input
// vocabulary every command shares.
#include "docwindow/Command.h"

#include <map>
#include <unordered_map>

#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "platform/Ui.h"

namespace {

std::map<int32_t, TCommandInfo>& Registry() {
  static std::map<int32_t, TCommandInfo> m;
  return m;
}

// Button name -> the lowest id whose registration names that button, as a walk of the registry
// in id order finds it first. Laid out again at the first look-up after the registry changed.
struct TButtonIndex {
  std::unordered_map<std::string, int32_t> Ids;
  bool Stale = true;
};

TButtonIndex& ButtonIndex() {
  static TButtonIndex index;
  return index;
}

const std::unordered_map<std::string, int32_t>& ButtonIds() {
  TButtonIndex& index = ButtonIndex();
  if (index.Stale) {
    index.Ids.clear();
    for (const auto& [id, info] : Registry())
      if (!info.ButtonName.empty()) index.Ids.emplace(info.ButtonName, id);  // the first (lowest) id stays
    index.Stale = false;
  }
  return index.Ids;
}

std::unique_ptr<TCommand>& Running() {
  static std::unique_ptr<TCommand> running;
  return running;
}

std::unique_ptr<TCommand>& Suspended() {
  static std::unique_ptr<TCommand> suspended;
  return suspended;
}

int& RunDepth() {
  static int depth = 0;
  return depth;
}

// Objects taken off while a run may still use them (see TCommandRunScope).
std::vector<std::unique_ptr<TCommand>>& Retired() {
  static std::vector<std::unique_ptr<TCommand>> retired;
  return retired;
}

void Retire(std::unique_ptr<TCommand>& cmd) {
  if (!cmd) return;
  if (RunDepth() > 0)
    Retired().push_back(std::move(cmd));
  else
    cmd.reset();
}

std::vector<std::function<void()>>& FamilyResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

const TCommandInfo* FindCommand(int32_t commandId) {
  auto& reg = Registry();
  auto it = reg.find(commandId);
  return it == reg.end() ? nullptr : &it->second;
}

std::vector<const TCommandInfo*> RegisteredCommands() {
  std::vector<const TCommandInfo*> out;
  for (const auto& [id, info] : Registry()) out.push_back(&info);
  return out;
}

void RegisterCommandObject(TCommandInfo info) {
  ButtonIndex().Stale = true;
  if (info.Make)
    Registry()[info.Id] = std::move(info);
  else
    Registry().erase(info.Id);
}

TCommand* RunningCommand() { return Running().get(); }

TCommand* MakeRunningCommand(int32_t commandId, int32_t presetStep) {
  Retire(Running());
  const TCommandInfo* info = FindCommand(commandId);
  if (!info) return nullptr;
  Running() = info->Make();
  Running()->Id = commandId;
  Running()->Step = presetStep >= 0 ? presetStep : 0;
  return Running().get();
}

void DropRunningCommand() {
  Retire(Running());
  Retire(Suspended());
}

TCommandRunScope::TCommandRunScope() { ++RunDepth(); }
TCommandRunScope::~TCommandRunScope() {
  if (--RunDepth() == 0) Retired().clear();
}

void SuspendRunningCommand() {
  Retire(Suspended());
  Suspended() = std::move(Running());
}

bool ResumeSuspendedCommand() {
  if (!Suspended()) return false;
  Retire(Running());
  Running() = std::move(Suspended());
  return true;
}

TCommand* SuspendedCommand() { return Suspended().get(); }

void DiscardSuspendedCommand() { Retire(Suspended()); }

int32_t RegisteredCommandIdOfButton(const std::string& buttonName, int32_t fallback) {
  if (buttonName.empty()) return fallback;
  const auto& ids = ButtonIds();
  const auto it = ids.find(buttonName);
  return it == ids.end() ? fallback : it->second;
}

std::string RegisteredButtonName(int32_t commandId) {
  const TCommandInfo* info = FindCommand(commandId);
  return info ? info->ButtonName : std::string();
}

bool CommandHandled(int32_t commandId) { return FindCommand(commandId) || StepFunctionFor(commandId); }

void RegisterFamilyReset(std::function<void()> reset) { FamilyResets().push_back(std::move(reset)); }

void ResetFamilyValues() {
  for (auto& r : FamilyResets()) r();
}

// ---------------------------------------------------------------- the context

TCommandContext::TCommandContext(TMDIChild& window, TCommand& command, int32_t event)
    : W(window), Doc(window), Event(event), Step(command.Step), Command(command) {}

TAttributeState& TCommandContext::Attributes() const { return W.Form(); }
TEditState& TCommandContext::EditValues() const { return W.Form(); }
TAnnotationControls& TCommandContext::Annotation() const { return W.Form(); }
TInputLineState& TCommandContext::InputLine() const { return W.Form(); }
TSnapDisplayState& TCommandContext::SnapDisplay() const { return W.Form(); }
TCommandState& TCommandContext::CommandValues() const { return W.Form(); }
TWindowState& TCommandContext::WindowValues() const { return W.Form(); }
TPagePanelState& TCommandContext::PagePanel() const { return W.Form(); }

void TCommandContext::Prompt(int32_t textId, const std::string& text) const { ShowPrompt(&W, textId, text); }
void TCommandContext::Status(int panel, const std::string& text) const { W.Form().SetStatusPanel(panel, text); }
void TCommandContext::SetRepeatValue(bool available, double value) const {
  W.Form().SetRepeatValue(available, value);
}
bool TCommandContext::ButtonDown(TButtonId id) const { return W.Form().ButtonDown(id); }
void TCommandContext::SetControlDown(const std::string& name, bool down) const {
  W.Form().SetControlDown(name, down);
}
void TCommandContext::RestoreCommand() const {
  // The shell puts back the suspended command, its object included.
  W.Form().RestoreCommand();
  // Without a shell the main window's state only gets the saved step back; this object stays
  // the running one and must not write its own step over it after Run.
  if (RunningCommand() == &Command) Command.Step = W.Form().CommandStep;
}
void TCommandContext::Restart() const { CommandDispatcher(&W, kEvStart); }

bool TCommandContext::TakePoint(double& x, double& y) const {
  switch (Event) {
    case kEvEntry:
    case kEvSnapPoint:
    case kEvFreePoint:
      x = W.LastInputPoint.x;
      y = W.LastInputPoint.y;
      return true;
    case kEvPick: {
      const int32_t i = W.HoverState;
      if (i < 0 || i >= W.ElementCount || W.Elements[i].Kind > kEllipse || W.Elements[i].Kind == kCurve) {
        platform::Beep();
        return false;
      }
      x = W.LastInputPoint.x;
      y = W.LastInputPoint.y;
      SnapToPickedElement(&W, x, y);
      return true;
    }
    default:
      platform::Beep();
      return false;
  }
}

bool TCommandContext::TakeNumber(double& v) const {
  if (Event != kEvEntry) {
    platform::Beep();
    return false;
  }
  v = W.InputValue;
  return true;
}

int32_t TCommandContext::TakePick(uint32_t kindMask) const {
  const int32_t i = W.HoverState;
  if (Event != kEvPick || i < 0 || i >= W.ElementCount || size_t(i) >= W.Elements.size() || W.Elements[i].Kind > 31 ||
      !(kindMask & (1u << W.Elements[i].Kind))) {
    platform::Beep();
    return -1;
  }
  return i;
}
