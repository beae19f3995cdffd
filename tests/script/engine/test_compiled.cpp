// Statements in a loop run from their compiled form after the first reading; inside a `with`
// they are always read from the tokens. Each case runs the same statement both ways, at the
// same byte offsets, and expects the same lines, error code, error position and variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "writeln_lines.h"

using namespace script;

namespace {

using Lines = scripttest::Host;

// Two runs count as equal when these members are equal one by one. The tests compare them
// separately, so a failure shows whether the error, its place, the output, the variables or the
// order of hook calls came apart.
struct Outcome {
  uint16_t code = 0;
  int32_t position = -1;
  std::vector<std::string> lines;
  // One `name=value` text per engine variable, in the engine's order. Plain texts let one vector
  // hold integers, reals, strings and booleans, and gtest can print them when two runs differ.
  std::vector<std::string> variables;
  std::vector<int32_t> hooked;  // the positions the statement hook was called with
  bool loaded = false;          // the text loaded without an error and ran
};

// Records every position the engine hands the hook, except `skip` (the statement that differs
// between the two runs), and answers 255 (stop) at the `stopAt`th position it recorded when
// that is not 0.
struct HookLog {
  // These offsets are neither recorded nor counted, so `stopAt` means the same statement in both
  // runs even though only one of them calls the hook there.
  std::vector<int32_t> skip;
  int32_t stopAt = 0;
  int32_t calls = 0;
  std::vector<int32_t> positions;
};
// The hook is a plain function that can carry no state of its own, so it finds its log here.
// RunOnce sets the pointer before the script runs and clears it before the log goes out of scope.
// RecordingHook uses it without a null check, so it must be set whenever the hook is installed.
HookLog* gHook = nullptr;

// Returns 0 to let the run go on and 255 to stop it. The engine's two leading arguments are not
// needed, since the position and the log behind `gHook` are enough.
uint16_t RecordingHook(void*, TIfPasScript*, int32_t position) {
  for (int32_t s : gHook->skip)
    if (position == s) return 0;
  // Recorded before the stop is decided, so the position that stops the run is the last entry of
  // the list. With `stopAt` 3 the list ends up holding three positions if the engine obeys the
  // stop at once.
  gHook->positions.push_back(position);
  // The count is raised first and then compared, so it starts at 1 and a `stopAt` of 0 does not
  // match the calls counted.
  return ++gHook->calls == gHook->stopAt ? 255 : 0;
}

// Loads and runs one text in a fresh host and engine, then copies out all that the tests compare,
// so nothing carries over from one run to the next. An empty `hookSkip` means no hook at all, and
// `stopAt` then has no effect; a caller that wants the hook must name at least one position to
// skip.
Outcome RunOnce(const std::string& text, int32_t maxDepth, std::vector<int32_t> hookSkip = {}, int32_t stopAt = 0) {
  // Declared before the engine, which is given its address: locals are destroyed in reverse order,
  // so the host outlives the engine.
  Lines host;
  TIfPasScript engine(&host);
  HookLog log;
  log.skip = hookSkip;
  log.stopAt = stopAt;
  if (!hookSkip.empty()) {
    // Points at a local of this call, so it is valid only until the return below. There is one
    // global pointer, so hooked runs must follow each other and not overlap.
    gHook = &log;
    engine.OnRunLine = RecordingHook;
  }
  engine.OnUses = scripttest::PrintingSystemUnit;
  engine.MaxDepth = maxDepth;
  Outcome o;
  // The hook, the uses handler and the depth limit are set before this call because it both loads
  // the text and runs it. The error code, position and variables are read from the engine only
  // afterwards.
  o.loaded = scripttest::LoadAndRun(engine, text);
  o.code = engine.GetErrorCode();
  o.position = engine.GetErrorPos();
  o.lines = host.lines;
  for (uint32_t i = 0; i < VM_Count(engine.Variables); ++i) {
    TIfVariant* v = VM_Get2(engine.Variables, i);
    // This `text` hides the parameter of the same name, which has already been used by the load
    // above.
    std::string text = VM_GetName(engine.Variables, i) + "=";
    // A missing variable or one without a type gets CSV_NONE, which keeps the branches below from
    // reading through a null pointer; its entry is then just the name and `=`.
    const uint16_t k = v && v->VType ? v->VType->Kind : CSV_NONE;
    char buf[64];
    // The two range tests lean on the order of the kind constants: the integer kinds must lie
    // together from CSV_UByte to CSV_SInt32 and the real ones from CSV_Real to CSV_Comp. A new
    // kind placed between them would be read by the same getter.
    if (k >= CSV_UByte && k <= CSV_SInt32) {
      text += std::to_string(GetInteger(v));
    } else if (k >= CSV_Real && k <= CSV_Comp) {
      // 21 significant digits are enough to tell apart any two values of an 80-bit extended with
      // its 64-bit mantissa, so a difference in the last bit shows up in the text. Fewer digits
      // could print two different results alike.
      std::snprintf(buf, sizeof buf, "%.21Lg", GetReal(v));
      text += buf;
    } else if (k == CSV_String || k == CSV_Char) {
      text += GetString(v);
    } else if (k == CSV_Bool) {
      text += v->V.tbool ? "T" : "F";
    }
    // A variable of a kind that no branch above handles is added with its name alone. Its presence
    // and place in the list are compared, but not its content, so a case about such a variable
    // should copy what matters into an integer or a string.
    o.variables.push_back(text);
  }
  // Stays empty when no hook was installed, because nothing then writes to the log.
  o.hooked = log.positions;
  gHook = nullptr;
  return o;
}

// One row is a set of declarations and a statement that the test puts into both texts. Neither
// part may use the names `r` or `q`: inside `with r do` the name `q` means the record's field, so
// the two runs would no longer execute the same program.
struct Case {
  const char* decls;      // after the record type and its variable
  const char* statement;  // run three times with k = 1, 2, 3
  int32_t maxDepth;
};

// The fixture has no state; it exists so that each row of `kCases` becomes a test of its own.
class CompiledForm : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledForm, MatchesTheTokens) {
  const Case& c = GetParam();
  const std::string head = std::string("type TRec = record q: Longint; end; var r: TRec; k: Longint; ") + c.decls + "begin\n";
  // Same length: the first is compiled, the second is read from the tokens every time.
  const std::string compiled = head + "for k := 1 to 3 do if True then " + c.statement + "\nend.\n";
  // Four spaces after `do` make this prefix 13 characters, as many as `if True then ` has. From
  // there on each character of the statement has the same offset in both texts, which is what
  // allows error positions to be compared directly.
  const std::string tokens = head + "for k := 1 to 3 do with r do    " + c.statement + "\nend.\n";
  // Ends the test at once when the lengths differ, since every position compared below would then
  // be shifted and the failures would say nothing about the engine.
  ASSERT_EQ(compiled.size(), tokens.size());
  const Outcome a = RunOnce(compiled, c.maxDepth);
  const Outcome b = RunOnce(tokens, c.maxDepth);
  // Without this check, two texts that both fail to load with the same error would pass as
  // agreeing, although no statement was run. The statement is streamed into each message because
  // the test's name carries only the row's index.
  EXPECT_TRUE(a.loaded && b.loaded) << c.statement;
  EXPECT_EQ(a.code, b.code) << c.statement;
  EXPECT_EQ(a.position, b.position) << c.statement;
  EXPECT_EQ(a.lines, b.lines) << c.statement;
  EXPECT_EQ(a.variables, b.variables) << c.statement;
}

// The largest value of an int32_t, for rows in which the depth limit should play no part.
constexpr int32_t kDeep = 2147483647;

// Several rows fail only at a later pass, when the statement has already run once. In the first,
// `i - k` is 1 at k = 1, so 10 is written, and 0 at k = 2, so the division fails there: both runs
// must give one line and the same error position. The last row's function calls itself without end
// and therefore needs its low limit.
const Case kCases[] = {
    {"x, i: Longint; ", "begin i := 2; x := 10 div (i - k); Writeln(IntToStr(x)) end", kDeep},
    {"x: Longint; ", "x := x + 7 mod (k - 2)", kDeep},
    {"b: Byte; w: Word; ", "begin b := 200 + 100 + k; w := 70000 + k; Writeln(IntToStr(b + w)) end", kDeep},
    {"x: Longint; ", "begin x := -x * -k mod 3 - 2147483647 - 2 * k; Writeln(IntToStr(x)) end", kDeep},
    {"e: Extended; ", "e := e + k * 0.5 / 3 - 1.25", kDeep},
    {"e: Extended; ", "e := k / 3 + e * e", kDeep},
    {"g: Single; d: Double; ", "begin g := g + 0.1; d := d + 0.1 * k end", kDeep},
    {"x: Longint; e: Extended; ", "x := x + e", kDeep},
    {"x: Longint; ", "x := x + 'a'", kDeep},
    {"s: string; ", "s := s + 'ab' + IntToStr(k)", kDeep},
    {"s: string; ", "begin s := s + 'it''s' #65; s := s + s end", kDeep},
    {"c: Boolean; x: Longint; ", "begin x := x + k; c := (x < 3) = (k > 1); if c then Writeln('c') end", kDeep},
    {"c: Boolean; ", "c := 1 < 2 < k", kDeep},
    {"x: Longint; ", "x := ((((k))))", 6},
    {"x: Longint; ", "x := ((k + (k * (k - (1)))))", kDeep},
    {"x: Longint; function Length0(t: string): Longint; begin Result := 0 end; "
     "function F(a: Longint; t: string): Longint; begin Result := a + Length0(t) end; ",
     "x := F(x, 'a')", kDeep},
    {"x: Longint; function G: Longint; begin Result := 5; G := G + 1 end; "
     "function F(a: Longint; t: string): Longint; begin Writeln(t); Result := a + G end; ",
     "x := F(x, 'a' + IntToStr(k)) * 2", kDeep},
    {"x: Longint; function F(n: Longint): Longint; begin if n > 0 then Result := n + F(n - 1) else Result := 0 end; ",
     "x := x + F(k * 3)", kDeep},
    {"x: Longint; function F(n: Longint): Longint; begin Result := 100 div n end; ", "x := F(k - 2)", kDeep},
    {"x: Longint; procedure P; begin end; ", "x := x + P", kDeep},
    {"x: Longint; function F(n: Longint): Longint; begin Result := F(n) end; ", "x := F(k)", 40},
};
INSTANTIATE_TEST_SUITE_P(Loops, CompiledForm, ::testing::ValuesIn(kCases));

}  // namespace

namespace {

// Calls of script functions from a compiled expression run in a frame kept from call to
// call; the same calls read from the tokens (inside a `with`) build a new one each time.
// Both runs also go through a hook that records every statement position, and once through
// a hook that stops the run at its `stopAt`th call.
struct CallCase {
  const char* decls;
  const char* statement;
  int32_t maxDepth;
  // Counts only the positions the hook records, so the differing statement is left out. A value
  // larger than the number of recorded calls would make the second round repeat the first.
  int32_t stopAt;
};

class CompiledCall : public ::testing::TestWithParam<CallCase> {};

// Works as the test above, but each row runs four times: compiled and from the tokens, first with
// a stop so late that it serves as a safety net, then with the row's own. The second round checks
// that a run broken off midway leaves the same variables and lines behind.
TEST_P(CompiledCall, MatchesTheTokens) {
  const CallCase& c = GetParam();
  const std::string head = std::string("type TRec = record q: Longint; end; var r: TRec; k: Longint; ") + c.decls + "begin\n";
  const std::string compiled = head + "for k := 1 to 3 do if True then " + c.statement + "\nend.\n";
  const std::string tokens = head + "for k := 1 to 3 do with r do    " + c.statement + "\nend.\n";
  ASSERT_EQ(compiled.size(), tokens.size());
  // The `if` and the `with` stand at the same offset; only the `if` calls the hook.
  const auto differing = static_cast<int32_t>(head.size() + std::string("for k := 1 to 3 do ").size());
  // Without a stop the run ends by itself; a script that would not is stopped at 10^5.
  for (int32_t stopAt : {100000, c.stopAt}) {
    // Passing `differing` also installs the hook, as RunOnce needs a list that is not empty. Were
    // the offset not skipped, the `if` would add an entry at each pass that the `with` lacks, and
    // `stopAt` would fall on different statements in the two runs.
    const Outcome a = RunOnce(compiled, c.maxDepth, {differing}, stopAt);
    const Outcome b = RunOnce(tokens, c.maxDepth, {differing}, stopAt);
    EXPECT_TRUE(a.loaded && b.loaded) << c.statement;
    EXPECT_EQ(a.code, b.code) << c.statement << " stop at " << stopAt;
    EXPECT_EQ(a.position, b.position) << c.statement << " stop at " << stopAt;
    EXPECT_EQ(a.lines, b.lines) << c.statement << " stop at " << stopAt;
    EXPECT_EQ(a.variables, b.variables) << c.statement << " stop at " << stopAt;
    // Compares order and repetition as well as the set of positions, so a statement that reports
    // itself twice, or not at all, in one form is caught even when the final variables agree.
    EXPECT_EQ(a.hooked, b.hooked) << c.statement << " stop at " << stopAt;
  }
}

constexpr int32_t kAnyDepth = 2147483647;

// The rows are built so that a stale or mixed-up frame changes the result. In the first, F adds 2
// to x through `a` before the sum overwrites it: x becomes 21, 232 and 2343. S1 returns 'a', 'ba'
// and 'a', so s ends as 'a.ba.a.'; a result left over from the call before would show in the third
// part.
const CallCase kCallCases[] = {
    // var parameters
    {"x: Longint; function F(var a: Longint): Longint; begin a := a + 2; Result := a * 10 end; ",
     "x := F(x) + k", kAnyDepth, 5},
    {"x: Longint; procedure P(var a: Longint); begin a := a + k end; ", "begin P(x); x := x * 2 end", kAnyDepth, 4},
    {"x: Longint; function F(var a: Longint): Longint; begin Result := a end; ", "x := F(k)", kAnyDepth, 2},
    {"x: Longint; function F(var a: Longint): Longint; begin Result := a end; ", "x := F(3)", kAnyDepth, 2},
    // recursion up to the depth limit
    {"x: Longint; function F(n: Longint): Longint; begin if n > 0 then Result := F(n - 1) + 1 else Result := 0 end; ",
     "x := F(2000 + k)", 1000, 50},
    {"x: Longint; function F(n: Longint): Longint; begin if n > 0 then Result := F(n - 1) + 1 else Result := 0 end; ",
     "x := x + F(300 * k)", 1000, 7},
    {"x: Longint; function F(n: Longint): Longint; begin if n <= 0 then F := 1 else F := n * F(n - 1) end; ",
     "x := F(k + 2)", kAnyDepth, 6},
    {"x: Longint; function F(n: Longint): Longint; begin Result := F(n + 1) end; ", "x := F(k)", 100, 30},
    // exit keeps the result so far
    {"x: Longint; function F(n: Longint): Longint; begin Result := n * 2; if n > 1 then exit; Result := -1 end; ",
     "x := x * 10 + F(k)", kAnyDepth, 6},
    {"x: Longint; function F(n: Longint): Longint; begin try Result := n; exit; except end; Result := 9 end; ",
     "x := x * 10 + F(k)", kAnyDepth, 6},
    // F := value inside F, F without brackets reads the result, F() calls again
    {"x: Longint; function F(n: Longint): Longint; begin F := n + 1; F := F * 3 end; ", "x := x + F(k)", kAnyDepth, 5},
    {"x: Longint; function G: Longint; begin G := 4; if G > 3 then G := G + 1 end; ", "x := x + G() + G", kAnyDepth, 5},
    {"x: Longint; function G: Longint; begin Result := 1 end; function F(n: Longint): Longint; "
     "begin Result := n + G() end; ", "x := F(F(k))", kAnyDepth, 4},
    // the result starts empty at every call
    {"x: Longint; function F(n: Longint): Longint; begin if n > 1 then Result := n end; ", "x := x * 10 + F(k)",
     kAnyDepth, 3},
    {"s: string; function S1(n: Longint): string; begin if n = 2 then Result := 'b'; Result := Result + 'a' end; ",
     "s := s + S1(k) + '.'", kAnyDepth, 3},
    {"e: Extended; function H(n: Longint): Extended; begin if n <> 2 then Result := n / 4 end; ", "e := e * 2 + H(k)",
     kAnyDepth, 3},
    {"b: Byte; function B1(n: Longint): Byte; begin Result := 250 + n * 3 end; ", "b := B1(k) + b", kAnyDepth, 3},
    {"c: Boolean; function T(n: Longint): Boolean; begin Result := n > 1 end; ", "c := T(k) and not T(k - 1)",
     kAnyDepth, 3},
    // two calls of one function in one expression
    {"x: Longint; function F(n: Longint): Longint; begin Result := n * n end; ", "x := F(k) * 10 + F(k + 1)",
     kAnyDepth, 4},
    {"s: string; function S1(n: Longint): string; begin Result := IntToStr(n) + 'z' end; ",
     "s := S1(k) + S1(k * 2) + s", kAnyDepth, 4},
    // a body with its own variables
    {"x: Longint; function F(n: Longint): Longint; var t: Longint; u: string; begin t := t + n * 2; u := u + 'a'; "
     "Writeln(u); Result := t + n end; ",
     "x := x + F(k)", kAnyDepth, 6},
    // errors in and around the call
    {"x: Longint; function F(n: Longint): Longint; begin Result := n end; ", "x := F + k", kAnyDepth, 2},
    {"x: Longint; procedure P; begin end; ", "x := x + P(1)", kAnyDepth, 2},
    {"x: Longint; procedure P(n: Longint); begin x := x + n end; ", "x := x + P(k)", kAnyDepth, 2},
    {"x: Longint; function F(n: Longint): Longint; begin Result := 10 div (n - 2) end; ", "x := x + F(k)", kAnyDepth,
     3},
    {"x: Longint; function F(n: Longint): Longint; begin Result := n; y := 1 end; ", "x := x + F(k)", kAnyDepth, 3},
    {"x: Longint; function F(n: Longint): Longint; begin Result := n end; ", "x := F(k, 1)", kAnyDepth, 2},
    {"x: Longint; function F(n: Longint): Longint; begin Result := n end; ", "x := F('a')", kAnyDepth, 2},
    {"x: Longint; function F(n: Longint): string; begin Result := 'a' end; ", "x := F(k)", kAnyDepth, 2},
    {"x: Longint; function F(n: Longint): Longint; begin while True do Result := Result + 1 end; ", "x := F(k)",
     kAnyDepth, 40},
    // a body's own variables start empty at every call, also when the frame is kept
    {"x: Longint; function F(n: Longint): Longint; var t, u: Longint; s: string; b: Byte; "
     "begin t := t + n; u := u * 2 + 1; s := s + 'q'; b := b + 255; Writeln(s); Result := t * 100 + u * 10 + b end; ",
     "x := x + F(k)", kAnyDepth, 7},
    {"x: Longint; function F(n: Longint): Longint; var t: Longint; begin t := n; if n > 0 then Result := F(n - 1) + t "
     "else Result := 0 end; ",
     "x := x * 100 + F(k + 3)", kAnyDepth, 9},
    {"x: Longint; function F(n: Longint): Longint; var t: Longint; begin t := n; Result := F(n + 1) + t end; ",
     "x := F(k)", 300, 20},
    {"x: Longint; function F(n: Longint): Longint; var e: (Red, Green, Blue); begin if n > 1 then e := Blue; "
     "if e = Red then Result := 1 else Result := 2 end; ",
     "x := x * 10 + F(k)", kAnyDepth, 4},
    {"x: Longint; function F(n: Longint): Longint; var a: array of Longint; begin SetArrayLength(a, n); "
     "Result := GetArrayLength(a) end; ",
     "x := x * 10 + F(k)", kAnyDepth, 4},
    {"x: Longint; function F(n: Longint): Longint; var n: Longint; begin Result := 1 end; ", "x := F(k)", kAnyDepth,
     2},
    {"x: Longint; function F(n: Longint): Longint; var t: Longint; begin t := 10 div (n - 2); Result := t end; ",
     "x := x + F(k)", kAnyDepth, 3},
    // typed integers wrap on the way in and out
    {"x: Longint; function F(b: Byte): Longint; begin Result := b end; ", "x := x * 1000 + F(250 + k * 3)", kAnyDepth,
     3},
    {"x: Longint; function F(w: SmallInt): Word; begin Result := w * 3 end; ", "x := x + F(30000 + k)", kAnyDepth,
     3},
    {"x: Longint; b: Byte; function F(c: Byte): Longint; begin Result := c end; ", "begin b := 200 + k; x := F(b) end",
     kAnyDepth, 3},
    // calls standing as statements
    {"x: Longint; procedure P; begin x := x * 10 + k end; ", "P", kAnyDepth, 3},
    {"x: Longint; procedure P; begin x := x * 10 + k end; ", "begin P(); P end", kAnyDepth, 4},
    {"x: Longint; procedure P; begin x := x + 1 end; ", "P(1)", kAnyDepth, 2},
    {"x: Longint; procedure P(n: Longint); begin x := x + n end; ", "P", kAnyDepth, 2},
    {"x: Longint; procedure P(n: Longint); begin x := x + n end; ", "P(k, 1)", kAnyDepth, 2},
    {"x: Longint; procedure P(n: Longint; s: string); begin x := x * 10 + n; Writeln(s) end; ",
     "begin P(k * 2, 'a' + IntToStr(k)); P(k, 'b') end", kAnyDepth, 5},
    {"x: Longint; function F(n: Longint): Longint; begin x := x * 10 + n; Result := n end; ", "F(k)", kAnyDepth, 3},
    {"x: Longint; function S1(n: Longint): string; begin Result := IntToStr(n); Writeln(Result) end; ", "S1(k)",
     kAnyDepth, 3},
    {"x: Longint; procedure P(b: Byte); var t: Byte; begin t := b + 10; x := x * 1000 + t end; ", "P(245 + k)",
     kAnyDepth, 3},
    {"x: Longint; procedure P(n: Longint); begin x := x + 1; if n > 1 then exit; x := x + 100 end; ", "P(k)",
     kAnyDepth, 4},
    {"x: Longint; procedure P(n: Longint); begin x := 10 div (n - 2) end; ", "P(k)", kAnyDepth, 3},
    {"x: Longint; procedure P(n: Longint); begin if n > 0 then P(n - 1) else x := x + 1 end; ", "P(2000 + k)", 1000,
     50},
    {"x: Longint; procedure P(n: Longint); var t: Longint; begin t := n; if n > 0 then P(n - 1); x := x + t end; ",
     "P(k * 4)", kAnyDepth, 12},
    {"x: Longint; procedure P; begin while True do x := x + 1 end; ", "P", kAnyDepth, 30},
    {"x: Longint; function G: Longint; begin Result := 1; if k > 1 then G end; ", "x := x + G", kAnyDepth, 4},
    {"x: Longint; function G: Longint; begin Result := 1; if k > 1 then G() end; ", "x := x + G", 60, 40},
    {"x: Longint; procedure P(var a: Longint); begin a := 1 end; ", "P(k)", kAnyDepth, 2},
    {"x: Longint; s: SmallInt; procedure P(var a: Longint); begin a := 1 end; ", "P(s)", kAnyDepth, 2},
    {"x: Longint; procedure P(var a: Longint); begin a := a + 1 end; ", "P(x)", kAnyDepth, 2},
    {"x: Longint; ", "Writeln(IntToStr(k * 7))", kAnyDepth, 2},
    // var parameters bound straight to the variable
    {"x: Longint; procedure P(var a: Longint; b: Longint); begin a := a * 10 + b end; ", "P(x, k)", kAnyDepth, 3},
    {"x: Longint; procedure P(var a: Longint; b: Longint); begin a := a * 10 + b end; ", "P(x, 10 div (k - 2))",
     kAnyDepth, 3},
    {"x: Longint; procedure P(var a: Longint; b: Longint); begin a := a * 10 + b end; ", "P(k, 1)", kAnyDepth, 2},
    {"x: Longint; procedure P(var a: Longint; b: Longint); begin a := a * 10 + b end; ", "P(x + 1, 1)", kAnyDepth,
     2},
    {"x: Longint; procedure P(var a: Longint; b: Longint); begin a := a * 10 + b end; ", "P(P, 1)", kAnyDepth, 2},
    {"x: Longint; procedure P(var a: Longint); begin a := 1 end; const C1 = 5; ", "P(C1)", kAnyDepth, 2},
    {"x: Longint; procedure P(var a: Longint); begin a := 1 end; ", "P(TRUE)", kAnyDepth, 2},
    {"x: Longint; w: SmallInt; procedure P(var a: Longint); begin a := 1 end; ", "begin P(x); P(w) end", kAnyDepth,
     3},
    {"x: Longint; b: Byte; procedure P(var c: Byte); begin c := c + 100 end; ", "begin P(b); x := x * 1000 + b end",
     kAnyDepth, 3},
    {"x: Longint; t: string; procedure P(var s: string; n: Longint); begin s := s + IntToStr(n) end; ",
     "begin P(t, k); Writeln(t) end", kAnyDepth, 3},
    {"x: Longint; function F(var a: Longint; n: Longint): Longint; begin a := a + n; Result := a * 2 end; ",
     "x := F(x, k) + F(x, 1)", kAnyDepth, 4},
    {"x: Longint; procedure P(var a: Longint; n: Longint); begin if n > 0 then begin a := a + n; P(a, n - 1) end end; ",
     "P(x, 2000 + k)", 1000, 40},
};
// gtest numbers the tests by row, so a row inserted in the middle changes the names of those after
// it.
INSTANTIATE_TEST_SUITE_P(Calls, CompiledCall, ::testing::ValuesIn(kCallCases));

}  // namespace

namespace {

// Whole scripts whose statements marked "@" run compiled (the mark becomes `if True then`)
// or from the tokens (`with r do   `, the same length; no name may be R or the record's
// field Q): calls inside procedure bodies,
// recursion and kept frames are compared with the token path at every level, with a hook
// that records every other statement and once with one that stops the run.
struct ScriptCase {
  // Holds its own declarations, main block and final `end.`. Each `@` is replaced, even one inside
  // a string literal, and at least one is needed, because the marks are also what makes RunOnce
  // install the hook.
  const char* text;  // after the record type and its variable
  int32_t maxDepth;
  int32_t stopAt;
};

class CompiledCallEverywhere : public ::testing::TestWithParam<ScriptCase> {};

// Builds both programs in one walk over the text, then compares them as the tests above do. Since
// marks may stand in procedure bodies too, compiled and token-read statements also meet at the
// inner levels of a call.
TEST_P(CompiledCallEverywhere, MatchesTheTokens) {
  const ScriptCase& c = GetParam();
  // Unlike the heads above it has no `begin`, because the row's text goes on with more
  // declarations.
  const std::string head = "type TRec = record q: Longint; end; var r: TRec; k: Longint; ";
  std::string compiled = head, tokens = head;
  std::vector<int32_t> marks;
  for (const char* p = c.text; *p; ++p) {
    if (*p == '@') {
      // Taken before the replacement is appended, so it is the offset of the `if` or `with`
      // itself. Each mark puts 12 characters in place of one, which moves later ones by 11: the
      // head has 61 characters, so marks at 5 and 10 in a text land at 66 and 82. Both strings
      // grow equally, so one list serves both.
      marks.push_back(static_cast<int32_t>(compiled.size()));
      compiled += "if True then";
      tokens += "with r do   ";
    } else {
      compiled += *p;
      tokens += *p;
    }
  }
  ASSERT_EQ(compiled.size(), tokens.size());
  // The first round lets the script end by itself or fail; the second breaks it off at the row's
  // own count, possibly deep inside a call.
  for (int32_t stopAt : {100000, c.stopAt}) {
    const Outcome a = RunOnce(compiled, c.maxDepth, marks, stopAt);
    const Outcome b = RunOnce(tokens, c.maxDepth, marks, stopAt);
    EXPECT_TRUE(a.loaded && b.loaded) << c.text;
    EXPECT_EQ(a.code, b.code) << c.text << " stop at " << stopAt;
    EXPECT_EQ(a.position, b.position) << c.text << " stop at " << stopAt;
    EXPECT_EQ(a.lines, b.lines) << c.text << " stop at " << stopAt;
    EXPECT_EQ(a.variables, b.variables) << c.text << " stop at " << stopAt;
    EXPECT_EQ(a.hooked, b.hooked) << c.text << " stop at " << stopAt;
  }
}

// In the first row t starts at 0 in each call, so x grows to 1, 12, 123 and 1234; a t kept from
// the last call would spoil the digits. In the row with `if n > 2 then exit`, F gives 10, 20, 3
// and 4, and s ends as 10200304. In the row with `try`, x is 50, then 100, the division by zero
// makes it 101, and the call after the try sets it to 20.
const ScriptCase kScriptCases[] = {
    {"x: Longint; procedure P(n: Longint); var t: Longint; begin t := t + n; @ x := x * 10 + t end; "
     "begin for k := 1 to 4 do @ P(k) end.",
     2147483647, 5},
    {"x: Longint; procedure P(n: Longint); begin if n > 0 then begin @ P(n - 1); @ x := x + n end end; "
     "begin for k := 1 to 3 do @ P(k * 2) end.",
     2147483647, 9},
    {"x: Longint; procedure P(n: Longint); begin if n > 0 then @ P(n - 1) end; "
     "begin for k := 1 to 2 do @ P(1500 * k) end.",
     1000, 40},
    {"x: Longint; function F(n: Longint): Longint; var t: Longint; begin t := n * 2; "
     "if n > 0 then begin @ Result := F(n - 1) + t end else begin @ Result := 0 end end; "
     "procedure P(n: Longint); begin @ x := x + F(n); @ F(n) end; "
     "begin for k := 1 to 3 do @ P(k) end.",
     2147483647, 11},
    {"x: Longint; procedure P(n: Longint); begin x := x + 1; if n > 1 then exit; @ x := x + 100 end; "
     "procedure P2(n: Longint); begin @ P(n); @ P(n + 1); x := x * 2 end; "
     "begin for k := 0 to 2 do @ P2(k) end.",
     2147483647, 7},
    {"x: Longint; procedure P(n: Longint); begin @ x := 100 div n end; "
     "begin try for k := 2 downto 0 do @ P(k) except x := x + 1 end; @ P(5) end.",
     2147483647, 4},
    {"x: Longint; b: Byte; procedure P(c: Byte; s: string); var t: Byte; begin t := c + 100; @ b := t; "
     "@ Writeln(s + IntToStr(t)) end; "
     "begin for k := 1 to 3 do @ P(100 + k * 20, 'k') end.",
     2147483647, 5},
    {"x: Longint; procedure Inc2(var a: Longint); begin @ a := a + 2 end; "
     "procedure Chain(var a: Longint); begin @ Inc2(a); @ Inc2(a) end; "
     "procedure P(n: Longint); var t: Longint; begin t := n; @ Inc2(t); @ Chain(t); @ x := x * 100 + t end; "
     "begin for k := 1 to 3 do begin @ P(k); @ Chain(x) end end.",
     2147483647, 13},
    {"x: Longint; procedure Sum(var a: Longint; n: Longint); begin if n > 0 then begin @ a := a + n; @ Sum(a, n - 1) end end; "
     "procedure P(n: Longint); var t: Longint; begin @ Sum(t, n); @ x := x + t end; "
     "begin for k := 1 to 3 do @ P(k * 10) end.",
     2147483647, 25},
    {"x: Longint; procedure P(var a: Longint); begin @ a := a + 1 end; "
     "procedure P3(n: Longint); begin @ P(n); @ P(x) end; "
     "begin for k := 1 to 3 do @ P3(k); @ P(k) end.",
     2147483647, 6},
    {"x: Longint; function G: Longint; begin @ G := 3; @ Result := G + 1 end; "
     "procedure P; begin @ x := x + G; @ G end; "
     "begin for k := 1 to 3 do begin @ P; @ P() end end.",
     2147483647, 9},
    // One-line function bodies run as a compiled statement list straight from the call.
    {"s: Longint; function F(x: Longint): Longint; begin @ Result := x + 1 end; "
     "begin for k := 1 to 5 do @ s := F(s); @ F(s) end.",
     2147483647, 4},
    {"s: Longint; function F(x: Longint): Longint; begin @ F := x + 1; @ Result := Result * 2 end; "
     "begin for k := 1 to 4 do @ s := F(s) + F(k) end.",
     2147483647, 6},
    {"s: Longint; function F(n: Longint): Longint; begin @ Result := n; if n > 2 then exit; @ Result := n * 10 end; "
     "begin for k := 1 to 4 do @ s := s * 100 + F(k) end.",
     2147483647, 5},
    {"s: Longint; function F(n: Longint): Longint; begin @ Result := 100 div n end; "
     "begin for k := 2 downto 0 do @ s := s + F(k) end.",
     2147483647, 3},
    {"s: Longint; b: Byte; function F(c: Byte): Byte; begin @ Result := c + 200 end; "
     "begin for k := 1 to 3 do @ b := F(b + k); @ s := F(250) end.",
     2147483647, 4},
    {"s: Longint; function F(n: Longint): Longint; begin if n > 0 then @ Result := F(n - 1) + 1 else @ Result := 0 end; "
     "begin for k := 1 to 2 do @ s := F(1000 * k) end.",
     1000, 30},
    {"s: Longint; function F(n: Longint): Longint; begin begin @ Result := n + 1 end; @ Result := Result * 3 end; "
     "function G(n: Longint): Longint; begin end; "
     "begin for k := 1 to 3 do @ s := s + F(k) + G(k) end.",
     2147483647, 5},
    {"s: Longint; function F(const x: Longint; y: Longint): Longint; begin @ Result := x * y; @ y := 0 end; "
     "begin for k := 1 to 3 do @ s := s + F(k, s) end.",
     2147483647, 5},
};
INSTANTIATE_TEST_SUITE_P(Scripts, CompiledCallEverywhere, ::testing::ValuesIn(kScriptCases));

}  // namespace
