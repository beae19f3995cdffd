#pragma once
// Pascal's Format over one list of arguments: "%" [index ":"] ["-"] [width] ["." prec] type
// with the types d, u, x, e, f, g, n, s and "%%"; width and precision may be "*". Numbers
// are written in the C locale, fixed forms rounded half away from zero. A specifier that does
// not fit its argument, or an argument missing, raises THostError.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using TFormatArg = std::variant<int32_t, double, std::string>;

std::string PascalFormat(const std::string& format, const std::vector<TFormatArg>& args);
