#pragma once
// Code page 932 (Japanese Shift-JIS with the vendor extensions). Every text inside the
// program is CP932 bytes in std::string, as the drawing files, settings, language files and
// scripts hold it. Conversion happens only at the edges: what Qt shows or reads, and paths
// handed to the Linux file system (UTF-8).
#include <string>
#include <string_view>

namespace platform {

// True for a byte that starts a double-byte character.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Conversions. Bytes that cannot be converted become '?' so that no text is ever lost whole.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// As Utf8ToCp932; false when a character had no CP932 form (it became '?' in `cp932`), so
// that a text the program cannot hold is refused rather than stored changed.
bool Utf8ToCp932Exact(std::string_view utf8, std::string& cp932);

// The first at most maxBytes bytes of s, never ending on a lone lead byte.
std::string CutBytes(std::string_view s, size_t maxBytes);

// Length in characters (a double-byte character counts once).
size_t CharCount(std::string_view s);

// Byte offset where the character containing byte i starts.
size_t CharStart(std::string_view s, size_t i);

// Upper-cases the single-byte letters a-z and leaves double-byte characters alone
// (their trail bytes can look like ASCII letters).
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

}  // namespace platform
