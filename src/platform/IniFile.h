#pragma once
// Settings files in the classic private-profile form: "[Section]" lines and "Key=Value" lines,
// CP932 bytes, CR LF line ends. The behaviour follows what settings files written by earlier
// versions of the program rely on:
// - section and key names match case-insensitively (single-byte letters only), and the first
//   matching section and the first matching key in it win;
// - writing a key changes only that key's line (or inserts one line, or appends a section);
//   every other line and section stays byte for byte as it was;
// - integers read as decimal or as hexadecimal after "0x", "0X" or "$"; booleans are any
//   integer other than 0; reals are read and written in the C locale;
// - a missing or unreadable file reads as empty, so every read gives its default.
// Every read and write finds its section and key through an index, so loading and saving
// take time in proportion to the file's size, however large it has grown.
// Writes land in the file at once (through AtomicWriter) unless a batch is open, in which case
// they are kept until EndBatch.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Reads a whole regular file; false (and no exception) for a folder, a missing file or a
// failed read.
bool ReadWholeFile(std::string_view cp932Path, std::string& bytes);

class IniFile {
 public:
  // Reads the file now; a missing or unreadable file gives an empty profile.
  explicit IniFile(std::string_view cp932Path);
  // A profile held in memory only (the path is empty; writes never touch a file).
  static IniFile FromBytes(std::string_view bytes);
  ~IniFile();
  IniFile(const IniFile&) = default;
  IniFile& operator=(const IniFile&) = default;

  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // Line breaks inside a value would split the line; they are written as blanks.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);
  bool WriteFloat(std::string_view section, std::string_view key, double value);  // FormatReal

  bool SectionExists(std::string_view section) const;
  // Keys of the first matching section, in file order, as written there (first of equal names).
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Names of all sections, in file order.
  std::vector<std::string> ReadSections() const;
  // Removes every section of this name with all its lines.
  bool EraseSection(std::string_view section);
  // Removes the first matching key's line.
  bool DeleteKey(std::string_view section, std::string_view key);

  // Between these, writes stay in memory; EndBatch writes the file once (false on failure).
  void BeginBatch();
  bool EndBatch();
  // Writes pending changes now (nothing to do: true).
  bool UpdateFile();

  // The whole profile as it would be written.
  std::string Bytes() const;

 private:
  IniFile() = default;
  // The texts of the lines lie in the file's bytes as read (no copy per line, so that even a
  // very large file reads quickly); a line written since lies in owned_.
  struct Line {
    std::string_view text;  // without its line end
    std::string_view eol;   // "\r\n", "\n", "\r" or "" (last line without an end)
  };
  // A section header and the lines up to the next header. The first section holds the lines
  // before any header and has no header of its own.
  struct Section {
    bool hasHeader = false;
    Line header;
    std::vector<Line> body;
    // Key name (in the form names are compared) -> index in body of its first line; built
    // when first needed, dropped when a line goes.
    mutable std::unordered_map<std::string, size_t> keys;
    mutable bool keysBuilt = false;
  };
  void Parse(std::string bytes);
  // Keeps a text made by a write for as long as any copy of this profile lives.
  std::string_view Own(std::string text);
  // Index of the first section of that name (never the headerless first one), or -1.
  long FindSection(std::string_view section) const;
  // Index in the section's body of the first line of that key, or -1.
  long FindKey(const Section& s, std::string_view key) const;
  bool Changed();

  std::string path_;
  // Shared by copies: neither is changed once a line points into it (owned_ only grows, and
  // a deque keeps its elements where they are).
  std::shared_ptr<const std::string> bytes_;
  std::shared_ptr<std::deque<std::string>> owned_;
  std::vector<Section> sections_;
  // Section name (compared form) -> index of its first section; rebuilt after removals.
  mutable std::unordered_map<std::string, size_t> sectionIndex_;
  mutable bool sectionsIndexed_ = false;
  int batch_ = 0;
  bool dirty_ = false;
};

}  // namespace platform
