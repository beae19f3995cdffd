#pragma once
// Reader of JWW drawing files (magic "JwwData.", versions 230 and 300 on): the header, kept
// whole so that the object stream behind it can be found, and the object stream of eight
// classes, one array per class of the main list and the block definitions with their members.
// It draws nothing and knows nothing of the panel: the panel's loader (JwwLoad.cpp) turns the
// arrays into panel entities.
//
// Every read is bounded by the end of the bytes: a file cut short anywhere, a count that the
// rest of the file cannot hold, or a class name the reader does not know ends the read with a
// status saying so (and the class name), never with a read past the end.
//
// Encodings (little-endian): uint8/16/32, float64; a string is a uint8 length, or 0xFF and a
// uint16 length, then that many CP932 bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// ---------------------------------------------------------------------------- header
struct JWWPrtPen2 {
  std::string Name;
  uint32_t Color = 0, Width = 0;
  double Size = 0;
};

struct JWWLType4 {
  std::string Name;
  uint32_t Count = 0;
  double Values[10] = {};
};

// The header in file order, except that the four extended tables (version 420 on) stand after
// the version-300 settings, before the settings of ten reals. Only the version is interpreted.
struct JWWHead {
  std::array<char, 8> Magic{};
  uint32_t Version = 0;
  std::string Memo;
  uint32_t Settings1[2] = {};
  std::array<std::array<uint8_t, 148>, 16> LayerGroupBlocks{};
  uint32_t Settings2[21] = {};
  double Settings3a[3] = {};
  uint32_t Settings3b[2] = {};
  double Settings3c[5] = {};
  std::array<std::string, 256> LayerNames;  // 16 groups x 16 layers, group by group
  std::array<std::string, 16> LayerGroupNames;
  double Settings4a[2] = {};
  uint32_t Settings4b = 0;
  double Settings4c = 0;
  double Settings300a[2] = {};  // version 300 on
  uint32_t Settings5a = 0;
  double Settings5b[6] = {};
  std::array<std::array<uint8_t, 28>, 8> JumpMarks{};  // 4 x 24 bytes before version 300
  double Settings300b[3] = {};  // version 300 on
  uint32_t Settings300c = 0;
  double Settings300d[3] = {};
  uint32_t Settings300e = 0;
  // version 420 on
  std::array<std::array<uint8_t, 8>, 257> ExtendedPens{};
  std::vector<JWWPrtPen2> ExtendedPrinterPens;  // 257 when present
  std::array<std::array<uint8_t, 16>, 33> ExtendedLineTypes{};
  std::vector<JWWLType4> ExtendedLineTypeDefs;  // 33 when present
  double Settings6[11] = {};
  std::array<std::array<uint8_t, 8>, 10> PenTable1{};
  std::array<std::array<uint8_t, 16>, 10> PenTable2{};
  std::array<std::array<uint8_t, 16>, 8> LineTypeTable1{};
  std::array<std::array<uint8_t, 20>, 5> LineTypeTable2{};
  std::array<std::array<uint8_t, 16>, 4> LineTypeTable3{};
  uint32_t Settings7[16] = {};
  double Settings8a[9] = {};
  uint32_t Settings8b[2] = {};
  std::array<std::array<uint8_t, 28>, 10> TextKinds{};
  double Settings9a[3] = {};
  uint32_t Settings9b[2] = {};
  double Settings9c[2] = {};
  uint32_t Settings9d = 0;
  double Settings9e[6] = {};
};

// ---------------------------------------------------------------------------- objects
// The prefix of every object body. PenWidth is in the file from version 351 on (0 before).
struct CData {
  uint32_t GroupNo = 0;
  uint8_t PenStyle = 0;  // JWW line type number
  uint16_t PenColor = 0;
  uint16_t PenWidth = 0;
  uint16_t LayerNo = 0;  // 0..15 within its group
  uint16_t LayerGroupNo = 0;
  uint16_t Flags = 0;
};

struct CDataSen : CData {
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};

// A circle, arc or elliptic arc; angles in radians, ArcAngle a signed sweep, Flatness the ratio
// of the second axis to the radius.
struct CDataEnko : CData {
  double CenterX = 0, CenterY = 0, Radius = 0, StartAngle = 0, ArcAngle = 0, TiltAngle = 0, Flatness = 1;
  uint32_t FullCircle = 0;
};

// A point; PenStyle 100 marks a coded point with three more fields.
struct CDataTen : CData {
  double X = 0, Y = 0;
  uint32_t Temporary = 0;
  uint32_t Code = 0;
  double Rotation = 0, PointScale = 0;
};

struct CDataMoji : CData {
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  uint32_t TextKind = 0;
  double SizeX = 0, SizeY = 0;  // character width, character height
  double Spacing = 0;
  double Angle = 0;  // degrees
  std::string FontName, Text;
};

// A filled quadrilateral; PenColor 10 carries its fill colour.
struct CDataSolid : CData {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
  uint32_t FillColor = 0;
};

struct CDataBlock : CData {
  double RefX = 0, RefY = 0, ScaleX = 0, ScaleY = 0, Rotation = 0;
  uint32_t BlockNo = 0;
};

struct CDataSunpou : CData {
  CDataSen Line;
  CDataMoji Text;
};

struct CDataList : CData {
  uint32_t BlockNo = 0, Referenced = 0, TimeStamp = 0;
  std::string Name;
  uint32_t MemberCount = 0;
};

// Class-name registry of one object stream: tags refer to classes by the numbers given here.
class TJWWList {
 public:
  // Names longer than 255 characters are cut.
  void AddClass(uint32_t number, std::string_view name);
  // The name of the last entry with that number; "" when there is none.
  std::string FindClass(uint32_t number) const;

 private:
  struct Entry {
    std::string Name;
    uint32_t Number = 0;
  };
  std::vector<Entry> entries_;
  // Number -> position of its last entry: a stream of many tags stays linear.
  std::unordered_map<uint32_t, size_t> last_;
};

// Block definitions in file order, and the members of all blocks in one flat list with a kind
// byte each: the members of block k follow those of blocks 0..k-1, MemberCount of them.
class TJWWBlockList {
 public:
  enum Kind : uint8_t { kSen = 0, kEnko = 1, kTen = 2, kMoji = 3, kSunpou = 4, kSolid = 5, kBlock = 6 };
  // The alternative's index is its kind byte.
  using Member = std::variant<CDataSen, CDataEnko, CDataTen, CDataMoji, CDataSunpou, CDataSolid, CDataBlock>;
  void Clear();
  void AddList(const CDataList& r) { Lists.push_back(r); }
  void AddSen(const CDataSen& r);
  void AddEnko(const CDataEnko& r);
  void AddTen(const CDataTen& r);
  void AddMoji(const CDataMoji& r);
  void AddSunpou(const CDataSunpou& r);
  void AddSolid(const CDataSolid& r);
  void AddBlock(const CDataBlock& r);

  std::vector<CDataList> Lists;
  std::vector<Member> Members;
  std::vector<uint8_t> Kinds;  // one per member, Kind values
};

// What one read found: the header, the main list by class, and the blocks.
struct TJwwFile {
  JWWHead JwwHeader;
  std::vector<CDataSen> JwwLines;
  std::vector<CDataEnko> JwwArcs;
  std::vector<CDataTen> JwwPoints;
  std::vector<CDataMoji> JwwTexts;
  std::vector<CDataSolid> JwwSolids;
  std::vector<CDataBlock> JwwInserts;
  std::vector<CDataSunpou> JwwDims;
  TJWWBlockList JwwBlocks;
  void Clear();
};

enum class TJwwStatus : uint8_t {
  Ok,
  NotFound,      // the file cannot be opened
  NotJww,        // the first 8 bytes are not "JwwData."
  BadVersion,    // a version other than 230 or 300 on
  CutShort,      // the file ends inside the header or an object, or a count exceeds the rest
  UnknownClass,  // a class name other than the eight
};

struct TJwwResult {
  TJwwStatus Status = TJwwStatus::Ok;
  uint32_t Version = 0;   // the file's version once read
  std::string ClassName;  // the unknown class name
  bool Ok() const { return Status == TJwwStatus::Ok; }
};

// Whether a version is read: exactly 230, or 300 and later.
bool JwwVersionAccepted(uint32_t version);

// The header of the file (CP932 path, resolved case-insensitively) or of the bytes.
TJwwResult ReadJwwHeader(const std::string& path, JWWHead& head);
TJwwResult ReadJwwHeaderBytes(std::string_view bytes, JWWHead& head);
// Empties `file`, then reads header and object stream. After a failure the arrays keep what
// was stored before it (the loader adds nothing then).
TJwwResult ReadJwwObjects(const std::string& path, TJwwFile& file);
TJwwResult ReadJwwObjectsBytes(std::string_view bytes, TJwwFile& file);
