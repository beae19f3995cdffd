#pragma once
// Two plain-text reports of a document, made as whole texts (CP932, lines separated by "\n",
// no line end after the last line) so that the window showing them takes them in one step:
// - the element dump: one header line per element slot, deleted slots included, with its
//   index, page, layer, kind word and main coordinates, plus one line per curve point and per
//   hatch segment;
// - the page list: the document's title, author and dates, then one row per page with paper,
//   scales, page name and title frame, ruled after every tenth row.
// Neither changes the document. The document window writes them into the editor tab
// (TMDIChild::DumpElements, TMDIChild::WritePageList).
#include <string>

class TDocument;

// The word of an element kind in the dump ("LINE", "SPLINE", ...); "" for kinds without one.
const char* DumpKindWord(int kind);

// The dump line of slot i without its trailing " *" and without the extra lines of curves
// and hatches: "ID:0000 P0 L0 LINE X10.00 Y10.00 X210.00 Y25.00".
std::string DumpHeaderLine(const TDocument& doc, int i);

// A number as the dump writes it: two decimals, ties away from zero (1.50, -0.25, 0.13).
std::string Fixed2(double v);

// The whole element dump; "" for a document without elements.
std::string ElementDumpText(const TDocument& doc);

// The whole page list; `caption` is the document window's caption (the drawing's path).
std::string PageListText(const TDocument& doc, const std::string& caption);

// A stored date (days since 30 December 1899) as "yyyy/mm/dd"; "" before the year 1900 (the
// 0 of an unset date among them) and for values that are no date.
std::string ReportDate(double oleDate);
