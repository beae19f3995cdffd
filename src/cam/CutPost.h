#pragma once
// The CUT post: one wire-cutting post record of 32032 bytes held in memory, which is also the
// byte image of a *.CP8 file. Fields are read and written through little-endian accessors
// at their stored offsets; bytes no accessor names (the reserved ones) are kept as read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cutpost {
constexpr size_t kSize = 32032;      // a V8 record
constexpr size_t kOldSize = 25132;   // a V4.0 record
constexpr char kMagic[] = "QVCUT POST V8.0";
constexpr char kOldMagic[] = "QVCUT POST V4.0";

constexpr size_t kLineSize = 65, kMaterials = 10, kLines = 5;
constexpr size_t kNames = 0x0010;
// Blocks A to G: five lines of 65 bytes per material.
constexpr size_t kBlocks[7] = {0x029A, 0x0F4C, 0x1BFE, 0x28B0, 0x3562, 0x4214, 0x4EC6};
constexpr size_t kValMsg = 0x5B78, kValMsgMax = 45;
constexpr size_t kValDef = 0x5CBD, kLongSize = 1024;
constexpr size_t kOption1 = 0x70BD, kOption2 = 0x74BD;

// Flag bytes.
constexpr size_t ParmSpecOut = 0x7CBD, WorkHeightOption = 0x7CBE, WorkNoOut = 0x7CBF, G40G00 = 0x7CC0,
                 ParmAnglCode = 0x7CC1, ParmArcIn = 0x7CC2, ParmOfset = 0x7CC3, ParmSeqence = 0x7CC4,
                 ParmG92 = 0x7CC5, ParmFloat = 0x7CC6, ParmEsc = 0x7CC7, ParmONo = 0x7CC8,
                 ParmCenterOnly = 0x7CC9, G51G52 = 0x7CCC, ParmCanLocate = 0x7D18, ParmDivOut = 0x7D19,
                 ParmROut = 0x7D1A, Digits = 0x7D1B, ParmRetCancel = 0x7D1C, ParmExt = 0x7D1D,
                 ParmFirstM01Cancel = 0x7D1E, ParmStopCode = 0x7D1F;
// Doubles.
constexpr size_t ParmStopLength = 0x7CD0, ParmStartAngl = 0x7CD8, ParmAutoMaxDia = 0x7CE0, ParmApDlt = 0x7CE8,
                 ParmOverCut = 0x7CF0, CoreHoleSizeEdit = 0x7CF8, CoreStepEdit = 0x7D00,
                 CoreThickEdit = 0x7D08, CoreOffsetEdit = 0x7D10;
}  // namespace cutpost

class TCutPostRecord {
 public:
  std::array<uint8_t, cutpost::kSize> Bytes{};

  // A field's text up to its first NUL or the end of the field.
  std::string Text(size_t offset, size_t size) const;
  // Stores a text zero-filled to the end of its field, cut to `maxBytes` (never splitting a
  // double-byte character).
  void SetText(size_t offset, size_t size, std::string_view text, size_t maxBytes);
  uint8_t Byte(size_t offset) const { return Bytes[offset]; }
  void SetByte(size_t offset, uint8_t v) { Bytes[offset] = v; }
  bool Flag(size_t offset) const { return Bytes[offset] != 0; }
  double Double(size_t offset) const;
  void SetDouble(size_t offset, double v);

  std::string Magic() const { return Text(0, 16); }
  std::string MaterialName(int m) const;
  void SetMaterialName(int m, std::string_view name);
  // Line j (0..4) of block b (0..6 for A..G) of material m (0..9).
  std::string BlockLine(int b, int m, int j) const;
  void SetBlockLine(int b, int m, int j, std::string_view line);
  std::string ValMsg(int k) const;
  void SetValMsg(int k, std::string_view t);
  std::string ValDef(int k) const;
  void SetValDef(int k, std::string_view t);
  std::string Option(int n) const;  // n = 1 or 2
  void SetOption(int n, std::string_view t);
  // 2, 3 or 4; any other stored value counts as 3.
  int DigitsInUse() const;

  // Zero-filled, digits 3.
  void Clear();
};

// The record in use and its material.
TCutPostRecord& CutPostRecord();

// How a post file was taken.
enum class TCutPostLoad { Accepted, Converted, Refused, Unopenable };

// Makes a new record: zero-filled, digits 3, CurrentMaterial 0.
void NewCutPostRecord();
// The record made from a V4.0 record's bytes (at least kOldSize of them).
TCutPostRecord ConvertOldCutPost(std::string_view oldBytes);
// Takes a post's bytes as the record in use: a whole V8 record is taken as it is, a whole
// V4.0 record is converted; anything else is refused and the record stays as it was. On
// acceptance a digits byte of 0 becomes 3 and CurrentMaterial 0. Shows nothing.
TCutPostLoad TakeCutPostBytes(std::string_view bytes);
// Loads a post file (reads at most kSize bytes): "ファイルが開けません。" when it cannot be
// opened, the conversion notice for a V4.0 file (whose path, with the extension ".CP8",
// comes back in convertedPath; the old file is not touched), "ポストの形式が異なります。"
// for anything else. The record changes only when the file is accepted or converted.
TCutPostLoad LoadCutPostFile(const std::string& path, std::string* convertedPath = nullptr);
// Writes the record, magic first, through an atomic write; "ファイルが開けません" and false
// when it fails, the previous file then untouched.
bool SaveCutPostFile(const std::string& path);
