#pragma once
// Number text in the C locale, whatever locale the process runs under. The program's files,
// settings and dialogs read and write numbers in one fixed form; these functions are the only
// place where that form is made or parsed.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A whole text as a 32-bit integer, in the form the settings file and the dialogs use:
// leading and trailing blanks allowed, an optional sign, then decimal digits, or hexadecimal
// digits after "$", "0x" or "0X" (hexadecimal up to FFFFFFFF, taken as the 32-bit pattern).
// False for any other text and for a value beyond 32 bits; `out` is then untouched.
bool ParseInt32(std::string_view text, int32_t& out);

// A whole text as a finite real: leading and trailing blanks allowed, an optional sign, digits
// with an optional point and an optional exponent. False for anything else (also for "inf",
// "nan" and values beyond the double range); `out` is then untouched.
bool ParseReal(std::string_view text, double& out);

// The leading decimal number of a text (blanks skipped, optional sign, digits with an optional
// point and exponent; the rest ignored). 0.0 when the text starts with no number.
double ParseLeadingReal(std::string_view text);

// Fixed notation with `decimals` digits after the point (0..30), rounded half away from zero
// on the exact binary value: FormatFixed(0.125, 2) is "0.13", FormatFixed(-0.000001, 5) "-0.00000".
std::string FormatFixed(double value, int decimals);

// The shortest general form with at most 15 significant digits: "1.5", "10", "0.01",
// "0.00001", "1E-6", "1.2345E20". Exponent form below 0.00001 and from 1E15 on.
std::string FormatReal(double value);

}  // namespace platform
