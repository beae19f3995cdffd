#include "document/Reports.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include "document/Document.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"

namespace {

}  // namespace

// "%f" of the dump: fixed notation with two decimals, in the C locale, ties away from zero as
// platform::FormatFixed makes them. A dump writes hundreds of thousands of numbers, so the
// common case takes the short way: to_chars rounds the exact binary value correctly and
// differs from FormatFixed only at an exact tie, and a double lies exactly halfway between
// two hundredths only when eight times it is an odd whole number (x.125, x.375, ...).
std::string Fixed2(double v) {
  const double a = std::fabs(v);
  if (std::isfinite(v) && a < 1e15) {
    const double eighths = a * 8.0;  // exact: a power of two
    const bool tie = eighths == std::floor(eighths) && std::fmod(eighths, 2.0) == 1.0;
    if (!tie) {
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
      return std::string(buf, r.ptr);
    }
  }
  return platform::FormatFixed(v, 2);
}

namespace {

void AppendNumber(std::string& out, const char* label, double v) {
  out += label;
  out += Fixed2(v);
}

// At least `width` digits, zero-filled ("%.4d", "%03i"); a minus sign goes before the zeros.
std::string ZeroFilled(long long v, size_t width) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

// "%7.3f": three decimals right-aligned in seven characters (wider values keep every digit).
std::string Fixed7_3(double v) {
  std::string s = platform::FormatFixed(v, 3);
  if (s.size() < 7) s.insert(0, 7 - s.size(), ' ');
  return s;
}

// "%-36s": the text padded with blanks to 36 bytes (a longer text is kept whole).
std::string PadRight(const std::string& s, size_t width) {
  std::string r = s;
  if (r.size() < width) r.append(width - r.size(), ' ');
  return r;
}

std::string HeaderField(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

// The report's fixed labels are written here in UTF-8; the report itself is CP932.
std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8); }

}  // namespace

const char* DumpKindWord(int kind) {
  switch (kind) {
    case 0: return "POINT";
    case 1: return "LINE";
    case 2: return "CIRCLE";
    case 3: return "ARC";
    case 4: return "SYMBOL";
    case 5: return "ELLIPSE";
    case 6: return "SPLINE";
    case 7: return "HATCH";
    case 16: return "DIM";
    case 17: return "PIE";
    case 18: return "PIE2";
    case 19: return "R";
    case 21: return "C";
    case 22: return "ANGL";
    case 23: return "POS";
    case 24: return "STEP";
    case 32: return "TEXT";
    case 33: return "TEXTA";
    case 34: return "ARROW";
    case 35: return "ARROW2";
    case 36: return "ARROW3";
    case 37: return "BALOON";
    case 38: return "DATUM";
    default: return "";
  }
}

namespace {

void AppendHeader(std::string& out, const tgDrawBase& e, int i) {
  out += "ID:";
  out += ZeroFilled(i, 4);
  out += " P";
  out += std::to_string(e.Page);
  out += " L";
  out += std::to_string(e.Layer);
  out += ' ';
  out += DumpKindWord(e.Kind);
  switch (e.Kind) {
    case 0:
    case 4:
      AppendNumber(out, " X", e.D(0));
      AppendNumber(out, " Y", e.D(1));
      break;
    case 1:
      AppendNumber(out, " X1", e.D(0));
      AppendNumber(out, " Y1", e.D(1));
      AppendNumber(out, " X2", e.D(2));
      AppendNumber(out, " Y2", e.D(3));
      break;
    case 2:
      AppendNumber(out, " X", e.D(0));
      AppendNumber(out, " Y", e.D(1));
      AppendNumber(out, " R2", e.D(2));
      break;
    case 3:
      AppendNumber(out, " X", e.D(0));
      AppendNumber(out, " Y", e.D(1));
      AppendNumber(out, " R2", e.D(2));
      AppendNumber(out, " SA", e.D(3));
      AppendNumber(out, " EA", e.D(4));
      break;
    default:
      break;
  }
}

}  // namespace

std::string DumpHeaderLine(const TDocument& doc, int i) {
  std::string out;
  if (i >= 0 && i < doc.ElementCount && static_cast<size_t>(i) < doc.Elements.size())
    AppendHeader(out, doc.Elements[i], i);
  return out;
}

std::string ElementDumpText(const TDocument& doc) {
  std::string out;
  const int count = std::min<long long>(doc.ElementCount, static_cast<long long>(doc.Elements.size()));
  out.reserve(static_cast<size_t>(count) * 56);
  for (int i = 0; i < count; ++i) {
    const tgDrawBase& e = doc.Elements[i];
    if (i > 0) out += '\n';
    AppendHeader(out, e, i);
    if (e.Deleted) out += " *";
    if (e.Kind == 6) {
      // The pass points of the curve's block; a block index or count the store does not
      // hold (a damaged file) lists what there is and no more.
      const int32_t block = e.CurveBlock();
      if (block < 0 || static_cast<size_t>(block) >= doc.CurveBlocks.size()) continue;
      const int32_t n = std::min<int32_t>(e.CurveCount(), 100);
      for (int32_t k = 0; k < n; ++k) {
        out += "\n  ";
        AppendNumber(out, " X", doc.CurveBlocks.Point(block, k).x);
        AppendNumber(out, " Y", doc.CurveBlocks.Point(block, k).y);
      }
    } else if (e.Kind == 7) {
      const int32_t list = e.HatchList();
      if (list < 0 || static_cast<size_t>(list) >= doc.HatchLists.size()) continue;
      for (const tgP2& s : doc.HatchLists[list]) {
        out += "\n  ";
        AppendNumber(out, " X1", s.x1);
        AppendNumber(out, " Y1", s.y1);
        AppendNumber(out, " X2", s.x2);
        AppendNumber(out, " Y2", s.y2);
      }
    }
  }
  return out;
}

std::string ReportDate(double date) {
  using namespace std::chrono;
  // Days since 30 December 1899; the range keeps the arithmetic within the calendar's.
  if (!std::isfinite(date) || date < -657434.0 || date > 2958465.0) return {};
  constexpr sys_days kEpoch = sys_days(year{1899} / December / 30);
  const year_month_day ymd{kEpoch + days{static_cast<int>(std::floor(date))}};
  const int y = static_cast<int>(ymd.year());
  if (y < 1900) return {};
  return ZeroFilled(y, 4) + "/" + ZeroFilled(static_cast<unsigned>(ymd.month()), 2) + "/" +
         ZeroFilled(static_cast<unsigned>(ymd.day()), 2);
}

std::string PageListText(const TDocument& doc, const std::string& caption) {
  const std::string rule(80, '-');
  std::string out;
  out += Cp932("Pelvoroページリスト ") + caption + "\n";
  out += "\n";
  out += Cp932("題名 : ") + HeaderField(doc.DocHeader.Title, sizeof doc.DocHeader.Title) + "\n";
  out += Cp932("作者 : ") + HeaderField(doc.DocHeader.Author, sizeof doc.DocHeader.Author) + "\n";
  out += Cp932("作成日 : ") + ReportDate(doc.DocHeader.Created) + "\n";
  out += Cp932("更新日 : ") + ReportDate(doc.DocHeader.Updated) + "\n";
  out += "\n";
  out += Cp932("番号 用紙  倍率    寸法    ページ名                             図枠名") + "\n";
  out += rule;
  // Names are written whole, however long: the row has no fixed size here.
  for (size_t i = 0; i < doc.Pages.size(); ++i) {
    const tgPage& p = doc.Pages[i];
    std::string paper = "A" + std::to_string(p.Paper) + (p.Direction != 0 ? "R" : " ");
    out += "\n";
    out += ZeroFilled(static_cast<long long>(i), 3) + "  " + paper + " " + Fixed7_3(p.DrawScale) + " " +
           Fixed7_3(p.DimScale) + "   " + PadRight(p.Name, 36) + " " + p.TitleFrame;
    if (i % 10 == 9) out += "\n" + rule;
  }
  return out;
}
