#pragma once
// Half-width and full-width forms of CP932 text: ASCII letters, digits, signs and the space
// and the half-width katakana (a voiced or semi-voiced mark joins the letter before it)
// against their two-byte forms. Other characters pass unchanged; a lone lead byte at the end
// is kept as it is.
#include <string>

std::string HanToZen(const std::string& cp932);
std::string ZenToHan(const std::string& cp932);
