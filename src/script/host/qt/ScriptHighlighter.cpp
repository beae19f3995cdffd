/*
 * Colours script text in a Qt document by running the token scanner over each line. A block's user
 * state stores the range the line leaves, so an open comment carries into the next block. Document
 * changes arrive in ContentsChange: small ones are coloured at once, while large ones get their
 * ranges computed first and their colours in slices from the event loop. The pending start line
 * and the queued flag link those slices, and colouring_ keeps the highlighter from reacting to its
 * own format changes.
 */
#include "script/host/qt/ScriptHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <string_view>

#include "script/host/ScriptSyntax.h"

namespace {

QTextCharFormat Attribute(QColor foreground, bool bold, bool italic) {
  QTextCharFormat f;
  // An invalid colour leaves the foreground unset, so the text's default colour shows.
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
  if (!document) return;
  // The base class would colour every line of every change at once; the change is taken here
  // instead (see ContentsChange). Colouring the document as it is now also settles the base
  // class's own full pass, which would otherwise run from the event loop.
  disconnect(document, SIGNAL(contentsChange(int, int, int)), this, nullptr);
  changes_ = connect(document, &QTextDocument::contentsChange, this, &TSynCorvelSyn::ContentsChange);
  // Applying formats makes the document report changes too; while this is set ContentsChange
  // ignores them instead of colouring again.
  colouring_ = true;
  rehighlight();
  colouring_ = false;
}

// The base class takes its formats off the document when it goes; those changes are not ours
// to colour any more.
TSynCorvelSyn::~TSynCorvelSyn() { disconnect(changes_); }

namespace {

// The scanner's range at the end of `text` when it starts in `range`.
int RangeAfter(const QString& text, int range) {
  script_syntax::TScanner s;
  s.SetLine(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())),
            range);
  // Has to reach the end token even when the text is used up, because that last call is what turns
  // a "//" range back to normal.
  while (s.Next().Kind != script_syntax::kEndOfLine) {
  }
  return s.Range();
}

}  // namespace

void TSynCorvelSyn::ContentsChange(int from, int removed, int added) {
  QTextDocument* doc = document();
  if (!doc || colouring_) return;
  const QTextBlock first = doc->findBlock(from);
  QTextBlock last = doc->findBlock(from + std::max(added, 0));
  // A position past the text has no block, so the change is taken to reach the last line.
  if (!last.isValid()) last = doc->lastBlock();
  if (!first.isValid()) return;
  (void)removed;
  const int firstNo = first.blockNumber(), lastNo = last.blockNumber();
  if (pendingFrom_ >= 0) pendingFrom_ = std::min(pendingFrom_, lastNo + 1);  // lines may have moved
  if (lastNo - firstNo < kLinesAtOnce) {
    ColourLines(firstNo, lastNo);
    return;
  }
  // Every line's range first, so that colouring one line never runs on into the next lines.
  int range = first.previous().isValid() ? std::max(0, first.previous().userState()) : 0;
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    const int after = RangeAfter(b.text(), range);
    // Compared before setUserState overwrites the old value. Past the change, an equal range means
    // the lines below are already right; a pasted "{" without its close keeps the loop going until
    // the ranges agree again.
    const bool settled = b.blockNumber() > lastNo && b.userState() == after;
    b.setUserState(after);
    range = after;
    if (settled) break;
  }
  ColourLines(firstNo, firstNo + kLinesAtOnce - 1);
  const int rest = firstNo + kLinesAtOnce;
  // The smaller start wins, so lines still waiting from an earlier change are not dropped.
  pendingFrom_ = pendingFrom_ < 0 ? rest : std::min(pendingFrom_, rest);
  // One queued slice is enough, since it reads pendingFrom_ when it runs. Using this as the
  // timer's context cancels the call if the highlighter is destroyed.
  if (!sliceQueued_) {
    sliceQueued_ = true;
    QTimer::singleShot(0, this, [this] { ColourSlice(); });
  }
}

void TSynCorvelSyn::ColourLines(int first, int last) {
  QTextDocument* doc = document();
  colouring_ = true;
  for (QTextBlock b = doc->findBlockByNumber(first); b.isValid() && b.blockNumber() <= last; b = b.next())
    rehighlightBlock(b);  // runs on into the next lines only while their range changes
  colouring_ = false;
}

void TSynCorvelSyn::ColourSlice() {
  sliceQueued_ = false;
  QTextDocument* doc = document();
  if (!doc || pendingFrom_ < 0) return;
  constexpr int kSlice = 2000;
  // With 9000 lines and 4000 pending, this colours 4000 to 5999 and continues at 6000. If the
  // document has shrunk below the pending line, nothing is coloured and the check below ends the
  // work.
  const int first = pendingFrom_, last = std::min(first + kSlice, doc->blockCount()) - 1;
  ColourLines(first, last);
  if (last + 1 >= doc->blockCount()) {
    pendingFrom_ = -1;
    return;
  }
  pendingFrom_ = last + 1;
  sliceQueued_ = true;
  QTimer::singleShot(0, this, [this] { ColourSlice(); });
}

// The index follows this list's own order, not the token kinds; anything outside 0 to 5 gives an
// empty name.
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
    // The end-of-line token has no format, so callers must check for null.
    default: return nullptr;
  }
}

void TSynCorvelSyn::highlightBlock(const QString& text) {
  // Qt reports -1 when there is no previous block or it has no state yet; both mean a normal
  // start.
  int range = std::max(0, previousBlockState());
  script_syntax::TScanner s;
  s.SetLine(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())),
            range);
  for (;;) {
    const script_syntax::TToken t = s.Next();
    if (t.Kind == script_syntax::kEndOfLine) break;
    if (const QTextCharFormat* f = TokenAttribute(t.Kind); f && t.Length > 0) setFormat(t.Start, t.Length, *f);
  }
  // Qt compares this with the block's former state and goes on to the next block when it differs,
  // which is how opening or closing a comment recolours the lines below.
  setCurrentBlockState(s.Range());
}

// The text contains comments, strings, reserved words, function names, identifiers and white
// space, so each of the six formats appears in it.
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
