// The script editor's colours: the token scanner over single lines and over lines that carry
// an open comment, and the Qt highlighter that keeps the range per block.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <string>
#include <vector>

#include "script/host/ScriptSyntax.h"
#include "script/host/qt/ScriptHighlighter.h"

namespace {

using namespace script_syntax;

// "kind:text" for every token of the lines, one line after another, with "|" for each line
// end, so that a whole case reads as one string.
std::string Scan(const std::vector<std::u16string>& lines, std::vector<int>* ranges = nullptr) {
  std::string out;
  int range = kNormal;
  for (const auto& line : lines) {
    for (const TToken& t : ScanLine(line, range)) {
      if (t.Kind == kEndOfLine) {
        out += "|";
        continue;
      }
      if (!out.empty() && out.back() != '|') out += " ";
      out += std::to_string(t.Kind) + ":" + QString::fromStdU16String(line.substr(t.Start, t.Length)).toStdString();
    }
    if (ranges) ranges->push_back(range);
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<std::u16string> lines;
  const char* tokens;
};

TEST(ScriptSyntax, TokensOfTheTable) {
  const Case cases[] = {
      {"function names in any case", {u"WRITELN writeln Writeln"}, "1:WRITELN 5:  1:writeln 5:  1:Writeln|"},
      {"a digit ends a name", {u"Writeln2"}, "1:Writeln 7:2|"},
      {"ArcTan2", {u"ArcTan2"}, "1:ArcTan 7:2|"},
      {"underscore is part of a name", {u"x_y"}, "2:x_y|"},
      {"API words outside the list", {u"DegToRad Random Rondom"}, "2:DegToRad 5:  2:Random 5:  1:Rondom|"},
      {"reserved words", {u"BEGIN end Procedure"}, "3:BEGIN 5:  3:end 5:  3:Procedure|"},
      {"line comment ends with its line", {u"a // Writeln", u"Writeln"}, "2:a 5:  0:// Writeln|1:Writeln|"},
      {"brace comment over two lines",
       {u"x { one", u"", u"two } y"},
       "2:x 5:  0:{ one||0:two } 5:  2:y|"},
      {"brace as the last character", {u"{", u"}"}, "0:{|0:}|"},
      {"unclosed quote ends with the line", {u"s := 'abc", u"end"}, "2:s 5:  7:: 7:= 5:  6:'abc|3:end|"},
      {"two quotes in a row", {u"'a''b'"}, "6:'a' 6:'b'|"},
      {"(*) is a whole comment", {u"(*) x"}, "0:(*) 5:  2:x|"},
      {"star comment", {u"(* a *)b", u"(x"}, "0:(* a *) 2:b|2:( 2:x|"},
      {"a lone slash", {u"a/b"}, "2:a 2:/ 2:b|"},
      {"full-width character", {u"漢x"}, "7:漢 2:x|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.lines), c.tokens) << c.name;
}

// A line comment's range lasts to its line's end token only: the next line starts normal.
TEST(ScriptSyntax, RangesCarryOnlyOpenComments) {
  std::vector<int> ranges;
  Scan({u"{ open", u"", u"} (* star", u"end *) 'str", u"// x", u"y"}, &ranges);
  EXPECT_EQ(ranges, (std::vector<int>{kBraceComment, kBraceComment, kStarComment, kNormal, kNormal, kNormal}));
}

TEST(ScriptSyntax, TheListsMatchWithoutCase) {
  for (const char16_t* w : {u"and", u"WITH", u"Result", u"text"}) EXPECT_EQ(KeywordKind(w), kReserved);
  for (const char16_t* w : {u"EditorCrear", u"getradioitemstext", u"ZENTOHAN", u"Abs"}) EXPECT_EQ(KeywordKind(w), kFunction);
  for (const char16_t* w : {u"EditorClear", u"Random", u"DegToRad", u"x"}) EXPECT_EQ(KeywordKind(w), kIdentifier);
}

// The formats the highlighter put on a block, as "start+length" runs of one attribute.
QTextCharFormat FormatAt(const QTextBlock& b, int pos) {
  for (const QTextLayout::FormatRange& r : b.layout()->formats())
    if (pos >= r.start && pos < r.start + r.length) return r.format;
  return {};
}

TEST(ScriptHighlighter, ColoursTokensAndKeepsTheRangePerBlock) {
  QPlainTextEdit edit;  // an editor's document: it has the layout that reports changes
  QTextDocument& doc = *edit.document();
  TSynCorvelSyn syn(&doc);
  doc.setPlainText("begin { a\n\nb } Writeln('s');\nx");
  const QTextBlock b0 = doc.firstBlock(), b1 = b0.next(), b2 = b1.next(), b3 = b2.next();
  EXPECT_EQ(b0.userState(), kBraceComment);
  EXPECT_EQ(b1.userState(), kBraceComment);
  EXPECT_EQ(b2.userState(), kNormal);
  EXPECT_EQ(FormatAt(b0, 0).foreground().color(), QColor(0, 128, 0));
  EXPECT_EQ(FormatAt(b0, 0).fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatAt(b0, 6).foreground().color(), QColor(128, 128, 0));
  EXPECT_TRUE(FormatAt(b0, 6).fontItalic());
  EXPECT_EQ(FormatAt(b2, 0).foreground().color(), QColor(128, 128, 0));
  EXPECT_EQ(FormatAt(b2, 4).foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(FormatAt(b2, 12).foreground().color(), QColor(128, 0, 0));
  EXPECT_EQ(FormatAt(b3, 0).foreground().color(), QColor(0, 0, 0));
  // Closing the comment on the first line re-colours the lines after it.
  QTextCursor c(b0);
  c.movePosition(QTextCursor::EndOfBlock);
  c.insertText("}");
  EXPECT_EQ(doc.firstBlock().userState(), kNormal);
  EXPECT_EQ(FormatAt(doc.firstBlock().next().next(), 0).foreground().color(), QColor(0, 0, 0));
}

TEST(ScriptHighlighter, AttributesAndSample) {
  EXPECT_STREQ(TSynCorvelSyn::AttributeName(3), "Reserved Word");
  EXPECT_STREQ(TSynCorvelSyn::AttributeName(6), "");
  TSynCorvelSyn syn;
  EXPECT_EQ(syn.TokenAttribute(kEndOfLine), nullptr);
  EXPECT_EQ(syn.TokenAttribute(kOther), &syn.IdentifierAttri);
  EXPECT_TRUE(TSynCorvelSyn::SampleSource().startsWith("{ Sample source for the demo highlighter }"));
}

// A long script is shown at once: its first lines are coloured, every line already knows its
// comment range, and the rest is coloured from the event loop, also when the user types
// before it has finished.
TEST(ScriptHighlighter, ALongScriptIsColouredFirstLinesFirst) {
  QPlainTextEdit edit;
  QTextDocument& doc = *edit.document();
  TSynCorvelSyn syn(&doc);
  QString text = "{ opened\n";
  for (int i = 1; i < 1000; ++i) text += i == 500 ? "closed }\n" : "Writeln('x');\n";
  doc.setPlainText(text);
  ASSERT_GT(doc.blockCount(), TSynCorvelSyn::kLinesAtOnce * 3);
  EXPECT_TRUE(syn.Pending());
  EXPECT_EQ(doc.findBlockByNumber(400).userState(), kBraceComment);
  EXPECT_EQ(doc.findBlockByNumber(500).userState(), kNormal);
  EXPECT_EQ(FormatAt(doc.findBlockByNumber(10), 0).foreground().color(), QColor(128, 128, 0));
  EXPECT_TRUE(doc.findBlockByNumber(900).layout()->formats().isEmpty());

  // Typing in a line still waiting: that line is coloured now, the others still follow.
  QTextCursor c(doc.findBlockByNumber(700));
  c.insertText("begin ");
  EXPECT_EQ(FormatAt(doc.findBlockByNumber(700), 0).foreground().color(), QColor(0, 128, 0));
  for (int spins = 0; syn.Pending() && spins < 1000; ++spins) QCoreApplication::processEvents();
  EXPECT_FALSE(syn.Pending());
  for (int line : {400, 499, 650, 900, 998}) {
    const QTextBlock b = doc.findBlockByNumber(line);
    const QColor want = line < 500 ? QColor(128, 128, 0) : QColor(0, 0, 255);  // comment, or Writeln
    EXPECT_EQ(FormatAt(b, 0).foreground().color(), want) << line;
  }
}

}  // namespace
