// The MILL post record: byte fields, cleared records, copies, and reading both file versions.
#include "cam/MillPost.h"

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/Numbers.h"

namespace cam {

std::string TBytesView::Text(size_t off, size_t size) const {
  const uint8_t* b = p_ + off;
  // When the field holds no NUL, find returns its end, so the text is all `size` bytes and nothing
  // beyond the field is read.
  const size_t n = size_t(std::find(b, b + size, uint8_t(0)) - b);
  return std::string(reinterpret_cast<const char*>(b), n);
}

void TBytesView::SetText(size_t off, size_t size, std::string_view text) {
  // One byte stays reserved for the NUL, so a 33-byte field keeps at most 32 bytes of text; `size`
  // must be at least 1, or size - 1 wraps around.
  const std::string cut = platform::CutBytes(text.substr(0, std::min(text.size(), size_t(4096))), size - 1);
  // The same text again leaves the field's bytes as they are, so what a file held after the
  // NUL is written back unchanged.
  if (Text(off, size) == cut) return;
  // Clearing first removes the tail of a longer old text and leaves the terminating NUL in place.
  std::memset(p_ + off, 0, size);
  std::memcpy(p_ + off, cut.data(), std::min(cut.size(), size - 1));
}

void MillToolRecord::SetAddition(std::string_view t) {
  // The limit of 16 bytes is tighter than the field, which would take 22 and a NUL before Dia
  // starts at offset 24.
  v_.SetText(1, 23, platform::CutBytes(t.substr(0, std::min(t.size(), size_t(64))), 16));
}

int MillProcessRecord::StepCount() const {
  // Steps behind a gap do not count: tool numbers 5, 0, 7 give 1. The bound of 10 is tested first,
  // so no read goes past the last tool number.
  int n = 0;
  while (n < 10 && ToolNo(n) != 0) ++n;
  return n;
}

MillPostRecord::MillPostRecord() {
  // Zeroed bytes alone are not a cleared tool, because ClearTool also sets nonzero defaults. The
  // magic stays zero here, so these bytes count as Foreign until SetMagic8 or a read fills it in.
  for (int k = 0; k < kMillSlots; ++k) {
    ClearTool(k);
    ClearProcess(k);
  }
}

void MillPostRecord::ClearTool(int k) {
  if (!ValidSlot(k)) return;
  MillToolRecord t = Tool(k);
  std::memset(t.Data(), 0, kMillToolSize);
  // A free slot is marked by -1, since 0 is a real kind, the first in MillToolPrefix.
  t.SetToolType(-1);
  t.SetHelicalFac(1.0);
  t.SetSparePercent(100);
  t.SetZOver(100);
}

void MillPostRecord::ClearProcess(int p) {
  if (!ValidSlot(p)) return;
  std::memset(Process(p).Data(), 0, kMillProcessSize);
}

void MillPostRecord::CopyTool(int from, int to) {
  // Copying a slot onto itself is refused here, which also keeps the memcpy ranges below from
  // overlapping.
  if (!ValidSlot(from) || !ValidSlot(to) || from == to) return;
  const uint8_t* s = Tool(from).Data();
  uint8_t* d = Tool(to).Data();
  // The named fields' spans; the reserved bytes (56, 70, 167, 172) stay the target's.
  static constexpr std::pair<size_t, size_t> kSpans[] = {{0, 56}, {58, 12}, {72, 95}, {170, 2}};
  for (const auto& [at, n] : kSpans) std::memcpy(d + at, s + at, n);
}

void MillPostRecord::CopyProcess(int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to) || from == to) return;
  const uint8_t* s = Process(from).Data();
  uint8_t* d = Process(to).Data();
  // Left out are byte 33, bytes 54 and 55, and the last two, 566 and 567, which belong to no named
  // field.
  static constexpr std::pair<size_t, size_t> kSpans[] = {{0, 33}, {34, 20}, {56, 510}};
  for (const auto& [at, n] : kSpans) std::memcpy(d + at, s + at, n);
}

MillPostRecord& TheMillPost() {
  static MillPostRecord rec;
  return rec;
}

namespace {
bool StartsWithMagic(std::string_view bytes, const char* magic) {
  const size_t n = std::strlen(magic) + 1;  // the NUL belongs to the magic
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}
template <class T>
T At(std::string_view b, size_t off) {
  // Copying through memcpy permits unaligned offsets, such as the double at 1724 in the first 7.3
  // tool. The offset is not checked here; callers establish the length first through
  // MillPostKindOf.
  T v;
  std::memcpy(&v, b.data() + off, sizeof(T));
  return v;
}
std::string TextAt(std::string_view b, size_t off, size_t size) {
  std::string_view f = b.substr(off, size);
  return std::string(f.substr(0, std::min(f.find('\0'), f.size())));
}
}  // namespace

TMillPostKind MillPostKindOf(std::string_view bytes) {
  // Bytes beyond the format's size are accepted, and ReadMillPost8 copies only the first
  // kMillPostSize.
  if (StartsWithMagic(bytes, kMillMagic8) && bytes.size() >= kMillPostSize) return TMillPostKind::V8;
  if (StartsWithMagic(bytes, kMillMagic73) && bytes.size() >= kMill73Size) return TMillPostKind::V73;
  return TMillPostKind::Foreign;
}

bool ReadMillPost8(MillPostRecord& rec, std::string_view bytes) {
  if (MillPostKindOf(bytes) != TMillPostKind::V8) return false;
  std::memcpy(rec.Bytes.data(), bytes.data(), kMillPostSize);
  return true;
}

bool ConvertMillPost73(MillPostRecord& rec, std::string_view b) {
  // This check also covers every fixed offset below: the last process ends at 67256 + 512 * 568 =
  // 358072, exactly kMill73Size.
  if (MillPostKindOf(b) != TMillPostKind::V73) return false;
  // A fresh record: nothing of the post held before may leak into the converted one.
  MillPostRecord r;
  r.SetMagic8();
  for (int i = 0; i < 5; ++i) {
    for (int blk = 0; blk < 4; ++blk) r.SetParm(blk, i, TextAt(b, 16 + size_t(blk) * 325 + size_t(i) * 65, 65));
    r.SetMat(i, TextAt(b, 1316 + size_t(i) * 33, 33));
  }
  r.SetInitZ(At<double>(b, 1644));
  r.SetApHight(At<double>(b, 1652));
  r.SetStndThick(At<double>(b, 1660));
  r.SetSubproOno(At<int16_t>(b, 1692));
  r.SetOkumaModeCheck(At<uint8_t>(b, 1694));
  r.SetExt(At<uint8_t>(b, 1700));
  r.SetStopCode(At<uint8_t>(b, 1701));
  r.SetReserved3041(At<uint8_t>(b, 1702));
  r.SetToolListComment(At<uint8_t>(b, 1703));
  r.SetHoleSubpro(At<uint8_t>(b, 1704));
  r.SetMacroSubpro(At<uint8_t>(b, 1705));
  r.SetWorkNoOut(At<uint8_t>(b, 1706));
  r.SetFloatOut(At<uint8_t>(b, 1708));
  r.SetToolOptimize(At<uint8_t>(b, 1709));
  r.SetSeqnNo(At<uint8_t>(b, 1710));
  r.SetAtcMode(At<uint8_t>(b, 1711));
  r.SetONo(At<uint8_t>(b, 1712));
  r.SetG43M01(At<uint8_t>(b, 1713));
  r.SetROut(At<uint8_t>(b, 1714));
  r.SetFloatRound(At<uint8_t>(b, 1715));
  r.SetReserved3054(At<uint8_t>(b, 1716));
  r.SetM03S(0);
  // The old register has 512 tools, so slots 512 to 1023 keep the cleared state from the
  // constructor.
  for (int k = 0; k < 512; ++k) {
    const size_t o = 1720 + size_t(k) * 128;
    MillToolRecord t = r.Tool(k);
    t.SetToolType(At<int8_t>(b, o));
    t.SetDia(At<double>(b, o + 4));
    t.SetL1(At<double>(b, o + 12));
    t.SetL2(At<double>(b, o + 20));
    t.SetChange(At<double>(b, o + 28));
    t.SetTCode(At<int16_t>(b, o + 38));
    t.SetHCode(At<int16_t>(b, o + 40));
    t.SetDCode(At<int16_t>(b, o + 42));
    t.SetMCode(At<int16_t>(b, o + 44));
    t.SetG1(At<int16_t>(b, o + 46));
    t.SetG2(At<int16_t>(b, o + 48));
    t.SetQ1(At<double>(b, o + 52));
    t.SetQ2(At<double>(b, o + 60));
    for (int m = 0; m < 10; ++m) {
      // Only five materials exist in the old format; reading a sixth S would land on the first F
      // at o + 78.
      t.SetS(m, m < 5 ? At<uint16_t>(b, o + 68 + size_t(m) * 2) : 0);
      t.SetF(m, m < 5 ? At<uint16_t>(b, o + 78 + size_t(m) * 2) : 0);
    }
    t.SetXYStep(At<double>(b, o + 88));
    t.SetZStep(At<double>(b, o + 96));
    t.SetSparePercent(At<int16_t>(b, o + 104));
    t.SetZOver(At<int16_t>(b, o + 106));
    t.SetSync(At<uint8_t>(b, o + 108));
    const uint8_t letter = At<uint8_t>(b, o + 109);
    // The old addition is a letter's number: 1 becomes "A", 3 becomes "C", and 0 means none.
    t.SetAddition(letter == 0 ? std::string() : std::string(1, char(64 + letter)));
    t.SetPCode(At<int16_t>(b, o + 110));
    t.SetFminCheckBox(At<uint8_t>(b, o + 124));
    t.SetHelicalFac(1.0);
    t.SetForwardMCheckBox(0);
    t.SetM2(0);
  }
  for (int p = 0; p < 512; ++p) {
    // Offsets inside a process match version 8, but copying field by field leaves the reserved
    // bytes and whatever followed a text's NUL at zero.
    const size_t o = 67256 + size_t(p) * 568;
    MillProcessRecord q = r.Process(p);
    q.SetProcName(TextAt(b, o, 33));
    for (int s = 0; s < 10; ++s) {
      q.SetToolNo(s, At<int16_t>(b, o + 34 + size_t(s) * 2));
      q.SetRapid(s, At<double>(b, o + 56 + size_t(s) * 8));
      q.SetDepth(s, At<double>(b, o + 136 + size_t(s) * 8));
      q.SetG99(s, At<uint8_t>(b, o + 216 + size_t(s)));
      q.SetTopOn(s, At<uint8_t>(b, o + 226 + size_t(s)));
      q.SetMac(s, TextAt(b, o + 236 + size_t(s) * 33, 33));
    }
  }
  // The caller's record is replaced only once the conversion is complete.
  rec.Bytes = r.Bytes;
  return true;
}

bool ReadMillPostBytes(MillPostRecord& rec, std::string_view bytes) {
  switch (MillPostKindOf(bytes)) {
    case TMillPostKind::V8: return ReadMillPost8(rec, bytes);
    case TMillPostKind::V73: return ConvertMillPost73(rec, bytes);
    default: return false;
  }
}

const char* MillToolPrefix(int kind) {
  static const char* const kPrefix[20] = {"SPOT-", "DRIL-", "TAP-",  "REM-", "BOR-",  "BORF-",   "CHMF-",
                                          "ZMIL-", "EMR-",  "EMF-",  "BALL-", "SMIL-", "FMIL-",  "PT-",
                                          "PF-",   "PS-",   "PLANET-", "TSLOT-", "ANG-", "EXT-"};
  return kind >= 0 && kind < 20 ? kPrefix[kind] : "";
}

std::string ToolDisplayName(const MillPostRecord& rec, int index) {
  if (!MillPostRecord::ValidSlot(index)) return {};
  const MillToolRecord t = rec.Tool(index);
  if (t.ToolType() == -1) return {};
  // Addition "A", kind 1 and diameter 8.5 give "ADRIL-8.5". Without the test above, a cleared slot
  // would show its zero diameter as a name.
  return t.Addition() + MillToolPrefix(t.ToolType()) + platform::FormatReal(t.Dia());
}

}  // namespace cam
