#pragma once
// Small helpers every part of the program calls: the operation-error boxes, number
// formatting and parsing with fixed rules, rounding to a 0.0001 grid, the half-width to
// full-width conversion of CP932 text, string edits for output files, swaps, and the
// out-code and segment test of the rectangle clipping of the two-corner commands.
// Texts are CP932; numbers are formatted and parsed in the C locale.
#include <cstdint>
#include <string>
#include <string_view>

// ------------------------------------------------------------------ error boxes
// Beeps and shows the text of `id` (from the message table; "***" when it has none) in a
// warning box captioned with text 0x90000. The default text is accepted and never shown.
void ShowOperationError(int32_t id, std::string_view defaultText = {});
// The same beep and box with the given text.
void ShowOperationErrorText(std::string_view text);

// ------------------------------------------------------------------ number formatting
// "%i" for code 0 and 1, zero-padded to 2, 3 or 4 characters for codes 2, 3, 4 ("0007").
// Any other code returns the previous result of FormatInt unchanged.
std::string FormatInt(int32_t value, int32_t code);
// Fixed notation with `code` decimals for codes 0 to 4 and 5 for every other code, halves
// rounded away from zero, then StripTrailingZeros: 2.5 -> "2.5", 3.0 -> "3", -0.000001 -> "-0".
std::string FormatDecimals(double value, int32_t code);
// Three decimals with trailing zeros and a trailing point removed: 12.5 -> "12.5", 7 -> "7".
std::string FormatTrimmed(double value);
// Cuts trailing zeros of a text holding a point, and the point when a cut zero follows it:
// "1.0500" -> "1.05", ".0" -> "", "12." and "100" stay.
void StripTrailingZeros(std::string& text);

// ------------------------------------------------------------------ number parsing
// The leading number of the text (0.0 when none) when min <= value <= max, else def.
double ParseFloatInRange(std::string_view text, double min, double max, double def);
// The leading number of the text; beyond -32000..32000 gives 0.0.
double ParseFloatLimited(std::string_view text);
// The whole text as a 32-bit integer (decimal, or hexadecimal after "$" or "0x"), 0 when it
// is not one; results above 64000 give 0, negative ones are returned as they are.
int32_t ParseIntLimited(std::string_view text);
// value when min <= value <= max, else def (also for a NaN value).
double InRangeOrDefault(double value, double min, double max, double def);

// ------------------------------------------------------------------ rounding to 0.0001
// Cuts toward zero to a multiple of 0.0001. A value that is a multiple of 0.0001 up to the
// error of its binary form stays as it is (0.7 stays 0.7); 1.23456789 gives 1.2345.
// Defined for every finite value; infinities and NaN come back unchanged.
double TruncateTo4Decimals(double x);
// x + 0.5 (x - 0.5 when negative), then TruncateTo4Decimals.
double RoundHalfAwayTrunc4(double x);
// The nearest integer with halves away from zero (-0.5 -> -1, 0.49999 -> 0), saturated to
// the 32-bit range; NaN gives 0.
int32_t RoundHalfAwayInt(double x);

// ------------------------------------------------------------------ full width
// Full-width CP932 code (lead byte high) of a single-byte character 0x20-0x7E or 0xA0-0xDF;
// any other value comes back unchanged.
uint16_t ToFullWidthChar(uint16_t c);
// Every single-byte character of the text in full width; double-byte characters are copied.
// The text ends at its first zero byte. A byte without a full-width form is copied as it is;
// a lead byte without its trail byte at the end is dropped.
std::string ToFullWidth(std::string_view text);

// ------------------------------------------------------------------ string edits
// s without any of / : * ? < > | (the trail bytes of double-byte characters are kept).
std::string SanitizeName(std::string_view s);
// Replaces every occurrence of pattern; the search goes on after each inserted replacement,
// so a replacement holding the pattern cannot loop. An empty pattern changes nothing.
void ReplaceAllInBuffer(std::string& buffer, std::string_view pattern, std::string_view replacement);
// n blanks, n cut to 0..255.
std::string SpaceString(int32_t n);

// ------------------------------------------------------------------ swaps
void SwapByte(uint8_t* a, uint8_t* b);
void SwapInt(int32_t* a, int32_t* b);
void SwapDouble(double* a, double* b);

// ------------------------------------------------------------------ rectangle clipping
// World rectangle with y up: left < right, bottom < top. Bits: 1 left of it, 2 right of it
// (never both), 4 below, 8 above; 0 inside or on the border.
int32_t RectOutCode(double left, double top, double right, double bottom, double x, double y);
// 1 when some part of the segment lies in the rectangle, else 0 (Cohen-Sutherland).
int32_t SegmentCrossesRect(double left, double top, double right, double bottom, double x1, double y1,
                           double x2, double y2);

// ------------------------------------------------------------------ other
// Version of the common-controls library as major * 100 + minor; this platform has none,
// so the fallback 400.
int32_t GetComctlVersion();
