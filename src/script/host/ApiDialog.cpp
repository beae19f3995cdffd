// The user-dialog family: InitDlg, ShowDlg and the ten functions that place controls on the
// script's dialog and read its entries back.
#include "base/MainFormState.h"
#include "script/host/ApiHelpers.h"
#include "script/host/ApiRegistration.h"
#include "script/host/UserDlg.h"

using namespace script;

uint16_t ScriptApiDialog(void*, void* scriptId, TProcedure* proc, TIfList* params, TIfVariant* res) {
  TScriptDlg& dlg = DlgOf(scriptId);
  TUserDlg& u = dlg.UserDlg();
  return GuardHost(dlg, [&] {
    const std::string& name = proc->Name;
    if (name == "INITDLG") {
      u.InitDlg(dlg.LabelCount, dlg.ImageCount);
    } else if (name == "SHOWDLG") {
      SetBoolean(res, u.ShowDlg(ArgInt(params, 0), ArgInt(params, 1), ArgStr(params, 2)));
    } else if (name == "ADDLABEL") {
      u.AddLabel(dlg.LabelCount, ArgInt(params, 0), ArgInt(params, 1), ArgInt(params, 2), ArgInt(params, 3),
                 ArgStr(params, 4));
    } else if (name == "ADDEDIT") {
      u.AddEdit(ArgInt(params, 0), ArgInt(params, 1), ArgInt(params, 2), ArgInt(params, 3), ArgInt(params, 4),
                ArgStr(params, 5));
    } else if (name == "GETDLGTEXT") {
      std::string text;
      if (u.GetDlgText(ArgInt(params, 0), text)) SetString(res, text);
    } else if (name == "ADDCHECKBOX") {
      u.AddCheckBox(ArgInt(params, 0), ArgInt(params, 1), ArgInt(params, 2), GetBoolean(Arg(params, 3)),
                    ArgStr(params, 4));
    } else if (name == "CHECKBOXCHECKED") {
      bool checked = false;
      if (u.CheckBoxChecked(ArgInt(params, 0), checked)) SetBoolean(res, checked);
    } else if (name == "ADDIMAGE") {
      u.AddImage(dlg.ImageCount, dlg.Form().ProgramFolder, ArgInt(params, 0), ArgInt(params, 1), ArgStr(params, 2));
    } else if (name == "ADDRADIO") {
      u.AddRadio(ArgStr(params, 0), ArgInt(params, 1), ArgInt(params, 2), ArgInt(params, 3), ArgInt(params, 4),
                 ArgInt(params, 5));
    } else if (name == "RADIOITEMSADD") {
      u.RadioItemsAdd(ArgStr(params, 0));
    } else if (name == "GETRADIOINDEX") {
      SetInteger(res, u.GetRadioIndex());
    } else if (name == "GETRADIOITEMSTEXT") {
      SetString(res, u.GetRadioItemsText());
    }
  });
}
