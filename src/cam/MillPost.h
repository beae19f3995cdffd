#pragma once
// The MILL post in memory: one record that is byte for byte the image of a version 8 post
// file (*.MP8): a header, 1024 tool records and 1024 process records. The bytes are kept as
// they are (reserved ones included), so a post loaded and saved unchanged is written back
// identical; the accessors read and write the fields little-endian at their offsets.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace cam {

constexpr size_t kMillPostSize = 764920;
constexpr size_t kMillHeaderSize = 3064;
constexpr size_t kMillToolSize = 176;
constexpr size_t kMillProcessSize = 568;
constexpr int32_t kMillSlots = 1024;
constexpr size_t kMillToolsAt = 3064;
constexpr size_t kMillProcessesAt = 183288;
constexpr size_t kMill73Size = 358072;
static_assert(kMillToolsAt + kMillToolSize * kMillSlots == kMillProcessesAt);
static_assert(kMillProcessesAt + kMillProcessSize * kMillSlots == kMillPostSize);
static_assert(16 + 4 * 650 + 330 + 6 + 24 + 40 + 4 + 20 + 18 + 6 == kMillHeaderSize);
inline constexpr char kMillMagic8[] = "QVMIL POST V8.0";
inline constexpr char kMillMagic73[] = "QVMIL POST V7.3";

// A view of fixed bytes with little-endian reads and writes (x86 and ARM Linux are
// little-endian; the static_assert keeps it honest).
class TBytesView {
 public:
  explicit TBytesView(uint8_t* p) : p_(p) {}
  template <class T>
  T Get(size_t off) const {
    T v;
    std::memcpy(&v, p_ + off, sizeof(T));
    return v;
  }
  template <class T>
  void Set(size_t off, T v) {
    std::memcpy(p_ + off, &v, sizeof(T));
  }
  // A NUL-terminated text inside a field of `size` bytes (never read past the field).
  std::string Text(size_t off, size_t size) const;
  // Stores the text cut to size - 1 bytes (at a character boundary) and pads with NULs.
  void SetText(size_t off, size_t size, std::string_view text);
  uint8_t* Data() const { return p_; }

 private:
  uint8_t* p_;
};
static_assert(std::endian::native == std::endian::little, "post files are little-endian");

#define PV_FIELD(Type, Name, Off) \
  Type Name() const { return View().Get<Type>(Off); } \
  void Set##Name(Type x) { View().Set<Type>(Off, x); }
#define PV_FIELD_I(Type, Name, Off, Step) \
  Type Name(int i) const { return View().Get<Type>(Off + size_t(i) * Step); } \
  void Set##Name(int i, Type x) { View().Set<Type>(Off + size_t(i) * Step, x); }

// One tool of the register, 176 bytes.
class MillToolRecord {
 public:
  explicit MillToolRecord(uint8_t* p) : v_(p) {}
  PV_FIELD(int8_t, ToolType, 0)
  std::string Addition() const { return v_.Text(1, 23); }
  // Up to 16 bytes are kept.
  void SetAddition(std::string_view t);
  PV_FIELD(double, Dia, 24)
  PV_FIELD(double, L1, 32)
  PV_FIELD(double, L2, 40)
  PV_FIELD(double, Change, 48)
  PV_FIELD(int16_t, TCode, 58)
  PV_FIELD(int16_t, HCode, 60)
  PV_FIELD(int16_t, DCode, 62)
  PV_FIELD(int16_t, MCode, 64)
  PV_FIELD(int16_t, G1, 66)
  PV_FIELD(int16_t, G2, 68)
  PV_FIELD(double, Q1, 72)
  PV_FIELD(double, Q2, 80)
  // Material m of 0 to 9 (the fields S1 .. S10 and F1 .. F10).
  PV_FIELD_I(uint16_t, S, 88, 2)
  PV_FIELD_I(uint16_t, F, 108, 2)
  PV_FIELD(double, XYStep, 128)
  PV_FIELD(double, ZStep, 136)
  PV_FIELD(double, HelicalFac, 144)
  PV_FIELD(int32_t, SparePercent, 152)
  PV_FIELD(int32_t, ZOver, 156)
  PV_FIELD(int32_t, PCode, 160)
  PV_FIELD(uint8_t, Sync, 164)
  PV_FIELD(uint8_t, FminCheckBox, 165)
  PV_FIELD(uint8_t, ForwardMCheckBox, 166)
  PV_FIELD(int16_t, M2, 170)
  uint8_t* Data() const { return v_.Data(); }

 private:
  TBytesView View() const { return v_; }
  TBytesView v_;
};

// One process of the register, 568 bytes; step s of 0 to 9.
class MillProcessRecord {
 public:
  explicit MillProcessRecord(uint8_t* p) : v_(p) {}
  std::string ProcName() const { return v_.Text(0, 33); }
  void SetProcName(std::string_view t) { v_.SetText(0, 33, t); }
  PV_FIELD_I(int16_t, ToolNo, 34, 2)
  PV_FIELD_I(double, Rapid, 56, 8)
  PV_FIELD_I(double, Depth, 136, 8)
  PV_FIELD_I(uint8_t, G99, 216, 1)
  PV_FIELD_I(uint8_t, TopOn, 226, 1)
  std::string Mac(int s) const { return v_.Text(236 + size_t(s) * 33, 33); }
  void SetMac(int s, std::string_view t) { v_.SetText(236 + size_t(s) * 33, 33, t); }
  // The steps in use: up to the first whose tool number is 0.
  int StepCount() const;
  uint8_t* Data() const { return v_.Data(); }

 private:
  TBytesView View() const { return v_; }
  TBytesView v_;
};

// The whole post. Accessor names are the names of the base page's controls.
class MillPostRecord {
 public:
  MillPostRecord();  // every byte 0, tools and processes cleared
  std::array<uint8_t, kMillPostSize> Bytes{};

  std::string Magic() const { return V().Text(0, 16); }
  // Line l (0 to 9) of block b (0 ParmA, 1 ParmB, 2 ParmC, 3 ParmD).
  std::string Parm(int b, int l) const { return V().Text(16 + size_t(b) * 650 + size_t(l) * 65, 65); }
  void SetParm(int b, int l, std::string_view t) { V().SetText(16 + size_t(b) * 650 + size_t(l) * 65, 65, t); }
  // Material name m (0 to 9, the fields Mat1 .. Mat10).
  std::string Mat(int m) const { return V().Text(2616 + size_t(m) * 33, 33); }
  void SetMat(int m, std::string_view t) { V().SetText(2616 + size_t(m) * 33, 33, t); }
  PV_FIELD(double, InitZ, 2952)
  PV_FIELD(double, ApHight, 2960)
  PV_FIELD(double, StndThick, 2968)
  PV_FIELD(int32_t, SubproOno, 3016)
  PV_FIELD(uint8_t, Ext, 3040)
  PV_FIELD(uint8_t, Reserved3041, 3041)
  PV_FIELD(uint8_t, ToolListComment, 3042)
  PV_FIELD(uint8_t, HoleSubpro, 3043)
  PV_FIELD(uint8_t, MacroSubpro, 3044)
  PV_FIELD(uint8_t, WorkNoOut, 3045)
  PV_FIELD(uint8_t, FloatOut, 3046)
  PV_FIELD(uint8_t, ToolOptimize, 3047)
  PV_FIELD(uint8_t, SeqnNo, 3048)
  PV_FIELD(uint8_t, AtcMode, 3049)
  PV_FIELD(uint8_t, ONo, 3050)
  PV_FIELD(uint8_t, G43M01, 3051)
  PV_FIELD(uint8_t, ROut, 3052)
  PV_FIELD(uint8_t, FloatRound, 3053)
  PV_FIELD(uint8_t, Reserved3054, 3054)
  PV_FIELD(uint8_t, OkumaModeCheck, 3055)
  PV_FIELD(uint8_t, StopCode, 3056)
  PV_FIELD(uint8_t, M03S, 3057)
  void SetMagic8() { V().SetText(0, 16, kMillMagic8); }

  // Slot k of 0 to 1023 (tool k + 1). Out-of-range indices are the caller's fault; the
  // checked forms below answer false.
  MillToolRecord Tool(int k) { return MillToolRecord(Bytes.data() + kMillToolsAt + size_t(k) * kMillToolSize); }
  MillToolRecord Tool(int k) const { return const_cast<MillPostRecord*>(this)->Tool(k); }
  MillProcessRecord Process(int p) {
    return MillProcessRecord(Bytes.data() + kMillProcessesAt + size_t(p) * kMillProcessSize);
  }
  MillProcessRecord Process(int p) const { return const_cast<MillPostRecord*>(this)->Process(p); }
  static bool ValidSlot(int k) { return k >= 0 && k < kMillSlots; }

  void ClearTool(int k);
  void ClearProcess(int p);
  // Every field of the tool table except the reserved bytes.
  void CopyTool(int from, int to);
  void CopyProcess(int from, int to);

 private:
  TBytesView V() const { return TBytesView(const_cast<uint8_t*>(Bytes.data())); }
  TBytesView View() const { return V(); }
};
#undef PV_FIELD
#undef PV_FIELD_I

// The one post of the run (the MILL post dialog's, which the NC writer and the information
// dialogs use).
MillPostRecord& TheMillPost();

// What a read of post bytes gave.
enum class TMillPostKind { Foreign, V8, V73 };
// Looks at the bytes: a whole version 8 post, a whole version 7.3 post, or anything else
// (another magic, or too few bytes for its format).
TMillPostKind MillPostKindOf(std::string_view bytes);
// Replaces the record by the bytes of a version 8 post; false (record unchanged) for
// anything that is not one.
bool ReadMillPost8(MillPostRecord& rec, std::string_view bytes);
// Converts a version 7.3 post into the record, starting from a cleared record; false
// (record unchanged) for anything that is not one.
bool ConvertMillPost73(MillPostRecord& rec, std::string_view bytes);
// Reads either version; false (record unchanged) otherwise.
bool ReadMillPostBytes(MillPostRecord& rec, std::string_view bytes);

// The tool's short name: addition, kind prefix, diameter in the shortest form; empty for a
// free slot or an index outside the register (-1 included).
std::string ToolDisplayName(const MillPostRecord& rec, int index);
// The kind's prefix ("DRIL-"), empty outside 0 to 19.
const char* MillToolPrefix(int kind);

}  // namespace cam
