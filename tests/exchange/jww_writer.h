#pragma once
// Writes small JWW files for the reader's tests, field by field after the format's tables: the
// header of 25 rows with its version gates, then an object stream whose class tags follow the
// one counter of classes and objects (a new class the first time, a reference after).
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "exchange/JwwFile.h"

namespace jwwtest {

class Writer {
 public:
  explicit Writer(uint32_t version, std::string memo = "memo") : version_(version), memo_(std::move(memo)) {}

  std::string bytes;

  void U8(uint32_t v) { bytes += static_cast<char>(v & 0xFF); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void F64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void Zeros(size_t n) { bytes.append(n, '\0'); }
  void U32s(int n) {
    for (int i = 0; i < n; ++i) U32(static_cast<uint32_t>(i + 1));
  }
  void F64s(int n) {
    for (int i = 0; i < n; ++i) F64(0.5 * (i + 1));
  }
  // A uint8 length below 255, else 0xFF and a uint16 length.
  void Str(const std::string& s) {
    if (s.size() < 255) {
      U8(static_cast<uint32_t>(s.size()));
    } else {
      U8(0xFF);
      U16(static_cast<uint32_t>(s.size()));
    }
    bytes += s;
  }

  void Header() {
    const bool v300 = version_ >= 300, v420 = version_ >= 420;
    bytes += "JwwData.";                              // 1
    U32(version_);                                    // 2
    Str(memo_);                                       // 3
    U32s(2);                                          // 4
    Zeros(16 * 148);                                  // 5
    U32s(14), U32s(7);                                // 6
    F64s(3), U32s(2), F64s(5);                        // 7
    for (int i = 0; i < 256; ++i) Str("L" + std::to_string(i));  // 8
    for (int i = 0; i < 16; ++i) Str("G" + std::to_string(i));   // 9
    F64s(2), U32s(1), F64s(1);                        // 10
    if (v300) F64s(2);                                // 11
    U32s(1), F64s(6);                                 // 12
    Zeros(v300 ? 8 * 28 : 4 * 24);                    // 13
    if (v300) F64s(3), U32s(1), F64s(3), U32s(1);     // 14
    F64s(10), F64s(1);                                // 15
    Zeros(10 * 8 + 10 * 16);                          // 16
    Zeros(8 * 16 + 5 * 20 + 4 * 16);                  // 17
    U32s(11), U32s(5);                                // 18
    F64s(9), U32s(2);                                 // 19
    if (v420) {
      Zeros(257 * 8);  // 20
      for (int i = 0; i < 257; ++i) Str("P"), U32(1), U32(2), F64(0.25);  // 21
      Zeros(33 * 16);  // 22
      for (int i = 0; i < 33; ++i) Str("T"), U32(3), F64s(10);            // 23
    }
    Zeros(10 * 28);                                           // 24
    F64s(3), U32s(2), F64s(2), U32s(1), F64s(6);             // 25
  }

  // The object count of the main list.
  void Count(uint32_t n) {
    if (n < 0xFFFF) {
      U16(n);
    } else {
      U16(0xFFFF);
      U32(n);
    }
  }
  void End() { U16(0); }

  // The tag of an object of the class: the class itself the first time, its number after.
  void Tag(const std::string& cls) {
    auto it = classes_.find(cls);
    if (it == classes_.end()) {
      U16(0xFFFF);
      U16(1);  // schema
      U16(static_cast<uint32_t>(cls.size()));
      bytes += cls;
      classes_[cls] = counter_++;
    } else {
      U16(0x8000 | it->second);
    }
  }
  // The tag 0xFF7F with the class number in a uint32.
  void BigTag(const std::string& cls) {
    U16(0xFF7F);
    U32(0x80000000u | classes_.at(cls));
  }
  uint32_t Counter() const { return counter_; }

  void Prefix(const CData& d) {
    U32(d.GroupNo);
    U8(d.PenStyle);
    U16(d.PenColor);
    if (version_ >= 351) U16(d.PenWidth);
    U16(d.LayerNo);
    U16(d.LayerGroupNo);
    U16(d.Flags);
  }
  // Bodies (prefix included) without a tag.
  void SenBody(const CDataSen& r) {
    Prefix(r);
    F64(r.StartX), F64(r.StartY), F64(r.EndX), F64(r.EndY);
  }
  void MojiBody(const CDataMoji& r) {
    Prefix(r);
    F64(r.StartX), F64(r.StartY), F64(r.EndX), F64(r.EndY);
    U32(r.TextKind);
    F64(r.SizeX), F64(r.SizeY), F64(r.Spacing), F64(r.Angle);
    Str(r.FontName);
    Str(r.Text);
  }
  void TenBody(const CDataTen& r) {
    Prefix(r);
    F64(r.X), F64(r.Y);
    U32(r.Temporary);
    if (r.PenStyle == 100) U32(r.Code), F64(r.Rotation), F64(r.PointScale);
  }

  // Whole objects: tag, body, and the object's number taken from the counter.
  void Sen(const CDataSen& r) {
    Tag("CDataSen");
    SenBody(r);
    ++counter_;
  }
  void Enko(const CDataEnko& r) {
    Tag("CDataEnko");
    Prefix(r);
    F64(r.CenterX), F64(r.CenterY), F64(r.Radius), F64(r.StartAngle), F64(r.ArcAngle), F64(r.TiltAngle),
        F64(r.Flatness);
    U32(r.FullCircle);
    ++counter_;
  }
  void Ten(const CDataTen& r) {
    Tag("CDataTen");
    TenBody(r);
    ++counter_;
  }
  void Moji(const CDataMoji& r) {
    Tag("CDataMoji");
    MojiBody(r);
    ++counter_;
  }
  void Solid(const CDataSolid& r) {
    Tag("CDataSolid");
    Prefix(r);
    for (double v : {r.X1, r.Y1, r.X2, r.Y2, r.X3, r.Y3, r.X4, r.Y4}) F64(v);
    if (r.PenColor == 10) U32(r.FillColor);
    ++counter_;
  }
  void Block(const CDataBlock& r) {
    Tag("CDataBlock");
    Prefix(r);
    F64(r.RefX), F64(r.RefY), F64(r.ScaleX), F64(r.ScaleY), F64(r.Rotation);
    U32(r.BlockNo);
    ++counter_;
  }
  // A dimension; from version 420 on with its SXF part (two lines and four points, the points
  // given `tailStyle` as their pen style).
  void Sunpou(const CDataSunpou& r, uint8_t tailStyle = 1) {
    Tag("CDataSunpou");
    Prefix(r);
    SenBody(r.Line);
    MojiBody(r.Text);
    if (version_ >= 420) {
      U16(0);
      for (int i = 0; i < 2; ++i) SenBody(r.Line);
      CDataTen p;
      p.PenStyle = tailStyle;
      for (int i = 0; i < 4; ++i) TenBody(p);
    }
    ++counter_;
  }
  void List(const CDataList& r) {
    Tag("CDataList");
    Prefix(r);
    U32(r.BlockNo), U32(r.Referenced), U32(r.TimeStamp);
    Str(r.Name);
    if (r.MemberCount < 0xFFFF) {
      U16(r.MemberCount);
    } else {
      U16(0xFFFF);
      U32(r.MemberCount);
    }
    ++counter_;
  }

 private:
  uint32_t version_;
  std::string memo_;
  std::map<std::string, uint32_t> classes_;
  uint32_t counter_ = 1;
};

inline CDataSen Line(double x1, double y1, double x2, double y2, uint16_t color = 1, uint8_t style = 1,
                     uint16_t layer = 0, uint16_t group = 0) {
  CDataSen r;
  r.PenColor = color, r.PenStyle = style, r.LayerNo = layer, r.LayerGroupNo = group;
  r.StartX = x1, r.StartY = y1, r.EndX = x2, r.EndY = y2;
  return r;
}

}  // namespace jwwtest
