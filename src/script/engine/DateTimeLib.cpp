// Dates and times as days since 30 December 1899 (whole part) plus the fraction of the day.
// Texts are "yyyy/MM/dd" and "H:mm:ss" whatever the machine's locale: a script gives the same
// text on every machine.
#include <chrono>
#include <cmath>
#include <ctime>

#include "script/engine/Libraries.h"

namespace script {

namespace {

// Gives scripts their date and time functions, with a moment held as one double.
// RegisterDateTimeLib declares the functions to an engine, tying each header to a number from this
// enum, and DateTimeProc later switches on that number when a script makes a call. Numbers pass
// through the Encode and Decode helpers, texts through the Read and Text helpers, and both end in
// the same day arithmetic. Helpers that can refuse input return false, which DateTimeProc turns
// into a script error or the caller's default. Nothing is kept between calls.
enum DateFn : intptr_t {
  kEncodeDate = 1, kEncodeTime, kDecodeDate, kDecodeTime, kDate, kTime, kNow, kDateToStr, kTimeToStr,
  kDateTimeToStr, kStrToDate, kStrToDateDef, kStrToTime, kStrToTimeDef, kStrToDateTime, kStrToDateTimeDef,
};

constexpr double kMSecsPerDay = 86400000.0;
constexpr int64_t kDaysTo1899 = -25569;  // days from 1970-01-01 to 1899-12-30, negated

// Days since 1970-01-01 of a proleptic Gregorian date and back (civil calendar arithmetic).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day falls at its end and month lengths follow one
  // formula. For 2024/02/29, y becomes 2023 and doy 365; the result is 19782, or 45351 once
  // EncodeDate moves it to the 1899 base.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is shifted first to get the floor; yoe then
  // stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last term matters on the final day of a
  // 400-year cycle: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so one is added back. This reads
  // m, which must already be set.
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12, as it indexes the table; EncodeDate tests the month before it calls this.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool EncodeDate(int y, int m, int d, double& out) {
  // Out of range input is refused, not carried into the next month, and out is left untouched.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  out = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kDaysTo1899);
  return true;
}
bool EncodeTime(int h, int mi, int s, int ms, double& out) {
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
  // Divides once, at the end, so the sum is whole milliseconds: 6:00 is 21600000 / 86400000 =
  // 0.25.
  out = (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / kMSecsPerDay;
  return true;
}
void DecodeDate(double x, int& y, int& m, int& d) {
  double day = std::trunc(x);
  // NaN, infinities and far-off values count as day 0, 1899/12/30. Casting them to an integer
  // unchecked would be undefined.
  if (!(day == day) || day > 3e6 || day < -3e6) day = 0;
  CivilFromDays(static_cast<int64_t>(day) + kDaysTo1899, y, m, d);
}
void DecodeTime(double x, int& h, int& mi, int& s, int& ms) {
  // The fraction counts forward even before 1899: -1.25 is 6:00 on 1899/12/29, since DecodeDate
  // truncates toward zero as well.
  double f = std::fabs(x - std::trunc(x));
  if (!(f == f)) f = 0;
  // Rounds because most times have no exact binary fraction; truncating could show a time one
  // millisecond early.
  int64_t t = static_cast<int64_t>(std::llround(f * kMSecsPerDay));
  // A fraction just below 1 can round up to a full day. It is held at 23:59:59.999, because the
  // date is decoded separately and cannot take the carry.
  if (t >= 86400000) t = 86399999;
  h = static_cast<int>(t / 3600000);
  mi = static_cast<int>(t / 60000 % 60);
  s = static_cast<int>(t / 1000 % 60);
  ms = static_cast<int>(t % 1000);
}

std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
std::string DateText(double x) {
  int y, m, d;
  DecodeDate(x, y, m, d);
  std::string ys = std::to_string(y);
  if (ys.size() < 4) ys.insert(0, 4 - ys.size(), '0');
  return ys + "/" + Two(m) + "/" + Two(d);
}
std::string TimeText(double x) {
  int h, mi, s, ms;
  DecodeTime(x, h, mi, s, ms);
  // The hour is not padded and milliseconds are dropped, not rounded: 23:59:59.999 gives
  // "23:59:59".
  return std::to_string(h) + ":" + Two(mi) + ":" + Two(s);
}

// Numbers separated by `sep`, blanks around the whole allowed; false unless 2 or 3 parts of
// 1 to 4 digits each.
bool Split(std::string_view s, char sep, int* parts, int& n) {
  n = 0;
  size_t i = 0;
  while (true) {
    int v = 0, digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 5) v = v * 10 + (s[i++] - '0'), ++digits;
    // The digit loop takes up to five digits so that a fifth is noticed here, which also keeps v
    // from overflowing. Testing n before the store protects the three-element array.
    if (!digits || digits > 4 || n == 3) return false;
    parts[n++] = v;
    if (i == s.size()) return n >= 2;
    if (s[i] != sep) return false;
    // After a separator another number must follow, so "1/2/" fails on the next round with no
    // digits.
    ++i;
  }
}
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
bool ReadDate(std::string_view s, double& out) {
  int p[3], n;
  if (!Split(Trimmed(s), '/', p, n) || n != 3) return false;
  int y = p[0];
  // Years 0 to 99 mean 2000 to 2099. Only the value counts, so "0024" is also read as 2024.
  if (y < 100) y += 2000;
  return EncodeDate(y, p[1], p[2], out);
}
bool ReadTime(std::string_view s, double& out) {
  int p[3] = {0, 0, 0}, n;
  if (!Split(Trimmed(s), ':', p, n)) return false;
  // Seconds may be left out: "7:30" gives 0.3125.
  return EncodeTime(p[0], p[1], n == 3 ? p[2] : 0, 0, out);
}
bool ReadDateTime(std::string_view s, double& out) {
  // Outer blanks go first, or a leading one would be taken for the gap between date and time.
  // Extra blanks in the gap are trimmed by ReadTime.
  s = Trimmed(s);
  size_t sp = s.find(' ');
  if (sp == std::string_view::npos) return ReadDate(s, out);
  double d, t;
  if (!ReadDate(s.substr(0, sp), d) || !ReadTime(s.substr(sp + 1), t)) return false;
  out = d + t;
  return true;
}

double SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t tt = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&tt, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  double d = 0, t = 0;
  EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, d);
  // The C library may report second 60 for a leap second, which EncodeTime refuses; t would then
  // stay 0 and the time would jump to midnight.
  EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms), t);
  return d + t;
}

uint16_t InvalidDate(TIfPasScript& e) {
  // Recorded here to attach the text. The engine keeps the first error, so reporting the returned
  // code afterwards does not replace it.
  e.RunError2(&e, ECustomError, "Invalid date");
  return ECustomError;
}

void SetWord(TIfVariant* v, int x) { SetInteger(v, x); }

uint16_t DateTimeProc(void* sender, void* id, TProcedure* proc, TIfList* params, TIfVariant* res) {
  auto& e = *static_cast<TIfPasScript*>(sender);
  auto arg = [&](uint32_t i) { return VM_Get2(params, i); };
  // Arguments are cut to 16 bits before any range check: -1 arrives as 65535 and is refused, but
  // 65537 arrives as 1.
  auto word = [&](uint32_t i) { return static_cast<int>(static_cast<uint16_t>(GetInteger(arg(i)))); };
  auto date = [&](uint32_t i) { return static_cast<double>(GetReal(arg(i))); };
  // A clock set on the engine replaces the system's for Date, Time and Now alike.
  auto now = [&]() { return e.Clock ? e.Clock(id) : SystemNow(); };
  double x = 0;
  switch (reinterpret_cast<intptr_t>(proc->ExtData)) {
    case kEncodeDate:
      if (!EncodeDate(word(0), word(1), word(2), x)) return InvalidDate(e);
      SetReal(res, x);
      return 0;
    case kEncodeTime:
      if (!EncodeTime(word(0), word(1), word(2), word(3), x)) return InvalidDate(e);
      SetReal(res, x);
      return 0;
    case kDecodeDate: {
      int y, m, d;
      DecodeDate(date(0), y, m, d);
      SetWord(arg(1), y);
      SetWord(arg(2), m);
      SetWord(arg(3), d);
      return 0;
    }
    case kDecodeTime: {
      int h, mi, s, ms;
      DecodeTime(date(0), h, mi, s, ms);
      SetWord(arg(1), h);
      SetWord(arg(2), mi);
      SetWord(arg(3), s);
      SetWord(arg(4), ms);
      return 0;
    }
    case kDate:
      SetReal(res, std::trunc(now()));
      return 0;
    case kTime: {
      // One reading serves both terms; with two, midnight could pass between them.
      const double n = now();
      SetReal(res, n - std::trunc(n));
      return 0;
    }
    case kNow:
      SetReal(res, now());
      return 0;
    case kDateToStr:
      SetString(res, DateText(date(0)));
      return 0;
    case kTimeToStr:
      SetString(res, TimeText(date(0)));
      return 0;
    case kDateTimeToStr: {
      const double v = date(0);
      std::string s = DateText(v);
      // A whole number of days is written as the date alone: 45351.25 gives "2024/02/29 6:00:00",
      // 45351 just "2024/02/29". ReadDateTime accepts both forms.
      if (v != std::trunc(v)) s += " " + TimeText(v);
      SetString(res, s);
      return 0;
    }
    case kStrToDate:
    case kStrToDateDef:
    case kStrToTime:
    case kStrToTimeDef:
    case kStrToDateTime:
    case kStrToDateTimeDef: {
      const intptr_t fn = reinterpret_cast<intptr_t>(proc->ExtData);
      const std::string s = GetString(arg(0));
      // The comparisons rely on the enum order: the date pair, then the time pair, then the
      // combined pair.
      const bool ok = fn <= kStrToDateDef ? ReadDate(s, x) : fn <= kStrToTimeDef ? ReadTime(s, x) : ReadDateTime(s, x);
      const bool withDefault = fn == kStrToDateDef || fn == kStrToTimeDef || fn == kStrToDateTimeDef;
      if (!ok) {
        if (!withDefault) return InvalidDate(e);
        // The default is read only on failure and passed on without a range check.
        x = date(1);
      }
      SetReal(res, x);
      return 0;
    }
    default:
      return EUnknownIdentifier;
  }
}

}  // namespace

void RegisterDateTimeLib(TIfPasScript& e) {
  // Must come before the functions: AddFunction gives a type it cannot find an empty reference
  // instead of failing.
  e.AddType("TDateTime", "Double");
  // Parameter order in these headers must match the argument indexes DateTimeProc uses.
  const struct {
    const char* header;
    intptr_t id;
  } fns[] = {
      {"function EncodeDate(Year, Month, Day: Word): TDateTime;", kEncodeDate},
      {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;", kEncodeTime},
      {"procedure DecodeDate(DateTime: TDateTime; var Year, Month, Day: Word);", kDecodeDate},
      {"procedure DecodeTime(DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);", kDecodeTime},
      {"function Date: TDateTime;", kDate},
      {"function Time: TDateTime;", kTime},
      {"function Now: TDateTime;", kNow},
      {"function DateToStr(DateTime: TDateTime): string;", kDateToStr},
      {"function TimeToStr(DateTime: TDateTime): string;", kTimeToStr},
      {"function DateTimeToStr(DateTime: TDateTime): string;", kDateTimeToStr},
      {"function StrToDate(S: string): TDateTime;", kStrToDate},
      {"function StrToDateDef(S: string; Default: TDateTime): TDateTime;", kStrToDateDef},
      {"function StrToTime(S: string): TDateTime;", kStrToTime},
      {"function StrToTimeDef(S: string; Default: TDateTime): TDateTime;", kStrToTimeDef},
      {"function StrToDateTime(S: string): TDateTime;", kStrToDateTime},
      {"function StrToDateTimeDef(S: string; Default: TDateTime): TDateTime;", kStrToDateTimeDef},
  };
  // The number itself travels in the pointer and is cast back in DateTimeProc; it is never
  // dereferenced.
  for (const auto& f : fns) e.AddFunction(DateTimeProc, f.header, reinterpret_cast<void*>(f.id));
}

}  // namespace script
