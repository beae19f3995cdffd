// Writing title-frame files (*.WK8): the counterpart of the reader in TitleFrame.cpp.
#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "document/Document.h"
#include "platform/Paths.h"
#include "render/TitleFrame.h"

// Scans from the start because a CP932 trail byte can have the value of a lead byte, so the cut
// point alone does not show where a character begins. Two double-byte characters with maxBytes 3:
// i reaches 2, the next step would give 4, and 2 bytes are returned.
std::string CutAtCharBoundary(const std::string& text, size_t maxBytes) {
  size_t i = 0;
  while (i < text.size()) {
    // A lead byte that is the last byte counts as one, so i never passes the end of the text.
    const size_t step = platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  return text.substr(0, i);
}

namespace {

// The bytes of a stored string up to its first zero: what a reader gets back.
std::string UpToZero(const std::string& s) { return s.substr(0, s.find('\0')); }

void Put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

}  // namespace

// The output is the magic, a zero byte, then each record directly followed by its strings. No
// record count is written.
std::string SerializeTitleFrame(const std::vector<TTitleEntry>& entries) {
  std::string out(kTitleFrameMagic);
  out.push_back('\0');
  for (const TTitleEntry& e : entries) {
    // Changes go to a copy; the caller's entries keep their values.
    tgTitleRecord r = e.Rec;
    std::memset(r.Unused, 0, sizeof r.Unused);
    std::string text, font;
    if (r.Kind == kTitleText) {
      // The zero cut comes first: a reader stops at an embedded zero, and TextLength must count
      // the same bytes.
      text = CutAtCharBoundary(UpToZero(e.Text), kTitleStringMax);
      // A reader takes no strings after an empty text, so such a record carries no font.
      if (!text.empty()) font = CutAtCharBoundary(UpToZero(e.Font), kTitleStringMax);
      r.E = r.Italic ? 1.0 : 0.0;
    }
    // Lengths are taken after the cuts and leave out the terminating zero.
    r.TextLength = static_cast<int16_t>(text.size());
    r.FontLength = static_cast<int16_t>(font.size());
    if (r.Kind != kTitleText) r.Italic = 0;
    Put(out, &r, sizeof r);
    if (!text.empty()) {
      out += text;
      out.push_back('\0');
      if (!font.empty()) {
        out += font;
        out.push_back('\0');
      }
    }
  }
  return out;
}

bool WriteTitleFrameFile(const std::string& path, const std::vector<TTitleEntry>& entries) {
  if (path.empty()) return false;
  return platform::WriteFileAtomically(path, SerializeTitleFrame(entries));
}

std::vector<TTitleEntry> TitleFrameFromPage(const TDocument& doc, int32_t page) {
  std::vector<TTitleEntry> out;
  // The smaller of the two counts keeps the index within Elements.
  const int32_t n = std::min<int32_t>(doc.ElementCount, static_cast<int32_t>(doc.Elements.size()));
  for (int32_t i = 0; i < n; ++i) {
    const tgDrawBase& el = doc.Elements[size_t(i)];
    if (el.Deleted || el.Page != page) continue;
    TTitleEntry e;
    tgTitleRecord& r = e.Rec;
    r.Kind = el.Kind;
    r.Color = el.Color;
    r.LineType = el.LineType;
    r.Width = el.Width;
    switch (el.Kind) {
      case kPoint:
        r.A = el.D(0), r.B = el.D(1);
        break;
      case kLine:
        r.A = el.D(0), r.B = el.D(1), r.C = el.D(2), r.D = el.D(3);
        break;
      case kCircle:
        // A circle is stored as an arc from 0 to 2 pi.
        r.A = el.D(0), r.B = el.D(1), r.C = el.D(2), r.D = 0.0, r.E = 6.283185307179586;
        break;
      case kArc:
        r.A = el.D(0), r.B = el.D(1), r.C = el.D(2), r.D = el.D(3), r.E = el.D(4);
        break;
      case kText:
        r.A = el.D(0), r.B = el.D(1), r.C = el.D(2), r.D = el.D(3);
        // E stays unset here; SerializeTitleFrame derives it from Italic.
        r.Italic = el.TextSlant() ? 1 : 0;
        e.Text = doc.ElementString(el.Str1);
        e.Font = doc.ElementString(el.Str2);
        break;
      default:
        // Continues the for loop, not the switch, so elements of other kinds never reach
        // push_back.
        continue;
    }
    out.push_back(std::move(e));
  }
  return out;
}
