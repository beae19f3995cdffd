// driver open / driver add: File > Open and File > Add as the menu runs them, then a save.
#include <string>
#include <vector>

#include "docwindow/MDIChild.h"
#include "driver/Driver.h"
#include "shell/MainForm.h"

namespace {

// driver open IN OUT.zu8 [Key=Value ...]: opens IN by its extension (as the recent-file list,
// the command line and dropped files do), then saves the drawing as OUT.
int RunOpen(TDriver& d, const std::vector<std::string>& args) {
  if (args.size() < 2) return kDriverUsage;
  if (!d.ApplySettings({args.begin() + 2, args.end()})) return kDriverUsage;
  d.StartProgram();
  TheMainForm().OpenFileByExtension(TDriver::ProgramPathOf(args[0]));
  if (!d.Active()) {
    TDriver::Say("open failed: no drawing window");
    return kDriverFailed;
  }
  return d.SaveActive(args[1]) ? kDriverOk : kDriverFailed;
}

// driver add BASE|new IN OUT.zu8: opens BASE (or makes a new drawing), adds IN to it through
// File > Add, then saves the drawing as OUT.
int RunAdd(TDriver& d, const std::vector<std::string>& args) {
  if (args.size() != 3) return kDriverUsage;
  d.StartProgram();
  TMainForm& form = TheMainForm();
  if (args[0] == "new") {
    form.AcFileNewExecute();
  } else {
    form.OpenFileByExtension(TDriver::ProgramPathOf(args[0]));
  }
  if (!d.Active()) {
    TDriver::Say("add failed: the base drawing could not be opened");
    return kDriverFailed;
  }
  const int32_t before = d.Active()->ElementCount;
  const int32_t pagesBefore = d.Active()->PageCount();
  d.AnswerNextChooser(TDriver::ProgramPathOf(args[1]));
  form.AcFileAddExecute();
  const bool grew = d.Active() && (d.Active()->ElementCount != before || d.Active()->PageCount() != pagesBefore);
  if (!d.SaveActive(args[2])) return kDriverFailed;
  if (!grew) {
    TDriver::Say("add failed: nothing was added");
    return kDriverFailed;
  }
  return kDriverOk;
}

const TDriverCommand kOpen("open", "IN OUT.zu8 [Key=Value ...]", RunOpen);
const TDriverCommand kAdd("add", "BASE|new IN OUT.zu8", RunAdd);

}  // namespace
