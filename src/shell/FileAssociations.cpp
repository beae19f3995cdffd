#include "shell/FileAssociations.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/MessageTable.h"
#include "platform/AtomicWriter.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

extern char** environ;

namespace assoc {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTxtZu8Description = 0x13583;  // "Pelvoro Ver9図面"
constexpr int32_t kTxtDxfDescription = 0x13593;  // "DXFファイル"
constexpr int32_t kTxtRegistered = 0x13581;
constexpr int32_t kTxtNotRegistered = 0x13582;

std::string EnvFolder(const char* var, const char* underHome) {
  if (const char* v = std::getenv(var); v && *v == '/') return v;  // relative values are ignored
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + underHome;
}

// Reserved characters of an Exec argument (freedesktop desktop entries, "The Exec key").
bool NeedsQuotes(std::string_view s) {
  if (s.empty()) return true;
  for (char c : s)
    if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) return true;
  return false;
}

// The desktop entry is UTF-8 and the folders may be named with any characters: written by
// file-system path, not through the program's code page.
bool WriteUtf8File(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return platform::WriteFileAtomically(platform::FromFsPath(path), text);
}

std::string ReadUtf8File(const fs::path& path) {
  std::string bytes;
  if (!platform::ReadFile(platform::FromFsPath(path), bytes)) return {};
  return bytes;
}

// Runs a refresh tool with its arguments (no shell), quietly; a missing tool is no failure:
// the desktop reads the package files without the caches, only later.
void RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

std::string XmlEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A string value of a desktop entry: one line, backslashes escaped.
std::string DesktopString(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

bool Register(std::string_view program, std::string_view description, const char* mimeType, const char* desktopId,
              const char* packageName, const char* glob, bool ownType) {
  const fs::path data = DataHome();
  const fs::path config = ConfigHome();
  bool ok = WriteUtf8File(data / "mime" / "packages" / packageName,
                          MimePackage(mimeType, description, glob, ownType));
  // The drawing type's entry carries the program's name and shows in menus; the DXF entry
  // only opens files, so menus do not list the program twice.
  ok = ok && WriteUtf8File(data / "applications" / desktopId,
                           DesktopEntry(program, "Pelvoro 9", mimeType, !ownType));
  if (ok) {
    const fs::path list = config / "mimeapps.list";
    ok = WriteUtf8File(list, MimeAppsList(ReadUtf8File(list), mimeType, desktopId));
  }
  RunQuietly({"update-mime-database", (data / "mime").string()});
  RunQuietly({"update-desktop-database", (data / "applications").string()});
  return ok;
}

void Report(bool ok) {
  if (!ok) platform::Beep();
  platform::SetStatusText(1, LookupMessage(ok ? kTxtRegistered : kTxtNotRegistered));
}

}  // namespace

std::string ProgramFile() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("pelvoro9") : exe.string();
}

std::string DataHome() { return EnvFolder("XDG_DATA_HOME", "/.local/share"); }
std::string ConfigHome() { return EnvFolder("XDG_CONFIG_HOME", "/.config"); }

std::string ExecArgument(std::string_view arg) {
  std::string quoted;
  if (NeedsQuotes(arg)) {
    quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  } else {
    quoted = std::string(arg);
  }
  // Then the rules of every string value, and '%' that would start a field code.
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += "\\\\";
    else if (c == '%') out += "%%";
    else out += c;
  }
  return out;
}

std::string OpenCommand(std::string_view program) { return ExecArgument(program) + " %f"; }

std::string DesktopEntry(std::string_view program, std::string_view name, std::string_view mimeType, bool hidden) {
  std::string s = "[Desktop Entry]\n";
  s += "Type=Application\n";
  s += "Name=" + DesktopString(name) + "\n";
  s += "GenericName=2D Mechanical Drafting\n";
  s += "Exec=" + OpenCommand(program) + "\n";
  s += "TryExec=" + DesktopString(program) + "\n";
  s += "Icon=pelvoro9\n";
  s += "Terminal=false\n";
  s += "Categories=Graphics;2DGraphics;VectorGraphics;Engineering;\n";
  s += "MimeType=" + std::string(mimeType) + ";\n";
  if (hidden) s += "NoDisplay=true\n";
  return s;
}

std::string MimePackage(std::string_view mimeType, std::string_view description, std::string_view glob,
                        bool withMagic) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  s += "  <mime-type type=\"" + XmlEscape(mimeType) + "\">\n";
  s += "    <comment>" + XmlEscape(description) + "</comment>\n";
  if (withMagic) {
    s += "    <icon name=\"pelvoro9\"/>\n";
    s += "    <magic priority=\"60\">\n";
    s += "      <match type=\"string\" offset=\"0\" value=\"ZURURE V8\"/>\n";
    s += "    </magic>\n";
  }
  s += "    <glob pattern=\"" + XmlEscape(glob) + "\"/>\n";
  s += "  </mime-type>\n";
  s += "</mime-info>\n";
  return s;
}

std::string MimeAppsList(std::string_view existing, std::string_view mimeType, std::string_view desktopId) {
  // Sections and their lines as they are, this type's lines in the two sections replaced.
  struct Section {
    std::string header;
    std::vector<std::string> lines;
  };
  std::vector<Section> sections(1);  // lines before any header
  size_t pos = 0;
  while (pos < existing.size()) {
    size_t end = existing.find('\n', pos);
    if (end == std::string_view::npos) end = existing.size();
    std::string line(existing.substr(pos, end - pos));
    while (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    if (!line.empty() && line[0] == '[') {
      sections.push_back({line, {}});
      continue;
    }
    sections.back().lines.push_back(line);
  }
  const std::string prefix = std::string(mimeType) + "=";
  auto put = [&](const std::string& header, const std::string& value) {
    Section* sec = nullptr;
    for (Section& s : sections) {
      std::string_view h = s.header;
      while (!h.empty() && (h.back() == ' ' || h.back() == '\t')) h.remove_suffix(1);
      if (h == header) sec = &s;
    }
    if (!sec) {
      sections.push_back({header, {}});
      sec = &sections.back();
    }
    for (auto it = sec->lines.begin(); it != sec->lines.end();)
      it = it->rfind(prefix, 0) == 0 ? sec->lines.erase(it) : it + 1;
    // Before the blank lines that end the section.
    auto at = sec->lines.end();
    while (at != sec->lines.begin() && (at - 1)->empty()) --at;
    sec->lines.insert(at, prefix + value);
  };
  put("[Default Applications]", std::string(desktopId) + ";");
  put("[Added Associations]", std::string(desktopId) + ";");
  std::string out;
  for (const Section& s : sections) {
    if (!s.header.empty()) out += s.header + "\n";
    for (const std::string& l : s.lines) out += l + "\n";
  }
  return out;
}

bool RegisterZu8(std::string_view program, std::string_view description) {
  return Register(program, description, kZu8MimeType, kZu8DesktopId, "pelvoro9-zu8.xml", "*.zu8", true);
}

bool RegisterDxf(std::string_view program, std::string_view description) {
  return Register(program, description, kDxfMimeType, kDxfDesktopId, "pelvoro9-dxf.xml", "*.dxf", false);
}

void SetRa7ButtonClick() {
  Report(RegisterZu8(ProgramFile(), platform::Cp932ToUtf8(LookupMessage(kTxtZu8Description))));
}

void SetDxfButtonClick() {
  Report(RegisterDxf(ProgramFile(), platform::Cp932ToUtf8(LookupMessage(kTxtDxfDescription))));
}

}  // namespace assoc
