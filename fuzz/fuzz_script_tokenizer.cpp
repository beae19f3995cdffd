// Feeds arbitrary bytes to the script tokenizer: it either fails with a position inside the
// text or gives tokens in ascending order ending with one EOF at the text's length; the
// token stream of a good list reads back to the same list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/engine/Tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t end = text.find('\0');
  if (end == std::string::npos) end = size;
  script::TIfPascalParser p;
  script::TIFParserError err;
  if (!p.SetText(text, err)) {
    if (!p.Tokens().empty() || err.Position < 0 || static_cast<size_t>(err.Position) >= end) __builtin_trap();
    return 0;
  }
  const auto& tokens = p.Tokens();
  if (tokens.empty() || tokens.back().Kind != script::CSTI_EOF || static_cast<size_t>(tokens.back().Pos) != end)
    __builtin_trap();
  for (size_t i = 1; i < tokens.size(); ++i)
    if (tokens[i].Pos <= tokens[i - 1].Pos) __builtin_trap();
  std::string stream;
  p.GetData(stream);
  script::TIfPascalParser q;
  if (!q.SetData(stream) || q.Tokens().size() != tokens.size()) __builtin_trap();
  for (size_t i = 0; i < tokens.size(); ++i)
    if (q.Tokens()[i].Text != tokens[i].Text || q.Tokens()[i].Kind != tokens[i].Kind) __builtin_trap();
  for (const auto& t : tokens) {
    p.SetCurrTokenPos(t.Pos);
    if (p.GetCurrTokenPos() != t.Pos) __builtin_trap();
  }
  return 0;
}
