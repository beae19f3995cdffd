#pragma once
// Failure messages that say why and where: the program's own text first, then the file it
// concerns and the reason in plain words (from the message table for the usual reasons, the
// system's own wording for the rest).
#include <string>
#include <string_view>

// The reason for a system error number: "書き込みが許可されていません。" for EACCES, and so on.
std::string FileErrorReason(int err);

// text, then a line with the path, then a line with the reason (left out when err is 0).
std::string FileFailureText(std::string_view text, std::string_view cp932Path, int err);

// The same, when the reason is a text of the message table.
std::string FileFailureTextWith(std::string_view text, std::string_view cp932Path, int reasonId);

// The same for a failed read: a file the user may not read is said to be unreadable, not
// unwritable.
std::string FileReadErrorReason(int err);
std::string FileReadFailureText(std::string_view text, std::string_view cp932Path, int err);

// Reason ids for failures that no system error number describes.
inline constexpr int kMsgFileTooLarge = 0x96080;
