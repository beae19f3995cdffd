// Feeds arbitrary bytes to the CUT post loader: as a post file read from disk (at most one
// record is read) and as the post box's bytes. A refused input leaves the record as it was;
// an accepted one reads back through every accessor within its fields.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cam/CamJob.h"
#include "cam/CutPost.h"

namespace {
std::string Snapshot() { return std::string(reinterpret_cast<const char*>(CutPostRecord().Bytes.data()), cutpost::kSize); }

void ReadEveryField() {
  const TCutPostRecord& r = CutPostRecord();
  for (int m = 0; m < 10; ++m) {
    if (r.MaterialName(m).size() > 64) __builtin_trap();
    for (int b = 0; b < 7; ++b)
      for (int j = 0; j < 5; ++j)
        if (r.BlockLine(b, m, j).size() > 64) __builtin_trap();
  }
  for (int k = 0; k < 5; ++k)
    if (r.ValMsg(k).size() > 64 || r.ValDef(k).size() > 1023) __builtin_trap();
  if (r.Option(1).size() > 1023 || r.Option(2).size() > 1023) __builtin_trap();
  const int d = r.DigitsInUse();
  if (d < 2 || d > 4 || r.Byte(cutpost::Digits) == 0) __builtin_trap();
  if (CamJob().CurrentMaterial != 0) __builtin_trap();
}

const std::string& TempPath() {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz_cut_post-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::atexit([] { unlink(TempPath().c_str()); });
    return std::string(name);
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  NewCutPostRecord();
  CutPostRecord().SetMaterialName(3, "before");
  CamJob().CurrentMaterial = 7;
  const std::string before = Snapshot();
  const TCutPostLoad taken = TakeCutPostBytes(bytes);
  if (taken == TCutPostLoad::Refused) {
    if (Snapshot() != before) __builtin_trap();
  } else {
    ReadEveryField();
  }
  // The same bytes as a file on disk.
  if (FILE* f = std::fopen(TempPath().c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    NewCutPostRecord();
    const std::string fresh = Snapshot();
    const TCutPostLoad loaded = LoadCutPostFile(TempPath());
    if (loaded != taken && !(taken == TCutPostLoad::Refused && loaded == TCutPostLoad::Unopenable)) __builtin_trap();
    if (loaded == TCutPostLoad::Refused && Snapshot() != fresh) __builtin_trap();
  }
  return 0;
}
