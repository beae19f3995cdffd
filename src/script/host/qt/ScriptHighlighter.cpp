#include "script/host/qt/ScriptHighlighter.h"

#include <string_view>

#include "script/host/ScriptSyntax.h"

namespace {

QTextCharFormat Attribute(QColor foreground, bool bold, bool italic) {
  QTextCharFormat f;
  if (foreground.isValid()) f.setForeground(foreground);
  if (bold) f.setFontWeight(QFont::Bold);
  if (italic) f.setFontItalic(true);
  return f;
}

}  // namespace

TSynCorvelSyn::TSynCorvelSyn(QTextDocument* document) : QSyntaxHighlighter(document) {
  setObjectName("SynCorvelSyn1");
  CommentAttri = Attribute(QColor(128, 128, 0), false, true);
  FunctionKeysAttri = Attribute(QColor(0, 0, 255), true, false);
  // The script window's own settings: identifiers black, white space the menu-highlight colour.
  IdentifierAttri = Attribute(QColor(0, 0, 0), false, false);
  KeyAttri = Attribute(QColor(0, 128, 0), true, false);
  SpaceAttri = Attribute(QColor(0x33, 0x99, 0xFF), false, false);
  StringAttri = Attribute(QColor(128, 0, 0), true, false);
}

const char* TSynCorvelSyn::AttributeName(int index) {
  static constexpr const char* kNames[] = {"Comment", "FunctionKeys", "Identifier", "Reserved Word", "Space", "String"};
  return index >= 0 && index < 6 ? kNames[index] : "";
}

const QTextCharFormat* TSynCorvelSyn::TokenAttribute(int kind) const {
  using namespace script_syntax;
  switch (kind) {
    case kComment: return &CommentAttri;
    case kFunction: return &FunctionKeysAttri;
    case kIdentifier:
    case kOther: return &IdentifierAttri;
    case kReserved: return &KeyAttri;
    case kSpace: return &SpaceAttri;
    case kString: return &StringAttri;
    default: return nullptr;
  }
}

void TSynCorvelSyn::highlightBlock(const QString& text) {
  int range = std::max(0, previousBlockState());
  script_syntax::TScanner s;
  s.SetLine(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())),
            range);
  for (;;) {
    const script_syntax::TToken t = s.Next();
    if (t.Kind == script_syntax::kEndOfLine) break;
    if (const QTextCharFormat* f = TokenAttribute(t.Kind); f && t.Length > 0) setFormat(t.Start, t.Length, *f);
  }
  setCurrentBlockState(s.Range());
}

QString TSynCorvelSyn::SampleSource() {
  return QString::fromUtf8(
      "{ Sample source for the demo highlighter }\n"
      "// 長穴作図サンプルプログラム\n"
      "// 2026/12/14\n"
      "// Pelvoro\n"
      "Program LongHole;\n"
      "var\n"
      "  W, L, Angl, XDiv, YDiv, Cx, X, Y, R: double;\n"
      "begin\n"
      "  InitDlg;\n"
      "  AddImage(8, 8, 'longhole.bmp');\n"
      "  AddLabel(8, 120, 60, 20, '幅');\n"
      "  AddLabel(8, 144, 60, 20, '長さ');\n"
      "  AddLabel(8, 168, 60, 20, '角度');\n"
      "  AddEdit(1, 80, 120, 60, 20, '10');\n"
      "  AddEdit(2, 80, 144, 60, 20, '30');\n"
      "  AddEdit(3, 80, 168, 60, 20, '0');\n"
      "  AddCheckBox(1, 8, 196, True, '中心線');\n"
      "  if not ShowDlg(300, 260, '長穴') then exit;\n"
      "  W := StrToFloat(GetDlgText(1));\n"
      "  L := StrToFloat(GetDlgText(2));\n"
      "  Angl := StrToFloat(GetDlgText(3));\n"
      "  R := W / 2;\n"
      "  XDiv := (L - W) / 2;\n"
      "  YDiv := R;\n"
      "  Message('中心点を指示してください');\n"
      "  while GetPos(X, Y) do\n"
      "  begin\n"
      "    Rotation(X, Y, Angl);  { 中心点の回りに回転 }\n"
      "    LineType(0);\n"
      "    PenNo(0);\n"
      "    Line(X - XDiv, Y + YDiv, X + XDiv, Y + YDiv);\n"
      "    Line(X - XDiv, Y - YDiv, X + XDiv, Y - YDiv);\n"
      "    Arc(X + XDiv, Y, R, -90, 90);\n"
      "    Arc(X - XDiv, Y, R, 90, 270);\n"
      "    if CheckBoxChecked(1) then\n"
      "    begin\n"
      "      LineType(3);  // 中心線\n"
      "      Cx := XDiv + R + 2;\n"
      "      Line(X - Cx, Y, X + Cx, Y);\n"
      "      Line(X, Y - R - 2, X, Y + R + 2);\n"
      "    end;\n"
      "  end;\n"
      "end.\n");
}
