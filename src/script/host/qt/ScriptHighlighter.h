#pragma once
// The script editor's colours: a QSyntaxHighlighter over the token scanner. Each block keeps
// the scanner's range (0 to 4) as its state, so an open comment carries to the next line.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TSynCorvelSyn : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit TSynCorvelSyn(QTextDocument* document = nullptr);

  // The six attributes; changing one re-colours the document through Rehighlight.
  QTextCharFormat CommentAttri, FunctionKeysAttri, IdentifierAttri, KeyAttri, SpaceAttri, StringAttri;
  // The attribute of a token kind; null for the end of a line.
  const QTextCharFormat* TokenAttribute(int kind) const;
  // The names the attributes are listed under.
  static const char* AttributeName(int index);  // 0 .. 5 in the order above
  // A sample script to show the colours with.
  static QString SampleSource();

 protected:
  void highlightBlock(const QString& text) override;
};
