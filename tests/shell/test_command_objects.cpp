// Command objects started from the main window: the registration is the table that gives a
// button its id, every start makes a fresh object, and an interrupting command keeps the
// interrupted object aside so that its data is still there when it resumes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docwindow/Command.h"
#include "docwindow/InputModes.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "shell/CommandStart.h"
#include "shell/MainForm.h"

using pvtest::EngineTest;

namespace {

constexpr int32_t kProbeId = 1999;
constexpr const char* kProbeButton = "ProbeObjectButton";

int& ProbesMade() {
  static int n = 0;
  return n;
}

// Takes two points; the first is kept in the object itself.
class TCmdProbe : public TCommand {
 public:
  TCmdProbe() { ++ProbesMade(); }
  double FirstX = -1;
  int Points = 0;
  void Run(TCommandContext& c) override {
    if (c.Event < 0) {
      SetInputMode(&c.W, 0, 0x2);
      c.Step = 1;
      return;
    }
    if (c.Event != kEvFreePoint) return;
    ++Points;
    if (c.Step == 1) {
      FirstX = c.W.LastInputPoint.x;
      c.Step = 2;
    } else {
      c.Step = 1;
    }
  }
};

// An interrupting command object: it ends itself on its first point.
class TCmdProbeZoom : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    if (c.Event < 0) {
      SetInputMode(&c.W, 0, 0x2);
      c.Step = 1;
    } else if (c.Event == kEvFreePoint) {
      c.RestoreCommand();
    }
  }
};

// Binds a command object over an id for one test and puts back what was registered before.
class TOverride {
 public:
  TOverride(int32_t id, const char* button, std::function<std::unique_ptr<TCommand>()> make) : id_(id) {
    if (const TCommandInfo* info = FindCommand(id)) before_ = *info;
    RegisterCommandObject({id, button, std::move(make)});
  }
  TOverride(const TOverride&) = delete;
  TOverride& operator=(const TOverride&) = delete;
  ~TOverride() {
    if (before_.Make)
      RegisterCommandObject(before_);
    else
      RegisterCommandObject({id_, "", {}});
  }

 private:
  int32_t id_;
  TCommandInfo before_;
};

class CommandObjectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ProbesMade() = 0;
    TCommandRegistrar::Of<TCmdProbe>(kProbeId, kProbeButton);
    TMainForm::TControlState probe;
    probe.Name = kProbeButton;
    TheMainForm().Controls.push_back(probe);
  }
  void TearDown() override {
    DropRunningCommand();
    RegisterCommandObject({kProbeId, kProbeButton, {}});
    EngineTest::TearDown();
  }
  TCmdProbe* Probe() const { return dynamic_cast<TCmdProbe*>(RunningCommand()); }
};

TEST_F(CommandObjectTest, TheRegistrationGivesTheButtonItsId) {
  EXPECT_EQ(CommandIdOfButton(kProbeButton), kProbeId);
  // a button no registration names yet keeps the id of the old table
  EXPECT_EQ(CommandIdOfButton("cutGoButton"), 9000);
  TheMainForm().AcCommandExecute(kProbeButton);
  EXPECT_EQ(MainForm().CommandId, kProbeId);
  EXPECT_EQ(MainForm().CommandButtonName, kProbeButton);
  ASSERT_NE(Probe(), nullptr);
  EXPECT_EQ(Step(), 1);
  // the fixture's start reads the same registrations
  EngineTest::Start(kProbeButton);
  EXPECT_EQ(MainForm().CommandId, kProbeId);
  EXPECT_EQ(Step(), 1);
}

TEST_F(CommandObjectTest, EveryStartFromTheButtonMakesAFreshObject) {
  TMainForm& f = TheMainForm();
  f.AcCommandExecute(kProbeButton);
  Point(7, 0);
  ASSERT_NE(Probe(), nullptr);
  EXPECT_EQ(Probe()->FirstX, 7);
  EXPECT_EQ(ProbesMade(), 1);
  f.AcCommandExecute(kProbeButton);
  EXPECT_EQ(ProbesMade(), 2);
  EXPECT_EQ(Probe()->FirstX, -1);
  EXPECT_EQ(Step(), 1);
  // a restart by the window (activation) keeps the object of the running command
  CommandDispatcher(w.get(), kEvStart);
  EXPECT_EQ(ProbesMade(), 2);
}

TEST_F(CommandObjectTest, AnInterruptionKeepsTheInterruptedObjectWithItsData) {
  const TOverride zoom(-1, "BoxZoomButton", [] { return std::make_unique<TCmdProbeZoom>(); });
  TMainForm& f = TheMainForm();
  f.AcCommandExecute(kProbeButton);
  Point(5, 0);
  TCmdProbe* before = Probe();
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(Step(), 2);

  f.AcCommandExecute("BoxZoomButton");
  EXPECT_EQ(f.CommandId, -1);
  EXPECT_EQ(SuspendedCommand(), before);
  EXPECT_EQ(f.SavedStep, 2);
  Point(50, 50);  // the zoom window ends itself

  EXPECT_EQ(f.CommandId, kProbeId);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Probe(), before);
  EXPECT_EQ(SuspendedCommand(), nullptr);
  EXPECT_EQ(Probe()->FirstX, 5);
  Point(9, 0);
  EXPECT_EQ(Probe()->Points, 2);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(ProbesMade(), 1);
}

TEST_F(CommandObjectTest, ANormalStartAbandonsTheSuspendedObject) {
  const TOverride zoom(-1, "BoxZoomButton", [] { return std::make_unique<TCmdProbeZoom>(); });
  TMainForm& f = TheMainForm();
  f.AcCommandExecute(kProbeButton);
  Point(5, 0);
  f.AcCommandExecute("BoxZoomButton");
  ASSERT_NE(SuspendedCommand(), nullptr);
  f.AcCommandExecute(kProbeButton);
  EXPECT_EQ(SuspendedCommand(), nullptr);
  EXPECT_EQ(f.CommandId, kProbeId);
  EXPECT_EQ(Probe()->FirstX, -1);
  EXPECT_EQ(ProbesMade(), 2);
}

// The id a button name gives, as a walk of every registration in id order finds it: the
// lowest id whose registration names the button, else the fallback.
int32_t ScannedIdOfButton(const std::string& name, int32_t fallback) {
  if (name.empty()) return fallback;
  for (const TCommandInfo* info : RegisteredCommands())
    if (info->ButtonName == name) return info->Id;
  return fallback;
}

// Every name the layout, the registrations and a few strangers give.
std::vector<std::string> NamesToLookUp() {
  std::vector<std::string> names = {"", "NoSuchButton", "linebutton", "LineButton ", kProbeButton};
  for (const TCommandButtonInfo& b : CommandButtonTable()) names.push_back(b.Name);
  for (const TCommandInfo* info : RegisteredCommands()) names.push_back(info->ButtonName);
  return names;
}

void ExpectLookUpsAsTheScan(const char* when) {
  SCOPED_TRACE(when);
  for (const std::string& name : NamesToLookUp())
    for (int32_t fallback : {-7, 0, 12345}) {
      EXPECT_EQ(RegisteredCommandIdOfButton(name, fallback), ScannedIdOfButton(name, fallback)) << "'" << name << "'";
    }
}

TEST_F(CommandObjectTest, TheButtonLookUpFindsWhatAWalkOfTheRegistrationsFinds) {
  ExpectLookUpsAsTheScan("as registered");
  {
    // A second registration naming a button: the lower id wins whichever came first.
    const TOverride lower(kProbeId - 1000, kProbeButton, [] { return std::make_unique<TCmdProbe>(); });
    ExpectLookUpsAsTheScan("a lower id names the probe's button");
    EXPECT_EQ(RegisteredCommandIdOfButton(kProbeButton, 0), kProbeId - 1000);
    const TOverride higher(kProbeId + 7, kProbeButton, [] { return std::make_unique<TCmdProbe>(); });
    ExpectLookUpsAsTheScan("a higher id names it as well");
    EXPECT_EQ(RegisteredCommandIdOfButton(kProbeButton, 0), kProbeId - 1000);
    // A registration renamed: its old name is free again, its new one found.
    const TOverride renamed(kProbeId, "RenamedProbeButton", [] { return std::make_unique<TCmdProbe>(); });
    ExpectLookUpsAsTheScan("the probe renamed");
    EXPECT_EQ(RegisteredCommandIdOfButton("RenamedProbeButton", 0), kProbeId);
  }
  ExpectLookUpsAsTheScan("the overrides taken back");
  EXPECT_EQ(RegisteredCommandIdOfButton(kProbeButton, 0), kProbeId);
  // A registration removed: its button falls back.
  RegisterCommandObject({kProbeId, kProbeButton, {}});
  ExpectLookUpsAsTheScan("the probe removed");
  EXPECT_EQ(RegisteredCommandIdOfButton(kProbeButton, 42), 42);
  TCommandRegistrar::Of<TCmdProbe>(kProbeId, kProbeButton);
  ExpectLookUpsAsTheScan("the probe registered again");
}

}  // namespace
