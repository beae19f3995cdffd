// The driver's program: picks the subcommand, makes the fresh program folder, installs the
// answering UI services, runs the subcommand and removes the folder again.
#include "driver/Driver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <QCoreApplication>
#include <QGuiApplication>

#include "base/Config.h"
#include "docwindow/MDIChild.h"
#include "docwindow/ReportBoxes.h"
#include "document/ZU8.h"
#include "platform/Cp932.h"
#include "platform/FileSync.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"

namespace {

std::vector<const TDriverCommand*>& Registry() {
  static std::vector<const TDriverCommand*> commands;
  return commands;
}

const char* ButtonsName(platform::MsgButtons b) {
  switch (b) {
    case platform::MsgButtons::Ok: return "OK";
    case platform::MsgButtons::OkCancel: return "OK/Cancel";
    case platform::MsgButtons::AbortRetryIgnore: return "Abort/Retry/Ignore";
    case platform::MsgButtons::YesNoCancel: return "Yes/No/Cancel";
    case platform::MsgButtons::YesNo: return "Yes/No";
    case platform::MsgButtons::RetryCancel: return "Retry/Cancel";
  }
  return "?";
}

// The default button of each set: the first one, as a box shows it focused.
platform::MsgResult DefaultAnswer(platform::MsgButtons b) {
  switch (b) {
    case platform::MsgButtons::Ok:
    case platform::MsgButtons::OkCancel: return platform::MsgResult::Ok;
    case platform::MsgButtons::AbortRetryIgnore: return platform::MsgResult::Abort;
    case platform::MsgButtons::YesNoCancel:
    case platform::MsgButtons::YesNo: return platform::MsgResult::Yes;
    case platform::MsgButtons::RetryCancel: return platform::MsgResult::Retry;
  }
  return platform::MsgResult::Ok;
}

// What a headless run shows of the program: boxes and beeps on stderr, status texts kept.
class TDriverUi : public platform::UiServices {
 public:
  platform::MsgResult MessageBox(const std::string& text, const std::string& caption, platform::MsgButtons buttons,
                                 platform::MsgIcon) override {
    std::string line = platform::Cp932ToUtf8(text);
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    TDriver::Say("box [" + std::string(ButtonsName(buttons)) + "]: " + line);
    return DefaultAnswer(buttons);
  }
  void Beep() override { TDriver::Say("beep"); }
  void SetStatusText(int, const std::string&) override {}
  void SetHourglass(bool) override {}
  std::optional<std::string> InputBox(const std::string&, const std::string& prompt, const std::string& initial) override {
    TDriver::Say("input box: " + platform::Cp932ToUtf8(prompt));
    return initial;
  }
  std::string ChooseOpenFile(const std::string&, const std::string&, const std::vector<platform::FileFilter>&) override {
    return Next();
  }
  std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                             const std::vector<platform::FileFilter>&) override {
    return Next();
  }
  std::string ChooseFolder(const std::string&, const std::string&) override { return Next(); }

  std::deque<std::string> answers;

 private:
  std::string Next() {
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
};

TDriverUi& DriverUi() {
  static TDriverUi ui;
  return ui;
}

int Usage() {
  std::string text = "usage: driver COMMAND ARGS...\n";
  for (const TDriverCommand* c : DriverCommands()) text += std::string("  driver ") + c->Name + " " + c->Usage + "\n";
  std::fputs(text.c_str(), stderr);
  return kDriverUsage;
}

}  // namespace

TDriverCommand::TDriverCommand(const char* name, const char* usage, TDriverFunction run)
    : Name(name), Usage(usage), Run(run) {
  Registry().push_back(this);
}

const std::vector<const TDriverCommand*>& DriverCommands() { return Registry(); }

void TDriver::Say(const std::string& utf8) {
  std::fputs((utf8 + "\n").c_str(), stderr);
  std::fflush(stderr);
}

bool TDriver::ApplySettings(const std::vector<std::string>& settings) {
  if (settings.empty()) return true;
  // The settings file inside the fresh folder (ProgramFolder has no trailing separator).
  platform::IniFile ini(SettingsFilePath());
  ini.BeginBatch();
  for (const std::string& s : settings) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) {
      Say("not a setting (Key=Value or Section.Key=Value): " + s);
      return false;
    }
    std::string key = s.substr(0, eq);
    std::string section = "CONFIG";
    if (const size_t dot = key.find('.'); dot != std::string::npos) {
      section = key.substr(0, dot);
      key = key.substr(dot + 1);
    }
    ini.WriteString(section, key, platform::Utf8ToCp932(s.substr(eq + 1)));
  }
  if (!ini.EndBatch()) {
    Say("the settings file could not be written");
    return false;
  }
  return true;
}

void TDriver::StartProgram() {
  TMainForm& form = TheMainForm();
  form.FormCreate();
  ConfigDlg().LoadSettings();
  form.FormShow();
}

std::string TDriver::ProgramPathOf(const std::string& arg) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(arg), ec);
  if (ec) p = std::filesystem::path(arg);
  return platform::FromFsPath(p.lexically_normal());
}

void TDriver::AnswerNextChooser(const std::string& path) { DriverUi().answers.push_back(path); }

TMDIChild* TDriver::Active() const { return TheMainForm().ActiveChild; }

bool TDriver::SaveActive(const std::string& outArg) {
  TMDIChild* w = Active();
  if (!w) {
    Say("no drawing is open: nothing saved");
    return false;
  }
  const TWriteResult written = WriteZU8(*w, ProgramPathOf(outArg));
  ShowReport(written.Report, TheMainForm().AppTitle);
  if (!written) {
    Say("the drawing could not be saved");
    return false;
  }
  return true;
}

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PV_DRIVER_LEAKS_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PV_DRIVER_LEAKS_CHECKED 1
#endif
#ifdef PV_DRIVER_LEAKS_CHECKED
constexpr bool kLeaksCheckedAtExit = true;
#else
constexpr bool kLeaksCheckedAtExit = false;
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  const TDriverCommand* command = nullptr;
  for (const TDriverCommand* c : DriverCommands())
    if (name == c->Name) command = c;
  if (!command) return Usage();
  std::vector<std::string> args(argv + 2, argv + argc);

  // A fresh program folder: default settings, no notes, no recent files of anyone else.
  std::string tmpl = (std::filesystem::temp_directory_path() / "pelvoro9-driver-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    TDriver::Say("no temporary program folder could be made");
    return kDriverFailed;
  }
  setenv("PELVORO9_HOME", tmpl.c_str(), 1);
  platform::ResetProgramFolder();
  // The folder is removed at exit: what the start writes into it needs no sync.
  platform::SetScratchFolder(platform::FromFsPath(tmpl));
  // Fonts and pictures are measured by Qt; no window is ever shown.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt wants a private runtime folder; the fresh program folder is one (mode 0700), and
  // stderr then carries only the program's own messages.
  if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  platform::SetUi(&DriverUi());

  TDriver driver;
  driver.ProgramFolder = tmpl;
  int rc = command->Run(driver, args);
  if (rc == kDriverUsage) {
    std::fputs((std::string("usage: driver ") + command->Name + " " + command->Usage + "\n").c_str(), stderr);
  }
  TMainForm& form = TheMainForm();
  // A build that checks for leaks at exit frees every drawing as the program closes it. The
  // others leave that to the process's end: freeing a drawing of a million elements piece by
  // piece only to end the process at once costs a user a noticeable part of a run, and the
  // system takes the memory back whole anyway.
  if (kLeaksCheckedAtExit) {
    const std::vector<TMDIChild*> open = form.DocumentWindows;
    for (TMDIChild* w : open) form.DestroyDocumentWindow(w);
  }
  platform::SetUi(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  // The toolkit's own teardown would set up the font configuration (reading every file of
  // it) only to free it again, in a run that never measured a text: the run ends here, with
  // the toolkit still standing, as a process ends anyway.
  std::fflush(nullptr);
  std::exit(rc);
}
