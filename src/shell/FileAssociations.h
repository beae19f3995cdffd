#pragma once
// File associations of the desktop: drawings (*.zu8, a type of our own) and DXF files
// (*.dxf) open with this program from a file manager. They are written into the user's XDG
// folders, never the system's:
//   $XDG_DATA_HOME/mime/packages/pelvoro9-zu8.xml / pelvoro9-dxf.xml  the types and their globs
//   $XDG_DATA_HOME/applications/pelvoro9.desktop / pelvoro9-dxf.desktop  how to open them
//   $XDG_CONFIG_HOME/mimeapps.list  this program as the default for both types
// then update-mime-database and update-desktop-database refresh the caches when they are
// installed (without them the files are still there for the desktop to read).
// XDG_DATA_HOME defaults to ~/.local/share and XDG_CONFIG_HOME to ~/.config.
#include <string>
#include <string_view>
#include <vector>

namespace assoc {

inline constexpr const char* kZu8MimeType = "application/x-pelvoro-zu8";
inline constexpr const char* kDxfMimeType = "image/vnd.dxf";
inline constexpr const char* kZu8DesktopId = "pelvoro9.desktop";
inline constexpr const char* kDxfDesktopId = "pelvoro9-dxf.desktop";

// The running program's own file (UTF-8), as the open command names it.
std::string ProgramFile();

// The user's XDG folders (UTF-8, no trailing separator).
std::string DataHome();
std::string ConfigHome();

// One argument of an Exec line, as freedesktop desktop entries want it: quoted when it
// holds a reserved character (blank, quote, backslash, $, ...), with '"', '`', '$' and '\'
// escaped inside the quotes; then the escapes of a string value ('\' doubled) and '%'
// doubled. The result goes into the file as it is.
std::string ExecArgument(std::string_view arg);
// The whole open command of a file: the quoted program, then "%f".
std::string OpenCommand(std::string_view program);

// The texts of the written files (UTF-8); `description` is the type's comment.
std::string DesktopEntry(std::string_view program, std::string_view name, std::string_view mimeType,
                         bool hidden);
std::string MimePackage(std::string_view mimeType, std::string_view description, std::string_view glob,
                        bool withMagic);
// mimeapps.list with `mimeType` given to `desktopId` as default (and as added association);
// every other line of `existing` is kept.
std::string MimeAppsList(std::string_view existing, std::string_view mimeType, std::string_view desktopId);

// Writes everything for one type; false when any file could not be written (the ones
// written before stay, as the desktop can use them). `description` is UTF-8.
bool RegisterZu8(std::string_view program, std::string_view description);
bool RegisterDxf(std::string_view program, std::string_view description);

// The clicks of the two buttons: register with the running program, then a beep on failure
// and the outcome in the status bar.
void SetRa7ButtonClick();
void SetDxfButtonClick();

}  // namespace assoc
