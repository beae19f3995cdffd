#include "base/FileErrors.h"

#include <cerrno>
#include <cstring>

#include "base/MessageTable.h"
#include "platform/Cp932.h"

namespace {

constexpr int kMsgNotAllowed = 0x96000;
constexpr int kMsgReadNotAllowed = 0x96001;
constexpr int kMsgDiskFull = 0x96010;
constexpr int kMsgNotFound = 0x96020;
constexpr int kMsgReadOnlyDrive = 0x96030;
constexpr int kMsgNameTooLong = 0x96040;
constexpr int kMsgIsFolder = 0x96050;
constexpr int kMsgNotAFile = 0x96060;
constexpr int kMsgInputOutput = 0x96070;
constexpr int kMsgSystemError = 0x96090;

int ReasonId(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return kMsgNotAllowed;
    case ENOSPC:
    case EDQUOT: return kMsgDiskFull;
    case ENOENT: return kMsgNotFound;
    case EROFS: return kMsgReadOnlyDrive;
    case ENAMETOOLONG: return kMsgNameTooLong;
    case EISDIR: return kMsgIsFolder;
    case EINVAL:
    case ENOTDIR: return kMsgNotAFile;
    case EIO: return kMsgInputOutput;
    case EFBIG: return kMsgFileTooLarge;
    default: return 0;
  }
}

}  // namespace

std::string FileErrorReason(int err) {
  if (const int id = ReasonId(err)) return LookupMessage(id);
  // The system's words (UTF-8 in every locale this program runs in), after our own lead-in.
  char buf[256];
  const char* text = strerror_r(err, buf, sizeof buf);
  return LookupMessage(kMsgSystemError) + platform::Utf8ToCp932(text) + " (" + std::to_string(err) + ")";
}

std::string FileFailureText(std::string_view text, std::string_view path, int err) {
  std::string out(text);
  if (!path.empty()) out += "\n" + std::string(path);
  if (err != 0) out += "\n" + FileErrorReason(err);
  return out;
}

std::string FileFailureTextWith(std::string_view text, std::string_view path, int reasonId) {
  std::string out(text);
  if (!path.empty()) out += "\n" + std::string(path);
  out += "\n" + LookupMessage(reasonId);
  return out;
}

std::string FileReadErrorReason(int err) {
  if (err == EACCES || err == EPERM) return LookupMessage(kMsgReadNotAllowed);
  return FileErrorReason(err);
}

std::string FileReadFailureText(std::string_view text, std::string_view path, int err) {
  std::string out(text);
  if (!path.empty()) out += "\n" + std::string(path);
  if (err != 0) out += "\n" + FileReadErrorReason(err);
  return out;
}
