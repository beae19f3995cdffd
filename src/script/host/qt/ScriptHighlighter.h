#pragma once
// The script editor's colours: a QSyntaxHighlighter over the token scanner. Each block keeps
// the scanner's range (0 to 4) as its state, so an open comment carries to the next line.
//
// A change of many lines (opening a long script, a large paste) is not coloured in one go:
// every line's range is found first (a scan without formats), the first lines of the change
// are coloured at once and the rest a slice at a time from the event loop, so the editor
// shows the script without waiting for lines the user cannot see yet.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TSynCorvelSyn : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit TSynCorvelSyn(QTextDocument* document = nullptr);
  ~TSynCorvelSyn() override;

  // The six attributes; changing one re-colours the document through Rehighlight.
  QTextCharFormat CommentAttri, FunctionKeysAttri, IdentifierAttri, KeyAttri, SpaceAttri, StringAttri;
  // The attribute of a token kind; null for the end of a line.
  const QTextCharFormat* TokenAttribute(int kind) const;
  // The names the attributes are listed under.
  static const char* AttributeName(int index);  // 0 .. 5 in the order above
  // A sample script to show the colours with.
  static QString SampleSource();
  // Whether lines are still waiting to be coloured from the event loop.
  bool Pending() const { return pendingFrom_ >= 0; }
  // How many lines of a change are coloured at once; more wait for the event loop.
  static constexpr int kLinesAtOnce = 300;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  void ContentsChange(int from, int removed, int added);
  void ColourLines(int first, int last);  // block numbers, inclusive
  void ColourSlice();
  int pendingFrom_ = -1;  // the first block of the lines still waiting, or -1
  bool sliceQueued_ = false;
  bool colouring_ = false;
  QMetaObject::Connection changes_;  // colouring marks lines changed: those reports are our own
};
