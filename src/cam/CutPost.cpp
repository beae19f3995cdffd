/*
 * Keeps one CUT post in memory as the exact byte image of its file and moves it to and from disk.
 * Loading reads a bounded buffer, and the size and the magic at its start decide whether it is
 * copied in, converted from the old layout or refused; saving stamps the magic and writes the
 * whole image. Field access goes by fixed offsets, with the index checks in the named accessors.
 * The record is shared by reference, and replacing it also sets the job's current material back to
 * 0.
 */
#include "cam/CutPost.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "platform/AtomicWriter.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

// Doubles are copied between the record and memory without swapping, so the host's byte order has
// to be the file's.
static_assert(std::endian::native == std::endian::little, "the post record is stored little-endian");
static_assert(sizeof(TCutPostRecord::Bytes) == 32032, "a CUT post record is 32032 bytes");

using namespace cutpost;

namespace {
size_t LineOffset(int b, int m, int j) {
  return kBlocks[b] + kLineSize * kLines * size_t(m) + kLineSize * size_t(j);
}
bool ValidBlock(int b, int m, int j) { return b >= 0 && b < 7 && m >= 0 && m < 10 && j >= 0 && j < 5; }

// Reads from the current record as well as from a shorter old image: an offset past the end gives
// an empty text, and a field without a NUL gives its full size.
std::string FieldText(std::string_view bytes, size_t offset, size_t size) {
  if (offset >= bytes.size()) return {};
  size = std::min(size, bytes.size() - offset);
  const char* p = bytes.data() + offset;
  const void* nul = std::memchr(p, 0, size);
  return std::string(p, nul ? static_cast<const char*>(nul) - p : size);
}
}  // namespace

std::string TCutPostRecord::Text(size_t offset, size_t size) const {
  return FieldText(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()), offset, size);
}

void TCutPostRecord::SetText(size_t offset, size_t size, std::string_view text, size_t maxBytes) {
  // Clearing the whole field first keeps the tail of a longer earlier text out of the saved file.
  std::memset(Bytes.data() + offset, 0, size);
  // Stop at a NUL inside the text: what follows could never be read back.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // The size - 1 limit keeps a closing NUL even when maxBytes is larger; size must be at least 1,
  // as the subtraction is unsigned.
  const std::string cut = platform::CutBytes(text, std::min(maxBytes, size - 1));
  std::memcpy(Bytes.data() + offset, cut.data(), cut.size());
}

double TCutPostRecord::Double(size_t offset) const {
  double v;
  // Copied bytewise because the byte array gives no alignment for a double.
  std::memcpy(&v, Bytes.data() + offset, sizeof v);
  return v;
}

void TCutPostRecord::SetDouble(size_t offset, double v) { std::memcpy(Bytes.data() + offset, &v, sizeof v); }

std::string TCutPostRecord::MaterialName(int m) const {
  return m >= 0 && m < 10 ? Text(kNames + kLineSize * size_t(m), kLineSize) : std::string();
}
void TCutPostRecord::SetMaterialName(int m, std::string_view name) {
  if (m >= 0 && m < 10) SetText(kNames + kLineSize * size_t(m), kLineSize, name, 64);
}
std::string TCutPostRecord::BlockLine(int b, int m, int j) const {
  return ValidBlock(b, m, j) ? Text(LineOffset(b, m, j), kLineSize) : std::string();
}
void TCutPostRecord::SetBlockLine(int b, int m, int j, std::string_view line) {
  if (ValidBlock(b, m, j)) SetText(LineOffset(b, m, j), kLineSize, line, 64);
}
std::string TCutPostRecord::ValMsg(int k) const {
  return k >= 0 && k < 5 ? Text(kValMsg + kLineSize * size_t(k), kLineSize) : std::string();
}
void TCutPostRecord::SetValMsg(int k, std::string_view t) {
  if (k >= 0 && k < 5) SetText(kValMsg + kLineSize * size_t(k), kLineSize, t, kValMsgMax);
}
std::string TCutPostRecord::ValDef(int k) const {
  return k >= 0 && k < 5 ? Text(kValDef + kLongSize * size_t(k), kLongSize) : std::string();
}
void TCutPostRecord::SetValDef(int k, std::string_view t) {
  if (k >= 0 && k < 5) SetText(kValDef + kLongSize * size_t(k), kLongSize, t, kLongSize - 1);
}
// Any n other than 2 means the first option text.
std::string TCutPostRecord::Option(int n) const { return Text(n == 2 ? kOption2 : kOption1, kLongSize); }
void TCutPostRecord::SetOption(int n, std::string_view t) {
  SetText(n == 2 ? kOption2 : kOption1, kLongSize, t, kLongSize - 1);
}
// The stored byte is not corrected: a 7 counts as 3 here but is saved again as 7.
int TCutPostRecord::DigitsInUse() const {
  const int d = Bytes[Digits];
  return d == 2 || d == 4 ? d : 3;
}
// This wipes the magic too; a new record carries none until it is stored or saved.
void TCutPostRecord::Clear() {
  Bytes.fill(0);
  Bytes[Digits] = 3;
}

TCutPostRecord& CutPostRecord() {
  // Later loads overwrite this object in place, so references already handed out stay valid and
  // see the new post.
  static TCutPostRecord record = [] {
    TCutPostRecord r;
    r.Clear();
    return r;
  }();
  return record;
}

void NewCutPostRecord() {
  CutPostRecord().Clear();
  CamJob().CurrentMaterial = 0;
}

// Starts from a cleared record, so what the old layout is not read for, such as the option texts
// and G51G52, stays zero.
TCutPostRecord ConvertOldCutPost(std::string_view old) {
  TCutPostRecord r;
  r.Clear();
  // The converted record is a record of the current format from here on.
  std::memcpy(r.Bytes.data(), kMagic, sizeof kMagic);
  auto byteAt = [&](size_t o) -> uint8_t { return o < old.size() ? uint8_t(old[o]) : 0; };
  for (int m = 0; m < 10; ++m) r.SetMaterialName(m, FieldText(old, kNames + kLineSize * size_t(m), kLineSize));
  // Blocks keep their layout and offsets.
  for (int b = 0; b < 7; ++b)
    for (int m = 0; m < 10; ++m)
      for (int j = 0; j < 5; ++j) r.SetBlockLine(b, m, j, FieldText(old, LineOffset(b, m, j), kLineSize));
  // These fields are 46 bytes apart in the old layout but 65 and 1024 bytes apart in the new one,
  // so they are moved one by one.
  for (int k = 0; k < 5; ++k) {
    r.SetValMsg(k, FieldText(old, 0x5E02 + 46 * size_t(k), 46));
    r.SetValDef(k, FieldText(old, 0x5FCE + 46 * size_t(k), 46));
  }
  // Each array lists the new offsets in the order of the old bytes; reordering one would swap
  // settings without any error.
  const size_t flags1[] = {ParmSpecOut, WorkHeightOption, WorkNoOut, G40G00};
  for (size_t i = 0; i < 4; ++i) r.SetByte(flags1[i], byteAt(0x61CC + i));
  const size_t flags2[] = {ParmArcIn, ParmOfset, ParmSeqence, ParmG92, ParmFloat, ParmEsc, ParmONo, ParmCenterOnly};
  for (size_t i = 0; i < 8; ++i) r.SetByte(flags2[i], byteAt(0x61D1 + i));
  const size_t doubles[] = {ParmStopLength, ParmStartAngl, ParmAutoMaxDia, ParmApDlt,    ParmOverCut,
                            CoreHoleSizeEdit, CoreStepEdit, CoreThickEdit,  CoreOffsetEdit};
  // The entry at i = 2 comes from 0x61DC + 16 = 0x61EC and goes to ParmAutoMaxDia. The nine
  // doubles end at 0x6224, where the last flags begin.
  for (size_t i = 0; i < 9; ++i) {
    double v = 0;
    if (0x61DC + 8 * i + 8 <= old.size()) std::memcpy(&v, old.data() + 0x61DC + 8 * i, 8);
    r.SetDouble(doubles[i], v);
  }
  const size_t flags3[] = {ParmCanLocate, ParmDivOut, ParmROut, Digits, ParmRetCancel, ParmExt, ParmFirstM01Cancel,
                           ParmStopCode};
  for (size_t i = 0; i < 8; ++i) r.SetByte(flags3[i], byteAt(0x6224 + i));
  if (r.Byte(Digits) == 0) r.SetByte(Digits, 3);
  return r;
}

namespace {
bool HasMagic(std::string_view bytes, const char* magic) {
  return bytes.size() >= 16 && FieldText(bytes, 0, 16) == magic;
}

void Accepted() {
  TCutPostRecord& r = CutPostRecord();
  if (r.Byte(Digits) == 0) r.SetByte(Digits, 3);
  CamJob().CurrentMaterial = 0;
}
}  // namespace

TCutPostLoad TakeCutPostBytes(std::string_view bytes) {
  // Bytes beyond the record are ignored. A V8 magic on too short an input also fails the test
  // below and is refused.
  if (bytes.size() >= kSize && HasMagic(bytes, kMagic)) {
    std::memcpy(CutPostRecord().Bytes.data(), bytes.data(), kSize);
    Accepted();
    return TCutPostLoad::Accepted;
  }
  if (bytes.size() >= kOldSize && HasMagic(bytes, kOldMagic)) {
    CutPostRecord() = ConvertOldCutPost(bytes.substr(0, kOldSize));
    Accepted();
    return TCutPostLoad::Converted;
  }
  return TCutPostLoad::Refused;
}

TCutPostLoad LoadCutPostFile(const std::string& path, std::string* convertedPath) {
  int err = 0;
  const int fd = platform::OpenRegularFile(path, &err);
  if (fd < 0) {
    ShowOperationErrorText(platform::Utf8ToCp932("ファイルが開けません。"));
    return TCutPostLoad::Unopenable;
  }
  // Bounded: never more than one record, whatever the file's size.
  std::string bytes(kSize, '\0');
  size_t got = 0;
  // A read may return less than asked for, so it is repeated. An error ends the loop like the end
  // of the file, and the size checks then judge what arrived.
  while (got < kSize) {
    const ssize_t n = ::read(fd, bytes.data() + got, kSize - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  bytes.resize(got);
  const TCutPostLoad result = TakeCutPostBytes(bytes);
  if (result == TCutPostLoad::Refused) {
    ShowOperationErrorText(platform::Utf8ToCp932("ポストの形式が異なります。"));
  } else if (result == TCutPostLoad::Converted) {
    platform::Beep();
    platform::MessageBox(platform::Utf8ToCp932("旧Ver7.30のポストプロセッサなので、Ver8用に自動拡張を行います。\n"
                                               "なお拡張子が *.CP8 に変わりますのでご注意下さい。\n"),
                         LookupMessage(0x10, ""), platform::MsgButtons::Ok, platform::MsgIcon::Information);
    // Only the name is made here; nothing is written under it until the record is saved.
    if (convertedPath) *convertedPath = platform::ChangeFileExt(path, ".CP8");
  }
  return result;
}

bool SaveCutPostFile(const std::string& path) {
  TCutPostRecord& r = CutPostRecord();
  // The 16 bytes include the closing NUL and end just before the material names at 0x0010.
  std::memcpy(r.Bytes.data(), kMagic, sizeof kMagic);
  platform::AtomicWriter out(path);
  if (out.ok()) out.Write(r.Bytes.data(), r.Bytes.size());
  if (!out.ok() || !out.Commit()) {
    ShowOperationErrorText(platform::Utf8ToCp932("ファイルが開けません"));
    return false;
  }
  return true;
}
