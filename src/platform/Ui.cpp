#include "platform/Ui.h"

namespace platform {
namespace {

MsgResult DefaultAnswer(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgResult::Ok;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
  }
  return MsgResult::Ok;
}

// Used before a window installs its services (and by command-line runs): silent.
class SilentUi : public UiServices {
 public:
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons b, MsgIcon) override {
    return DefaultAnswer(b);
  }
  void Beep() override {}
  void SetStatusText(int, const std::string&) override {}
  void SetHourglass(bool) override {}
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::string ChooseOpenFile(const std::string&, const std::string&, const std::vector<FileFilter>&) override {
    return {};
  }
  std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                             const std::vector<FileFilter>&) override {
    return {};
  }
  std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
};

SilentUi g_silent;
UiServices* g_ui = &g_silent;

}  // namespace

UiServices& Ui() { return *g_ui; }
void SetUi(UiServices* ui) { g_ui = ui ? ui : &g_silent; }

void ScriptedUi::Reset() {
  boxes.clear();
  beeps = 0;
  status.assign(16, std::string());
  statusLog.clear();
  hourglassDepth = 0;
  boxAnswers.clear();
  inputAnswers.clear();
  fileAnswers.clear();
  chooserCaptions.clear();
  textChoosers.clear();
  choosers.clear();
  fileTypeAnswers.clear();
  drawingChoosers.clear();
}

MsgResult ScriptedUi::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                                 MsgIcon icon) {
  boxes.push_back({text, caption, buttons, icon});
  if (boxAnswers.empty()) return DefaultAnswer(buttons);
  MsgResult r = boxAnswers.front();
  boxAnswers.pop_front();
  return r;
}

void ScriptedUi::SetStatusText(int panel, const std::string& text) {
  if (panel >= 0) {
    if (static_cast<size_t>(panel) >= status.size()) status.resize(panel + 1);
    status[panel] = text;
  }
  statusLog.emplace_back(panel, text);
}

std::optional<std::string> ScriptedUi::InputBox(const std::string& caption, const std::string&,
                                                const std::string&) {
  chooserCaptions.push_back(caption);
  if (inputAnswers.empty()) return std::nullopt;
  auto r = inputAnswers.front();
  inputAnswers.pop_front();
  return r;
}

static std::string PopFile(std::deque<std::string>& q) {
  if (q.empty()) return {};
  std::string r = q.front();
  q.pop_front();
  return r;
}

std::string ScriptedUi::ChooseOpenFile(const std::string& caption, const std::string& folder,
                                       const std::vector<FileFilter>& filters) {
  chooserCaptions.push_back(caption);
  choosers.push_back({'o', caption, folder, std::string(), filters});
  return PopFile(fileAnswers);
}
std::string ScriptedUi::ChooseSaveFile(const std::string& caption, const std::string& folder,
                                       const std::string& name, const std::vector<FileFilter>& filters) {
  chooserCaptions.push_back(caption);
  choosers.push_back({'s', caption, folder, name, filters});
  return PopFile(fileAnswers);
}
std::string ScriptedUi::ChooseFolder(const std::string& caption, const std::string& folder) {
  chooserCaptions.push_back(caption);
  choosers.push_back({'f', caption, folder, std::string(), {}});
  return PopFile(fileAnswers);
}
std::string ScriptedUi::ChooseTextOpenFile(const std::string& caption, const std::string& folder,
                                           const std::vector<FileFilter>& filters) {
  chooserCaptions.push_back(caption);
  textChoosers.push_back({false, caption, folder, std::string(), filters});
  return PopFile(fileAnswers);
}
std::string ScriptedUi::ChooseTextSaveFile(const std::string& caption, const std::string& folder,
                                           const std::string& name, const std::vector<FileFilter>& filters,
                                           int& type) {
  chooserCaptions.push_back(caption);
  textChoosers.push_back({true, caption, folder, name, filters});
  type = 0;
  if (!fileTypeAnswers.empty()) {
    type = fileTypeAnswers.front();
    fileTypeAnswers.pop_front();
  }
  return PopFile(fileAnswers);
}
std::string ScriptedUi::ChooseDrawingFile(const std::string& caption, const std::string& folder,
                                          const std::vector<FileFilter>& filters) {
  chooserCaptions.push_back(caption);
  drawingChoosers.push_back({caption, folder, filters});
  return PopFile(fileAnswers);
}

}  // namespace platform
