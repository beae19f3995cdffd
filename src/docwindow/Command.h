#pragma once
// A command is an object: every start of a command makes a fresh one from its registration,
// holding its step and its own data. At each event the dispatcher hands it a context: the
// window, its document, the event, the step, the main window's state areas it may read and
// the few services of the shell (prompt, status text, repeat value, buttons, putting back a
// suspended command). A command reaches nothing else.
//
//   class TCmdLineTwoPoints : public TCommand {
//     double Sx = 0, Sy = 0;
//     void Run(TCommandContext& c) override;   // switch (c.Step) { ... }
//   };
//   const TCommandRegistrar kRegisterLine = TCommandRegistrar::Of<TCmdLineTwoPoints>(1000, "LineButton");
//
// Values a family remembers across starts (the current radius, the last distance) live in one
// struct per family with one reset (see TFamilyValues below), never in the command object.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/MainFormState.h"

class TMDIChild;
class TDocument;
class TCommand;

// What a command's step gets at each event.
class TCommandContext {
 public:
  TCommandContext(TMDIChild& window, TCommand& command, int32_t event);

  TMDIChild& W;         // the window the event came from
  TDocument& Doc;       // its document
  const int32_t Event;  // the dispatcher's event code (kEv... in docwindow/Dispatcher.h)
  int32_t& Step;        // the running command's step (what the main window shows as CommandStep)
  TCommand& Command;    // the running command itself

  // ---- the main window's state areas a command may read and change
  TAttributeState& Attributes() const;       // current colour, line type, width, font box
  TEditState& EditValues() const;            // copy switch, copies, digits, ...
  TAnnotationControls& Annotation() const;   // terminators, slant, tolerance and finish boxes
  TInputLineState& InputLine() const;        // the input line and its list, status panels
  TSnapDisplayState& SnapDisplay() const;    // snap and display buttons
  TCommandState& CommandValues() const;      // id, button name, symbol file, pseudo scale
  TWindowState& WindowValues() const;        // program folder, app title, windows
  TPagePanelState& PagePanel() const;

  // ---- the shell's services
  // Shows the prompt of `textId` (`text` names it in the code) in status panel 1.
  void Prompt(int32_t textId, const std::string& text = {}) const;
  void Status(int panel, const std::string& text) const;
  // The value the repeat button and the space key send again.
  void SetRepeatValue(bool available, double value) const;
  bool ButtonDown(TButtonId id) const;
  void SetControlDown(const std::string& name, bool down) const;
  // Puts back the command an interrupting command suspended.
  void RestoreCommand() const;
  // Starts this command again from step 0 (dispatcher event kEvStart) on the same object.
  void Restart() const;

  // ---- the input vocabulary: what a step takes from its event
  // A point: typed (x,y pair), snapped, free, or picked (the characteristic point of the
  // picked element aimed at from the click). Beeps and returns false for any other event or
  // a pick of a kind without such a point.
  bool TakePoint(double& x, double& y) const;
  // A number typed in the input line; beeps and returns false for any other event.
  bool TakeNumber(double& v) const;
  // The picked element (HoverState) when the event is a pick of a kind in `kindMask` (bit n
  // = kind n); beeps and returns -1 otherwise.
  int32_t TakePick(uint32_t kindMask) const;
};

class TCommand {
 public:
  virtual ~TCommand() = default;
  // One event; the step to act in is c.Step.
  virtual void Run(TCommandContext& c) = 0;
  int32_t Id = 0;    // the command id it was made for
  int32_t Step = 0;  // its step
  // The step the dispatcher last wrote into the main window's CommandStep for it; a different
  // value there was set by someone else (a start's reset, a preset step) and is taken over.
  int32_t MirroredStep = INT32_MIN;
};

// A command's registration: id, the tool button that starts it, and the factory that makes a
// fresh object at every start.
struct TCommandInfo {
  int32_t Id = 0;
  std::string ButtonName;
  std::function<std::unique_ptr<TCommand>()> Make;
};

// Registered commands by id; null when none.
const TCommandInfo* FindCommand(int32_t commandId);
// Every registered command, ascending by id.
std::vector<const TCommandInfo*> RegisteredCommands();
// Registers (or, with an empty factory, removes) a command.
void RegisterCommandObject(TCommandInfo info);

using TStepFunctionPtr = void (*)(TMDIChild* W, int32_t InputEvent);
void RegisterCommand(int32_t commandId, TStepFunctionPtr fn);

struct TCommandRegistrar {
  // A step function not yet turned into an object (bound through the dispatcher's table).
  TCommandRegistrar(int32_t commandId, TStepFunctionPtr fn) { RegisterCommand(commandId, fn); }
  TCommandRegistrar(int32_t id, const char* buttonName, std::function<std::unique_ptr<TCommand>()> make) {
    RegisterCommandObject({id, buttonName ? buttonName : "", std::move(make)});
  }
  template <class C>
  static TCommandRegistrar Of(int32_t id, const char* buttonName) {
    return TCommandRegistrar(id, buttonName, [] { return std::make_unique<C>(); });
  }
};

// The command running now (one for all windows), or null.
TCommand* RunningCommand();
// Makes a fresh object for `commandId` as the running command (the old one is dropped) and
// sets the main window's CommandId; with presetStep >= 0 the object starts at that step.
// Returns null when no object is registered for the id.
TCommand* MakeRunningCommand(int32_t commandId, int32_t presetStep = -1);
// Drops the running command object and any suspended one (tests between cases, the shell at
// close).
void DropRunningCommand();

// The dispatcher runs commands inside a run scope: an object replaced or dropped while one
// runs (a command that puts back the one it interrupted, a restart of another id) is kept
// until the outermost run ends, since its Run may still be on the stack.
struct TCommandRunScope {
  TCommandRunScope();
  ~TCommandRunScope();
  TCommandRunScope(const TCommandRunScope&) = delete;
  TCommandRunScope& operator=(const TCommandRunScope&) = delete;
};

// ---- interruption
// An interrupting command (a negative id: zoom window, the clipboard commands, the picks of
// the view) suspends the running command; the suspended OBJECT is kept aside whole, so its
// data survives the interruption, and is put back when the interruption ends.
// Keeps the running command aside (replacing one kept before) and leaves none running.
void SuspendRunningCommand();
// Puts the suspended command back as the running one; false (and nothing changes) when none
// is kept.
bool ResumeSuspendedCommand();
// The suspended command, or null.
TCommand* SuspendedCommand();
// Forgets the suspended command (a normal command started during the interruption abandons it).
void DiscardSuspendedCommand();

// ---- the one table of commands
// The id of the command a tool button starts: that of the registration naming the button,
// or `fallback` when none names it.
int32_t RegisteredCommandIdOfButton(const std::string& buttonName, int32_t fallback);
// The tool button a registration names for `commandId`, or "" when none.
std::string RegisteredButtonName(int32_t commandId);
// Whether events of `commandId` reach a command (an object or a step function).
bool CommandHandled(int32_t commandId);

// Values a command family remembers across starts. Each family defines one struct of them
// with a Reset() and reaches it through a function returning the one instance; the fixtures
// reset every family through ResetFamilyValues().
void RegisterFamilyReset(std::function<void()> reset);
void ResetFamilyValues();
struct TFamilyResetRegistrar {
  explicit TFamilyResetRegistrar(std::function<void()> reset) { RegisterFamilyReset(std::move(reset)); }
};
