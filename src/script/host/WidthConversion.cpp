/*
 * Converts CP932 text between one-byte and two-byte forms using two tables indexed by the one-byte
 * code. Both directions walk the bytes and treat a lead byte with its successor as a unit, so a
 * second byte is never mistaken for a letter. HanToZen looks codes up directly and joins a
 * katakana with a following mark; ZenToHan searches the same tables backwards and splits such
 * letters again.
 */
#include "script/host/WidthConversion.h"

#include <cstdint>

namespace {

// Two-byte forms of 0x20 .. 0x7E.
constexpr uint16_t kAscii[95] = {
    0x8140, 0x8149, 0xFA57, 0x8194, 0x8190, 0x8193, 0x8195, 0xFA56,  // space ! " # $ % & '
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // ( ) * + , - . /
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 0 .. 7
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // 8 9 : ; < = > ?
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // @ A .. G
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // H .. O
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // P .. W
    0x8277, 0x8278, 0x8279, 0x816D, 0x815F, 0x816E, 0x814F, 0x8151,  // X Y Z [ \ ] ^ _
    0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // ` a .. g
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // h .. o
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // p .. w
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,          // x y z { | } ~
};

// Two-byte forms of the half-width katakana 0xA1 .. 0xDF.
constexpr uint16_t kKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // 。「」、・ヲァィ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // ゥェォャュョッー
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // アイウエオカキク
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // ケコサシスセソタ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // チツテトナニヌネ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // ノハヒフヘホマミ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // ムメモヤユヨラリ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // ルレロワン゛゜
};

// The gap from 0xA0 to 0xDF holds the one-byte katakana, which must not be taken for the start of
// a pair.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// ｶ..ﾄ and ﾊ..ﾎ take the voiced mark (next code), ﾊ..ﾎ also the semi-voiced one (the code
// after that); ｳ gives ヴ.
bool TakesVoiced(unsigned char c) { return (c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE); }
bool TakesSemiVoiced(unsigned char c) { return c >= 0xCA && c <= 0xCE; }
constexpr uint16_t kVu = 0x8394;

// High byte first, the order in which CP932 stores a pair: 0x8260 becomes 0x82, 0x60.
void Put(std::string& out, uint16_t code) {
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

}  // namespace

std::string HanToZen(const std::string& s) {
  std::string out;
  // A single byte grows to two at most, so this is the upper limit of the output.
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (IsLead(c)) {
      out += s[i];
      // The second byte is copied unseen; it can have the value of an ASCII letter or a katakana
      // and would otherwise be converted.
      if (i + 1 < s.size()) out += s[++i];
      continue;
    }
    if (c >= 0x20 && c <= 0x7E) {
      Put(out, kAscii[c - 0x20]);
    } else if (c >= 0xA1 && c <= 0xDF) {
      const auto mark = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
      // Tested apart because the voiced form does not follow ウ in the code table: 0x8345 + 1 is
      // the small ェ.
      if (mark == 0xDE && c == 0xB3) {
        Put(out, kVu);
        ++i;
      } else if (mark == 0xDE && TakesVoiced(c)) {
        // For 0xB6 0xDE the index is 21, the table gives 0x834A, and adding 1 gives 0x834B. The
        // extra step of i consumes the mark.
        Put(out, static_cast<uint16_t>(kKana[c - 0xA1] + 1));
        ++i;
      } else if (mark == 0xDF && TakesSemiVoiced(c)) {
        Put(out, static_cast<uint16_t>(kKana[c - 0xA1] + 2));
        ++i;
      } else {
        // A mark that cannot join stays in the input and is converted on the next round as a
        // character of its own.
        Put(out, kKana[c - 0xA1]);
      }
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string ZenToHan(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!IsLead(c) || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const uint16_t code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(s[i + 1]));
    ++i;
    bool done = false;
    // 'A' in its two-byte form, 0x8260, is found at k = 33, which gives 0x20 + 33 = 0x41.
    for (int k = 0; k < 95 && !done; ++k)
      if (kAscii[k] == code) {
        out += static_cast<char>(0x20 + k);
        done = true;
      }
    for (int k = 0; k < 63 && !done; ++k) {
      const auto half = static_cast<char>(0xA1 + k);
      if (kKana[k] == code) {
        out += half;
        // The reverse of the joining above: 0x834B matches at k = 21 as 0x834A + 1 and becomes
        // 0xB6 0xDE. Output never exceeds the input's length, as a pair yields one or two bytes.
        done = true;
      } else if (TakesVoiced(static_cast<unsigned char>(half)) && kKana[k] + 1 == code) {
        out += half;
        out += static_cast<char>(0xDE);
        done = true;
      } else if (TakesSemiVoiced(static_cast<unsigned char>(half)) && kKana[k] + 2 == code) {
        out += half;
        out += static_cast<char>(0xDF);
        done = true;
      }
    }
    if (!done && code == kVu) {
      out += static_cast<char>(0xB3);
      out += static_cast<char>(0xDE);
      done = true;
    }
    // Kanji, hiragana and other pairs found in neither table are copied unchanged.
    if (!done) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    }
  }
  return out;
}
