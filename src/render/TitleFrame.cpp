#include "render/TitleFrame.h"

#include <cstring>

#include "platform/Paths.h"
#include "platform/KeptPaths.h"
#include "base/Config.h"

namespace {

// The bytes of a stored string up to its first zero byte.
std::string CString(std::string_view bytes) {
  size_t n = bytes.find('\0');
  return std::string(bytes.substr(0, n));
}

}  // namespace

TTitleRead ParseTitleFrame(std::string_view bytes, std::vector<TTitleEntry>& out) {
  out.clear();
  if (bytes.size() < kTitleFrameHeaderSize || bytes.substr(0, kTitleFrameMagic.size()) != kTitleFrameMagic)
    return TTitleRead::BadHeader;
  size_t pos = kTitleFrameHeaderSize;
  while (bytes.size() - pos >= sizeof(tgTitleRecord)) {
    TTitleEntry e;
    std::memcpy(&e.Rec, bytes.data() + pos, sizeof(tgTitleRecord));
    pos += sizeof(tgTitleRecord);
    if (e.Rec.Kind == kTitleText && e.Rec.TextLength >= 1) {
      // The lengths come from the file: each string must lie wholly inside it.
      const size_t textBytes = size_t(e.Rec.TextLength) + 1;
      if (bytes.size() - pos < textBytes) break;
      e.Text = CString(bytes.substr(pos, textBytes));
      pos += textBytes;
      if (e.Rec.FontLength > 0) {
        const size_t fontBytes = size_t(e.Rec.FontLength) + 1;
        if (bytes.size() - pos < fontBytes) break;
        e.Font = CString(bytes.substr(pos, fontBytes));
        pos += fontBytes;
      }
    }
    out.push_back(std::move(e));
  }
  return TTitleRead::Ok;
}

TTitleRead ReadTitleFrameFile(const std::string& path, std::vector<TTitleEntry>& out) {
  out.clear();
  std::string bytes;
  // A path ending in a separator names a folder (a page without a title frame gives the title
  // folder itself): no file, found without looking through the folders on every redraw.
  if (path.empty() || path.back() == '/' || !platform::ReadFile(platform::ResolvePathKept(path), bytes))
    return TTitleRead::NoFile;
  return ParseTitleFrame(bytes, out);
}

std::string TitleFramePath(const std::string& name) { return ConfigDlg().PathInTitleFolder(name); }

void PaperSizeMm(int32_t paper, double& longSide, double& shortSide) {
  static constexpr double kSizes[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
  if (paper < 0 || paper > 4) paper = 4;
  longSide = kSizes[paper][0];
  shortSide = kSizes[paper][1];
}

void PaperExtentMm(int32_t paper, int32_t direction, double& width, double& height) {
  double l, s;
  PaperSizeMm(paper, l, s);
  if (direction == 0) {
    width = l, height = s;
  } else {
    width = s, height = l;
  }
}
