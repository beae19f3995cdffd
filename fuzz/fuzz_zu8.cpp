// Any byte sequence given to the ZU8 readers: they must neither crash, hang nor read beyond
// the input, whether they open it into a new document or merge it into one, and must leave a
// sound document; what they read must then be writable again. The same bytes read from a
// file, in chunks of a few bytes and by several threads, must give the same drawing as read
// from memory on one thread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "document/Document.h"
#include "document/NativeRecords.h"
#include "document/ZU8.h"
#include "ProgramFolder.h"
#include "SoundDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseOwnProgramFolder("zu8");
  nativefile::SetFileChunkBytes(61);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The documents are kept between runs and put back to their state at creation, so that
  // their stores keep their memory (a fresh store of 10000 slots per run is slow).
  static TDocument doc, second, merged;
  doc.ResetDocument();
  // Everything the reader left must be consistent enough to be written and read again.
  const bool read = ReadZU8Bytes(doc, bytes);
  RequireSoundDocument(doc, "reading");
  if (read) {
    second.ResetDocument();
    ReadZU8Bytes(second, WriteZU8Bytes(doc));
    RequireSoundDocument(second, "reading what was written");
  }
  static TDocument fromFile;
  static const std::string file = std::string(getenv("PELVORO9_HOME")) + "/input.zu8";
  {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  }
  // The file is read by several threads in stretches of two elements, the bytes on one.
  fromFile.ResetDocument();
  nativefile::SetParallelReading(2, 3);
  const bool readFromFile = ReadZU8(fromFile, file);
  nativefile::SetParallelReading(0, 1);
  RequireSoundDocument(fromFile, "reading the file");
  doc.ResetDocument();
  const bool readFromBytes = ReadZU8Bytes(doc, bytes);
  nativefile::SetParallelReading(0, 0);
  bool sameStrings = fromFile.StringCount == doc.StringCount && fromFile.GroupCount == doc.GroupCount;
  for (int32_t i = 0; sameStrings && i < doc.StringCount; ++i)
    sameStrings = fromFile.ElementString(i) == doc.ElementString(i);
  // The curves' points and the hatches' segments too, byte for byte.
  bool sameBlocks = fromFile.CurveBlocks.size() == doc.CurveBlocks.size() &&
                    fromFile.HatchLists.size() == doc.HatchLists.size();
  for (size_t i = 0; sameBlocks && i < doc.CurveBlocks.size(); ++i) {
    const tgP100 a = fromFile.CurveBlocks.Whole(i), b = doc.CurveBlocks.Whole(i);
    sameBlocks = fromFile.CurveBlocks.Held(i) == doc.CurveBlocks.Held(i) && std::memcmp(&a, &b, sizeof(tgP100)) == 0;
  }
  for (size_t i = 0; sameBlocks && i < doc.HatchLists.size(); ++i)
    sameBlocks = fromFile.HatchLists[i].size() == doc.HatchLists[i].size() &&
                 (doc.HatchLists[i].empty() || std::memcmp(fromFile.HatchLists[i].data(), doc.HatchLists[i].data(),
                                                           sizeof(tgP2) * doc.HatchLists[i].size()) == 0);
  if (!sameBlocks) std::abort();
  if (readFromFile != readFromBytes || fromFile.ElementCount != doc.ElementCount || !sameStrings ||
      (doc.ElementCount > 0 &&
       std::memcmp(fromFile.Elements.data(), doc.Elements.data(), sizeof(tgDrawBase) * size_t(doc.ElementCount)) != 0))
    std::abort();
  // Merged into a document whose store has slots to spare, from memory and from the file
  // in small chunks: the same elements.
  static TDocument mergedFromFile;
  merged.ResetDocument();
  merged.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);
  const bool mergedBytes = AddZU8Bytes(merged, bytes);
  RequireSoundDocument(merged, "merging");
  mergedFromFile.ResetDocument();
  mergedFromFile.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);
  const bool mergedFile = AddZU8(mergedFromFile, file);
  RequireSoundDocument(mergedFromFile, "merging the file");
  if (mergedBytes != mergedFile || merged.ElementCount != mergedFromFile.ElementCount ||
      merged.StringCount != mergedFromFile.StringCount ||
      std::memcmp(merged.Elements.data(), mergedFromFile.Elements.data(),
                  sizeof(tgDrawBase) * size_t(merged.ElementCount)) != 0)
    std::abort();
  return 0;
}
