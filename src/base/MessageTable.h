#pragma once
// The message-text table: every caption, hint, prompt and message of the program is looked up
// by a numeric id in one table filled once from the language file at start. The texts live
// only in the language files (Lang/<Language>, code page 932); the program holds none.
//
// Language file: one entry per line (CR LF, LF or CR end a line). A line holding "//" or
// shorter than 7 bytes is skipped; otherwise bytes 1-6 are the id in hexadecimal, byte 7 is
// a separator and the rest of the line is the text. The first entry of an id wins.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tgMessageBuf {
  int32_t Id = 0;
  std::string Text;  // CP932
};

// The table of the run, in the order of the language file.
std::vector<tgMessageBuf>& MessageTable();

// Text of the first entry with this id, or "***" when the table has none. The default text
// callers pass along is accepted and never used.
std::string LookupMessage(int id, std::string_view defaultText = {});
// The same text as a pointer valid for the whole run (the table does not change once read),
// or a pointer to a constant "***".
const char* LookupMessagePtr(int id, std::string_view defaultText = {});

// Fills the table from language-file bytes (the table is emptied first). Returns false when a
// line's id is not hexadecimal: the entries before it stay, the lines after it are not read,
// and badLine (when given) receives that line's number, from 1.
bool ParseLanguageFile(std::string_view bytes, std::vector<tgMessageBuf>& table, size_t* badLine = nullptr);

// Reads the language file named by the setting Language (section CONFIG of the settings file,
// default "Japanese.ms9") from the "Lang" data folder into MessageTable(). A missing,
// unreadable, empty or cut-short file (one that ends inside a line) or a bad id shows
// "Language Files Not Found..." with the file and the reason below it (warning icon, empty
// caption) and keeps what was read; the program goes on. Returns false in that case.
bool LoadMessageTable();
// Reads the given language file into MessageTable(), with the same failure handling.
bool LoadMessageTableFrom(std::string_view cp932Path);
