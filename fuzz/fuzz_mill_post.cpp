// Any byte sequence given as a MILL post: reading it (either version, or refused) must
// neither crash nor read beyond the input; a refused input leaves the record as it was, and
// an accepted one shows in the dialog's pages and writes a program body without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "cam/MillNcWriter.h"
#include "cam/MillPost.h"
#include "cam/MillPostDialog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string home = (std::filesystem::temp_directory_path() / "pelvoro9-fuzz-mill").string();
  std::filesystem::create_directories(home);
  setenv("PELVORO9_HOME", home.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static cam::MillPostRecord rec;
  static cam::TMillPostDlg dlg(rec);
  rec = cam::MillPostRecord();
  const cam::MillPostRecord before = rec;
  if (!cam::ReadMillPostBytes(rec, bytes)) {
    if (std::memcmp(before.Bytes.data(), rec.Bytes.data(), cam::kMillPostSize) != 0) std::abort();
    return 0;
  }
  dlg.FormShow();
  for (int k : {0, 1, 511, 512, 1023}) {
    dlg.ToolGridSelectCell(k + 1);
    dlg.ProcGridSelectCell(k + 1);
  }
  (void)dlg.ToolListText();
  (void)dlg.ProcListText();
  // The stage lines a job might hold, keyed with the post's first tool.
  tgCamStge st;
  st.NcText = {"00001T01", "00001{(T01)", "00001 TOOL", "02001 G0", "10001 X", "00001}G80"};
  const std::vector<const tgCamStge*> rows = {&st};
  const cam::TMillNcBody body = cam::BuildMillNcBody(rows, rec);
  (void)cam::MillNcProgramText(rows, rec, body, {"P", "F", std::nullopt, std::nullopt});
  return 0;
}
