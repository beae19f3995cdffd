// Functions and procedures of LONGINT parameters that read and write the program's LONGINT
// variables and elements of its arrays of LONGINT (a stack's Push and Pop, a ring buffer's Enq,
// Deq and Visit, a Fibonacci memo), run on the variables' storage: called from expressions, as
// statements, from loops and from each other. What such a run must leave as the token walk
// leaves it: an index out of range at the first and at a later write, a division by zero after
// writes (each run again on the general path from the values the program had), a recursion at
// every nesting limit, exit, a routine writing a variable its caller's expression already read,
// the hook's own procedure changing the variables, resizing or emptying the array, an array of
// another element type, a local hiding a global, a var parameter bound to a global, a global
// read-only while a for loop runs over it. Each program runs compiled and as the token walk,
// unhooked, hooked with stops and with the engine let to skip statements.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class GlobalLongintRoutines : public ::testing::TestWithParam<Case> {};

TEST_P(GlobalLongintRoutines, GiveTheTokenWalksResult) {
  const Case cases[] = {GetParam()};
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(cases);
}

#define STACK                                                                  \
  "var st: array of Longint; sp, i, k, r, x, g: Longint; line: string;\n"      \
  "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n"         \
  "function Pop: Longint; begin sp := sp - 1; Result := st[sp] end;\n"
#define DUMP(n) "line := ''; for i := 0 to " #n " do line := line + IntToStr(st[i]) + ' '; Writeln(line);\n"

const Case kCases[] = {
    // The stack of postfix sums: Pop's values as Push's argument, Pop in expressions, Push as
    // statements of a loop's body.
    {STACK "begin SetArrayLength(st, 8); r := 0;\n"
           "for i := 1 to 40 do begin sp := 0; Push(i); Push(7); Push(Pop + Pop); Push(3); Push(Pop * Pop);\n"
           "Push(i mod 5 + 1); k := Pop; Push(Pop div k); r := (r + Pop) mod 1000003 end;\n"
           "Writeln(IntToStr(r)); " DUMP(7) "end.",
     0},
    // A ring buffer's breadth-first walk: procedures as statements inside if statements of a
    // while loop's body, one calling another inside nested ifs, `cur := Deq`; the globals are
    // declared after the routines.
    {"procedure Enq(v: Longint); begin q[tail] := v; tail := (tail + 1) mod 16 end;\n"
     "function Deq: Longint; begin Result := q[head]; head := (head + 1) mod 16 end;\n"
     "procedure Visit(nb, d: Longint); begin if dist[nb] < 0 then if nb mod 7 <> 3 then begin dist[nb] := d; Enq(nb) end end;\n"
     "var q, dist: array of Longint; head, tail, w, h, cur, x, y, k, tot, rep: Longint;\n"
     "begin w := 5; h := 4; SetArrayLength(q, 16); SetArrayLength(dist, w * h); tot := 0;\n"
     "for rep := 1 to 3 do begin for k := 0 to w * h - 1 do dist[k] := -1;\n"
     "head := 0; tail := 0; dist[rep] := 0; Enq(rep);\n"
     "while head <> tail do begin cur := Deq; x := cur mod w; y := cur div w;\n"
     "if x > 0 then Visit(cur - 1, dist[cur] + 1); if x < w - 1 then Visit(cur + 1, dist[cur] + 1);\n"
     "if y > 0 then Visit(cur - w, dist[cur] + 1); if y < h - 1 then Visit(cur + w, dist[cur] + 1) end;\n"
     "for k := 0 to w * h - 1 do tot := tot + dist[k] end; Writeln(IntToStr(tot) + ' ' + IntToStr(head)) end.",
     0},
    // The memo: an else-if chain reading it, the recursion writing it after its two calls.
    {"var memo: array of Longint; i, k, s: Longint;\n"
     "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
     "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
     "begin SetArrayLength(memo, 40); s := 0; for k := 1 to 12 do begin for i := 0 to 39 do memo[i] := -1;\n"
     "s := (s + Fib(25 + k mod 10)) mod 1000000 end; Writeln(IntToStr(s) + ' ' + IntToStr(memo[30])) end.",
     0},
    // An index out of range at the routine's first write, uncaught, and caught with the stack
    // shown afterwards.
    {STACK "begin SetArrayLength(st, 3); sp := 0; for i := 1 to 5 do Push(i * 10); Writeln(IntToStr(sp)) end.",
     script::EOutOfRange},
    {STACK "begin SetArrayLength(st, 3); sp := 0; for k := 1 to 5 do try Push(k * 10) except g := g + 1 end;\n"
           "x := Pop; " DUMP(2) "end.",
     0},
    // Out of range at a later write: the writes before it undone and made again by the general
    // path, which stops at the second.
    {STACK "procedure Two(a: Longint); begin g := g + 1; st[a] := a; g := g + 10; st[a + 4] := -a; g := g + 100 end;\n"
           "begin SetArrayLength(st, 7); for k := 0 to 5 do try Two(k) except x := x + 1 end; " DUMP(6) "end.",
     0},
    {STACK "procedure Two(a: Longint); begin g := g + 1; st[a] := a; g := g + 10; st[a + 4] := -a; g := g + 100 end;\n"
           "begin SetArrayLength(st, 7); for k := 0 to 5 do Two(k) end.",
     script::EOutOfRange},
    // A negative index read and a read past the end inside a function's expression (the token
    // walk ends such a failed call in an expression with its own error), and in a procedure.
    {STACK "function At(a: Longint): Longint; begin g := g + 1; Result := st[a] + st[a - 1] end;\n"
           "begin SetArrayLength(st, 4); for k := 5 downto 0 do try x := x + At(k - 1) except r := r + 1 end;\n"
           "Writeln(IntToStr(x) + ' ' + IntToStr(g)) end.",
     script::EErrorInExpression},
    {STACK "procedure At(a: Longint); begin g := g + 1; x := x + st[a] * 10 + st[a - 1] end;\n"
           "begin SetArrayLength(st, 4); for k := 0 to 3 do st[k] := k + 1; for k := 5 downto 0 do try At(k - 1) except r := r + 1 end;\n"
           "Writeln(IntToStr(x) + ' ' + IntToStr(g) + ' ' + IntToStr(r)) end.",
     0},
    // A division by zero after writes of variables and elements, caught and uncaught.
    {STACK "procedure D(dv: Longint); begin g := g + 1; st[0] := st[0] + 5; sp := sp + 100 div dv; st[1] := sp end;\n"
           "begin SetArrayLength(st, 2); for k := -2 to 2 do try D(k) except r := r + 1 end; " DUMP(1) "end.",
     0},
    {STACK "function D(dv: Longint): Longint; begin g := g + 1; st[0] := g; Result := st[0] mod dv end;\n"
           "begin SetArrayLength(st, 2); x := 0; for k := 3 downto 0 do x := x + D(k) end.",
     script::EDivideByZero},
    // Exit from a function's loop and from a procedure's middle, after writes.
    {STACK "function Find(v: Longint): Longint; var j: Longint; begin Result := -1;\n"
           "for j := 0 to 5 do if st[j] = v then begin Result := j; g := g + 1; exit end; r := r + 1 end;\n"
           "procedure Half(v: Longint); begin x := v; if v > 3 then exit; x := x * 2; st[v] := x end;\n"
           "begin SetArrayLength(st, 6); for k := 0 to 5 do st[k] := k * k; for k := 0 to 30 do i := i + Find(k);\n"
           "for k := 0 to 5 do begin Half(k); i := i + x end; Writeln(IntToStr(i)); " DUMP(5) "end.",
     0},
    // The caller's expression reads a variable a routine in it writes: left to right, as the
    // token walk reads them; inside a routine too; and an element target whose index a call in
    // the value moves.
    {STACK "function Both: Longint; begin Result := sp * 100 + Pop end;\n"
           "function Later: Longint; begin Result := Pop * 100 + sp end;\n"
           "begin SetArrayLength(st, 10); for k := 1 to 9 do Push(k);\n"
           "x := sp + Pop; r := Pop + sp; g := Pop - Pop * sp; i := Both + Later; Push(Pop + Pop);\n"
           "st[sp] := Pop; Push(sp - Pop); k := sp; Writeln(IntToStr(x) + ' ' + IntToStr(r) + ' ' + IntToStr(g) + ' ' + IntToStr(i));\n"
           DUMP(9) "end.",
     0},
    // A routine writing a variable inside its own statement's value, and a routine whose
    // argument reads what another argument's call wrote.
    {STACK "function Bump: Longint; begin g := g + 7; Result := g end;\n"
           "function Add2(a, b: Longint): Longint; begin g := g + a; Result := g * 10 + b end;\n"
           "procedure Keep; begin x := g + Bump; g := Bump + g * 2 end;\n"
           "begin for k := 1 to 6 do begin Keep; r := r + Add2(Bump, g) + Add2(g, Bump) end;\n"
           "Writeln(IntToStr(r) + ' ' + IntToStr(g) + ' ' + IntToStr(x)) end.",
     0},
    // A BOOLEAN function of the globals as a loop's condition; a procedure without parameters.
    {STACK "function Empty: Boolean; begin Result := sp = 0 end;\n"
           "procedure Clear; begin sp := 0; g := g + 1 end;\n"
           "procedure Fill(n: Longint); var j: Longint; begin Clear; for j := 1 to n do Push(j * j) end;\n"
           "begin SetArrayLength(st, 20); for k := 1 to 12 do begin Fill(k); while not Empty do r := r + Pop end;\n"
           "Writeln(IntToStr(r) + ' ' + IntToStr(g)) end.",
     0},
    // An array of another element type, a global of another type: the routine is the general
    // path's.
    {"var st: array of Real; sp, k: Longint; b: Byte;\n"
     "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n"
     "procedure Up(v: Longint); begin b := b + v end;\n"
     "begin SetArrayLength(st, 10); for k := 1 to 9 do begin Push(k); Up(k * 30) end;\n"
     "Writeln(FloatToStr(st[8]) + ' ' + IntToStr(b)) end.",
     0},
    {"var st: array of Byte; sp, k: Longint;\n"
     "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n"
     "begin SetArrayLength(st, 10); for k := 1 to 9 do Push(k * 40); Writeln(IntToStr(st[8])) end.",
     0},
    // Locals of a global's name hide it (a parameter may not take one).
    {STACK "procedure Push2(v: Longint); var sp: Longint; begin sp := 2; st[sp] := v; sp := sp + 1 end;\n"
           "function Pop2(q: Longint): Longint; var sp: Longint; begin sp := q - 1; Result := st[sp] + sp; g := g + sp end;\n"
           "begin SetArrayLength(st, 5); sp := 4; for k := 1 to 6 do begin Push2(k); x := x + Pop2(3) end;\n"
           "Writeln(IntToStr(x) + ' ' + IntToStr(sp)); " DUMP(4) "end.",
     0},
    // A var parameter bound to a global and to an element, the routine writing the global too.
    {STACK "procedure Inc2(var v: Longint); begin v := v + 1; sp := sp + 10; st[0] := st[0] + v end;\n"
           "function Get(var v: Longint): Longint; begin sp := sp + 1; Result := v end;\n"
           "begin SetArrayLength(st, 3); for k := 1 to 5 do begin Inc2(sp); Inc2(st[1]); x := x + Get(sp) end;\n"
           "Writeln(IntToStr(x) + ' ' + IntToStr(sp)); " DUMP(2) "end.",
     0},
    // A for loop over a global a routine in its body writes: read-only there.
    {STACK "begin SetArrayLength(st, 10); for sp := 1 to 3 do Push(sp); Writeln(IntToStr(sp)) end.",
     script::EVariableExpected},
    {STACK "begin SetArrayLength(st, 10); for sp := 1 to 3 do try Push(sp) except g := g + 1 end;\n"
           "for sp := 0 to 2 do x := x + Pop; Writeln(IntToStr(g) + ' ' + IntToStr(x)) end.",
     script::EVariableExpected},
    // A routine reading a constant and TRUE, writing a global it names in capitals.
    {"const N = 5; var g, k: Longint; ok: Boolean;\n"
     "function Step(a: Longint): Longint; begin G := g + N * a; Result := g; if TRUE then Result := Result + 1 end;\n"
     "begin for k := 1 to 10 do ok := Step(k) > 20; Writeln(IntToStr(g)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Table, GlobalLongintRoutines, ::testing::ValuesIn(kCases));

// A recursion writing the globals at every level, and the memo's, at every nesting limit where
// the limit meets it at different calls.
TEST(GlobalLongintRoutinesAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var st: array of Longint; sp, r, k: Longint;\n"
       "function Down(n: Longint): Longint; begin sp := sp + 1; st[n mod 10] := sp;\n"
       "if n = 0 then Result := 0 else Result := Down(n - 1) + 1 end;\n"
       "begin SetArrayLength(st, 10); for k := 1 to 3 do try r := r + Down(8 * k) except r := r - 1 end;\n"
       "Writeln(IntToStr(r) + ' ' + IntToStr(sp) + ' ' + IntToStr(st[3])) end.",
       "var st: array of Longint; sp, r: Longint;\n"
       "procedure Deep(n: Longint); begin st[sp] := n; sp := sp + 1; if n > 0 then begin Deep(n - 1) end; sp := sp - 1 end;\n"
       "begin SetArrayLength(st, 40); Deep(30); r := st[5] + sp end.",
       "var memo: array of Longint; i, s: Longint;\n"
       "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
       "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
       "begin SetArrayLength(memo, 40); for i := 0 to 39 do memo[i] := -1; s := Fib(30); s := s + memo[20] end."},
      2, 70);
}

// The hook's own procedure changes the variables, resizes the array or empties it while the
// routines run.
TEST(GlobalLongintRoutinesUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      STACK "var e: Longint; procedure OnHook; begin e := e + 1; if e mod 17 = 0 then sp := 0 end;\n"
            "begin SetArrayLength(st, 50); for k := 1 to 60 do begin Push(k); Push(Pop + Pop); r := r + sp end;\n"
            "Writeln(IntToStr(r) + ' ' + IntToStr(e)) end.",
      STACK "var e: Longint; procedure OnHook; begin e := e + 1; if e mod 23 = 0 then SetArrayLength(st, e mod 7 + 2) end;\n"
            "begin SetArrayLength(st, 9); for k := 1 to 80 do try sp := k mod 3; Push(k); Push(Pop * 2); r := r + Pop except r := r - 1 end;\n"
            "Writeln(IntToStr(r) + ' ' + IntToStr(e)) end.",
      STACK "var e: Longint; procedure OnHook; begin e := e + 1; if e = 40 then SetArrayLength(st, 0) end;\n"
            "begin SetArrayLength(st, 9); for k := 1 to 60 do begin sp := 1; Push(k); r := r + Pop end end.",
      "var memo: array of Longint; i, s, e: Longint;\n"
      "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
      "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
      "procedure OnHook; begin e := e + 1; if e mod 50 = 0 then memo[e mod 20 + 2] := 7 end;\n"
      "begin SetArrayLength(memo, 40); for i := 0 to 39 do memo[i] := -1; for i := 1 to 6 do s := s + Fib(20 + i);\n"
      "Writeln(IntToStr(s) + ' ' + IntToStr(e)) end.",
  });
}

// A run that meets a turn of the hook the quiet countdown does not answer gives the call back
// to the general path, whose calls inside it run natively again once the hook has been asked
// there (and, before that, all but those open at that turn): the hook asked at every quiet
// countdown from one statement to more than a call's, stopped at its 5th and 40th calls, its
// own procedure folding the globals it sees into h (and changing them in the last programs),
// and without the procedure. Where the turn falls deep in a recursion, in a loop's pass inside
// a routine, in a block, among calls of one statement and between a call's arguments.
TEST(GlobalLongintRoutinesAtHookTurns, GiveTheTokenWalksResult) {
  const char* const texts[] = {
      "var memo: array of Longint; i, k, s, e, h: Longint;\n"
      "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
      "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
      "procedure OnHook; var j: Longint; begin e := e + 1; for j := 0 to 39 do h := (h * 31 + memo[j] + 7) mod 1000003 end;\n"
      "begin SetArrayLength(memo, 40); for k := 1 to 6 do begin for i := 0 to 39 do memo[i] := -1;\n"
      "s := (s + Fib(20 + k mod 5 * 3)) mod 1000000 end; Writeln(IntToStr(s) + ' ' + IntToStr(e) + ' ' + IntToStr(h)) end.",
      STACK "var e, h: Longint;\n"
            "procedure OnHook; begin e := e + 1; h := (h * 31 + sp * 1000 + st[0] + st[1] * 3 + st[2] * 7 + r) mod 1000003 end;\n"
            "begin SetArrayLength(st, 8); for i := 1 to 50 do begin sp := 0; Push(i); Push(7); Push(Pop + Pop); Push(3);\n"
            "Push(Pop * Pop); k := Pop; r := (r + k) mod 1000003 end; Writeln(IntToStr(r) + ' ' + IntToStr(e) + ' ' + IntToStr(h)) end.",
      "var st: array of Longint; sp, g, r, k, e, h: Longint;\n"
      "procedure Note(v: Longint); begin st[sp mod 16] := v; sp := sp + 1 end;\n"
      "function Walk(n: Longint): Longint; var j: Longint; begin Note(n); Result := 0;\n"
      "if n > 0 then begin for j := 1 to 2 do begin Result := Result + Walk(n - j); g := g + 1 end;\n"
      "if n mod 3 = 0 then begin begin Note(-n) end end end else Result := 1 end;\n"
      "function Two(a, b: Longint): Longint; begin g := g + a; Result := a * 3 + b end;\n"
      "procedure OnHook; begin e := e + 1; h := (h * 17 + sp + g * 3 + st[sp mod 16]) mod 1000003 end;\n"
      "begin SetArrayLength(st, 16); for k := 1 to 3 do r := r + Walk(5 + k) + Two(Walk(k), Walk(k + 1)) * 2;\n"
      "Writeln(IntToStr(r) + ' ' + IntToStr(sp) + ' ' + IntToStr(e) + ' ' + IntToStr(h)) end.",
      "var memo: array of Longint; i, s, e, h: Longint;\n"
      "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
      "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
      "procedure OnHook; begin e := e + 1; h := (h * 7 + memo[e mod 30 + 2]) mod 1000003; if e mod 9 = 0 then memo[e mod 20 + 2] := e end;\n"
      "begin SetArrayLength(memo, 40); for i := 1 to 8 do begin memo[i * 3] := -1; s := s + Fib(22 + i) end;\n"
      "Writeln(IntToStr(s) + ' ' + IntToStr(e) + ' ' + IntToStr(h)) end.",
      STACK "var e, h: Longint; procedure OnHook; begin e := e + 1; h := (h * 3 + sp) mod 1000003; if e mod 11 = 0 then sp := 1 end;\n"
            "begin SetArrayLength(st, 12); for k := 1 to 40 do try sp := 0; Push(k); Push(k + 1); Push(Pop - Pop); r := r + Pop\n"
            "except r := r - 100 end; Writeln(IntToStr(r) + ' ' + IntToStr(e) + ' ' + IntToStr(h)) end.",
  };
  for (const char* text : texts)
    for (const uint32_t quiet : {1u, 2u, 3u, 4u, 6u, 9u, 14u, 23u, 37u, 60u, 97u, 158u, 257u, 1000u})
      for (const int32_t stopAt : {1000000, 5, 40})
        for (const bool event : {true, false}) {
          scripttest::RunSetup s{.maxDepth = 1000, .stopAt = stopAt, .quiet = quiet, .event = event ? "ONHOOK" : ""};
          const scripttest::Outcome a = scripttest::RunRecorded(text, s);
          s.compiled = false;
          s.tokensOnly = true;
          const scripttest::Outcome b = scripttest::RunRecorded(text, s);
          scripttest::ExpectSameOutcome(a, b, std::string(text) + " quiet " + std::to_string(quiet) + " stop at " +
                                                  std::to_string(stopAt) + (event ? " with OnHook" : ""));
        }
}

// The same turns met near the nesting limit, where a run gives up for the limit or for the
// hook's turn, whichever comes first.
TEST(GlobalLongintRoutinesAtHookTurnsAndLimits, GiveTheTokenWalksResult) {
  for (const char* text :
       {"var memo: array of Longint; i, s: Longint;\n"
        "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
        "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
        "begin SetArrayLength(memo, 40); for i := 1 to 3 do begin memo[i * 5] := -1; try s := s + Fib(9 * i) except s := s - 1 end end;\n"
        "Writeln(IntToStr(s)) end.",
        "var st: array of Longint; sp, r, k: Longint;\n"
        "function Down(n: Longint): Longint; begin sp := sp + 1; st[n mod 10] := sp;\n"
        "if n = 0 then Result := 0 else Result := Down(n - 1) + 1 end;\n"
        "begin SetArrayLength(st, 10); for k := 1 to 3 do try r := r + Down(8 * k) except r := r - 1 end;\n"
        "Writeln(IntToStr(r) + ' ' + IntToStr(sp) + ' ' + IntToStr(st[3])) end."})
    scripttest::ExpectTheTokenWalksResultAtLimits(text, {4, 9, 16, 23, 31, 40, 55, 70},
                                                  {.quiets = {2u, 5u, 17u, 61u}, .stops = {0, 9}});
}

// Assignments of the program's LONGINT variables in its own block whose values call such
// routines, run as one statement on the variables' storage: calls alone, inside operations and
// as each other's arguments, the variable assigned read in its own value; a routine writing the
// variable assigned (left to the general path); the variable a for loop runs over; a BOOLEAN
// or element target; an index out of range (an empty stack's Pop) and a division by zero in the
// value after the calls wrote (each run again on the general path from the values the program
// had, which ends the statement with its error, a try statement around it or not); a function
// of its parameters only; the statement inside a with statement and a
// routine's body.
const Case kAssignedFromCalls[] = {
    {STACK "function Add(a, b: Longint): Longint; begin g := g + 1; Result := a * 10 + b end;\n"
           "begin SetArrayLength(st, 12); for k := 1 to 30 do begin sp := 0; Push(k); Push(k * 3); Push(k mod 4);\n"
           "x := Add(Pop, Pop) + Pop; Push(x); Push(7); x := x + Add(Pop - 1, Add(Pop, 2));\n"
           "r := (r * 3 + x) mod 100003 end;\n"
           "Writeln(IntToStr(r) + ' ' + IntToStr(g) + ' ' + IntToStr(x)) end.",
     0},
    {STACK "function Bump: Longint; begin g := g + 7; Result := g end;\n"
           "begin for k := 1 to 9 do begin g := g + Bump; x := Bump * 2 - g; g := (Bump + g) mod 1000 end;\n"
           "Writeln(IntToStr(g) + ' ' + IntToStr(x)) end.",
     0},
    {STACK "begin SetArrayLength(st, 4); sp := 0; Push(1); Push(2); for k := 1 to 3 do k := Pop end.",
     script::EVariableExpected},
    {STACK "begin SetArrayLength(st, 4); sp := 0; Push(5); Push(6); r := Pop + Pop; x := Pop;\n"
           "Writeln(IntToStr(x)) end.",
     script::EOutOfRange},
    {STACK "begin SetArrayLength(st, 4);\n"
           "for k := 1 to 6 do try sp := k mod 3; Push(k); x := x + Pop * 10 + Pop except r := r + 1 end;\n"
           "Writeln(IntToStr(x) + ' ' + IntToStr(r) + ' ' + IntToStr(sp)) end.",
     script::EErrorInExpression},
    {STACK "begin SetArrayLength(st, 6); sp := 0; for k := 0 to 5 do Push(k * 2);\n"
           "for k := 1 to 4 do try x := x + Pop div (Pop - 4) except r := r + 1 end;\n"
           "Writeln(IntToStr(x) + ' ' + IntToStr(r) + ' ' + IntToStr(sp)) end.",
     script::EErrorInExpression},
    {STACK "begin SetArrayLength(st, 6); sp := 0; Push(3); Push(4); x := Pop mod (sp - 1) end.", script::EDivideByZero},
    {STACK "function Sq(a: Longint): Longint; begin Result := a * a end;\n"
           "function Empty: Boolean; begin Result := sp = 0 end; var b: Boolean;\n"
           "begin SetArrayLength(st, 6);\n"
           "for k := 1 to 5 do begin sp := 0; Push(k); x := x + Sq(k) + Sq(Pop); b := Empty;\n"
           "Push(k); st[0] := Pop + 1 end; Writeln(IntToStr(x) + ' ' + IntToStr(st[0])) end.",
     0},
    {"type TR = record a: Longint; end;\n" STACK "var rec: TR;\n"
     "procedure Inner; begin x := x + Pop end;\n"
     "begin SetArrayLength(st, 6); for k := 1 to 4 do begin sp := 0; Push(k); Push(k + 1);\n"
     "with rec do x := Pop * 3; Inner; rec.a := rec.a + x end; Writeln(IntToStr(x) + ' ' + IntToStr(rec.a)) end.",
     0},
};

TEST(GlobalLongintAssignedFromCalls, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kAssignedFromCalls);
}

// Such assignments at every nesting limit: the value's call recursing, each level writing.
TEST(GlobalLongintAssignedFromCallsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {STACK "function Down(n: Longint): Longint; begin Push(n);\n"
             "if n = 0 then Result := Pop else Result := Down(n - 1) + Pop end;\n"
             "begin SetArrayLength(st, 40);\n"
             "for k := 1 to 3 do try sp := 0; r := r + Down(6 * k) * 2 except r := r - 1 end;\n"
             "x := Down(4) + Down(3); Writeln(IntToStr(r) + ' ' + IntToStr(sp) + ' ' + IntToStr(x)) end."},
      2, 40);
}

// The hook's procedure changes the variables the assignments read, the variable they write and
// the array's length while they run.
TEST(GlobalLongintAssignedFromCallsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      STACK "var e: Longint;\n"
            "procedure OnHook; begin e := e + 1; if e mod 11 = 0 then x := -x; if e mod 13 = 0 then sp := 1 end;\n"
            "begin SetArrayLength(st, 30); for k := 1 to 50 do begin sp := 2; Push(k); Push(3);\n"
            "x := (x + Pop * Pop) mod 1000; r := r + Pop + x end;\n"
            "Writeln(IntToStr(r) + ' ' + IntToStr(x) + ' ' + IntToStr(e)) end.",
      STACK "var e: Longint;\n"
            "procedure OnHook; begin e := e + 1; if e mod 19 = 0 then SetArrayLength(st, e mod 5 + 1) end;\n"
            "begin SetArrayLength(st, 8);\n"
            "for k := 1 to 70 do try sp := k mod 4; Push(k); x := x + Pop + Pop except r := r + 1 end;\n"
            "Writeln(IntToStr(x) + ' ' + IntToStr(r) + ' ' + IntToStr(e)) end.",
  });
}

}  // namespace
