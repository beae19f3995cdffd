// driver export dxf IN OUT.dxf and driver panel IN.dxf OUT.json: the DXF export as the menu
// runs it, and the DXF reader's panel store as JSON.
#include <fstream>
#include <string>
#include <vector>

#include "docwindow/MDIChild.h"
#include "driver/Driver.h"
#include "exchange/DxfReader.h"
#include "exchange/PanelJson.h"
#include "exchange/PanelStore.h"
#include "shell/MainForm.h"

namespace {

// driver export dxf IN OUT.dxf: opens IN as File > Open does, then writes the DXF file as
// the export command does.
int RunExport(TDriver& d, const std::vector<std::string>& args) {
  if (args.size() != 3 || args[0] != "dxf") return kDriverUsage;
  d.StartProgram();
  TMainForm& form = TheMainForm();
  form.OpenFileByExtension(TDriver::ProgramPathOf(args[1]));
  if (!d.Active()) {
    TDriver::Say("export failed: the drawing could not be opened");
    return kDriverFailed;
  }
  return form.ExportDxf(TDriver::ProgramPathOf(args[2])) ? kDriverOk : kDriverFailed;
}

// driver panel IN.dxf OUT.json: reads IN into a panel store and writes the store as JSON.
int RunPanel(TDriver& d, const std::vector<std::string>& args) {
  if (args.size() != 2) return kDriverUsage;
  d.StartProgram();
  TPanelStore store;
  const std::string error = LoadDxfFile(TDriver::ProgramPathOf(args[0]), store);
  std::ofstream out(args[1], std::ios::binary);
  out << PanelStoreToJson(store, error);
  if (!out) {
    TDriver::Say("panel failed: the JSON file could not be written");
    return kDriverFailed;
  }
  return error.empty() ? kDriverOk : kDriverFailed;
}

const TDriverCommand kExport("export", "dxf IN OUT.dxf", RunExport);
const TDriverCommand kPanel("panel", "IN.dxf OUT.json", RunPanel);

}  // namespace
