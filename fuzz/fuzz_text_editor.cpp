// Text files of the editor tab: any bytes decoded as CP932 text, then searched and replaced
// in the plain editor with a search text taken from the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/EditorControl.h"
#include "shell/TextEditor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::u16string chars;
  if (!DecodeTextFile(bytes, chars)) return 0;
  if (chars.find(u'\r') != std::u16string::npos) __builtin_trap();
  // The first line is the search text, the first byte the options.
  const size_t nl = chars.find(u'\n');
  const std::u16string what = chars.substr(0, nl == std::u16string::npos ? 3 : nl);
  const unsigned flags = size ? data[0] : 0;
  TPlainEditor ed;
  ed.LoadChars(chars);
  SetEditor(&ed);
  TTextEditor te;
  te.ReplaceDialog.FindText = what;
  te.ReplaceDialog.ReplaceText = u"ab";
  te.ReplaceDialog.MatchCase = flags & 1;
  te.ReplaceDialog.WholeWord = flags & 2;
  te.ReplaceDialog.Down = !(flags & 4);
  te.ReplaceDialog.ReplaceAll = true;
  ed.Select(flags & 8 ? chars.size() : 0, flags & 8 ? chars.size() : 0);
  te.DoReplaceText();
  SetEditor(nullptr);
  return 0;
}
