// A text grown by what a call makes of the text itself (`s := s + F(s)`, `s := s + Copy(s,
// Length(s), 1) + ','`): the token walk reads the text as the left operand before the call
// runs, so whatever the call, the hook or its events write into the variable meanwhile is lost
// from the sum. The compiled statement grows the text where it lies only where nothing but the
// hook's events can write it; each program runs compiled and as the token walk, unhooked,
// hooked with stops and skipped statements, at nesting and string limits, with the hook's event
// writing the text, and the variables, lines, errors and hook calls must agree. The same for a
// record's field, an object's field and an element grown by more parts than one
// (`p.name := p.name + x + ','`), whose text moves into the sum once the parts are read.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

#define LAST "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
#define LASTC "function LastC(x: string): Char; begin Result := StrGet(x, Length(x)) end;\n"

const Case kSelfArgumentAppends[] = {
    // A function of a CHAR result, in a branch of a loop's if statement; a function of a text
    // inside a library call; both in the main program.
    {"var i: Longint; s: string;\n" LASTC LAST
     "begin s := 'ab'; for i := 1 to 60 do if i mod 3 = 0 then s := s + LastC(s) else s := s + UpperCase(Last(s + 'q'));\n"
     "Writeln(s) end.",
     0},
    // More parts after the call, the text read by a library call and by a length among them.
    {"var i: Longint; s: string;\n" LAST
     "begin s := 'x'; for i := 1 to 40 do if i > 0 then s := s + Last(s) + ',' + IntToStr(Length(s) mod 10) + Copy(s, 1, 1);\n"
     "Writeln(s) end.",
     0},
    // The function writes the global it is given: the token walk's sum holds the text as it
    // was before the call, and the function's own writing is lost.
    {"var i: Longint; s: string;\n"
     "function Bump(x: string): string; begin s := s + '!'; Result := Copy(x, Length(x), 1) end;\n"
     "begin s := 'ab'; for i := 1 to 20 do if i mod 2 = 0 then s := s + Bump(s) else s := s + LowerCase(Bump(s)) + '.';\n"
     "Writeln(s) end.",
     0},
    // It writes it through a routine it calls, two calls down.
    {"var i: Longint; s: string;\n"
     "procedure Spoil; begin s := 'spoilt' end;\n"
     "function Mid(x: string): string; begin Spoil; Result := Copy(x, 1, 2) end;\n"
     "function Top(x: string): string; begin Result := Mid(x) + '-' end;\n"
     "begin s := 'ab'; for i := 1 to 12 do if i > 0 then s := s + Top(s); Writeln(s) end.",
     0},
    // It writes it through a var parameter; a var argument of another variable beside it.
    {"var i, n: Longint; s: string;\n"
     "function Eat(var x: string): string; begin x := Copy(x, 2, 100) + '#'; Result := 'e' end;\n"
     "function Count(x: string; var k: Longint): string; begin k := k + Length(x); Result := IntToStr(k mod 10) end;\n"
     "begin s := 'abc'; for i := 1 to 15 do if i > 0 then begin s := s + Eat(s); s := s + Count(s, n) end;\n"
     "Writeln(s + ' ' + IntToStr(n)) end.",
     0},
    // A routine's own text, a function of the same name's global writing that global (not the
    // routine's variable); RESULT grown by a recursion of the function itself.
    {"var s: string;\n"
     "function Mark(x: string): string; begin s := s + '*'; Result := Copy(x, Length(x), 1) end;\n"
     "function Grown(n: Longint): string; var k: Longint;\n"
     "begin Result := 'r'; for k := 1 to n do if k > 0 then Result := Result + Mark(Result) + Grown(n - 2) end;\n"
     "procedure Run; var s: string; i: Longint;\n"
     "begin s := 'loc'; for i := 1 to 10 do if i > 0 then s := s + Mark(s); Writeln(s) end;\n"
     "begin Run; Writeln(s); Writeln(Grown(4)) end.",
     0},
    // A var parameter's text: referring to a global a function leaves alone, to one it writes,
    // and to a caller's own variable.
    {"var g, h: string;\n" LAST
     "function Spoil(x: string): string; begin h := 'zz'; Result := x + '.' end;\n"
     "procedure Grow(var t: string; n: Longint); var i: Longint;\n"
     "begin for i := 1 to n do if i > 0 then t := t + Last(t) + Spoil(Copy(t, 1, 1)) end;\n"
     "procedure Outer; var own: string; begin own := 'o'; Grow(own, 5); Writeln(own) end;\n"
     "begin g := 'g'; h := 'h'; Grow(g, 6); Grow(h, 6); Writeln(h); Outer; Writeln(g); Writeln(h) end.",
     0},
    // A const parameter given the text, and the same text passed twice.
    {"var i: Longint; s: string;\n"
     "function Both(const a: string; b: string): string; begin Result := Copy(a, 1, 1) + Copy(b, Length(b), 1) end;\n"
     "begin s := 'pq'; for i := 1 to 30 do if i > 0 then s := s + Both(s, s); Writeln(s) end.",
     0},
    // The function fails once the text is long: the text as it was before that statement, and
    // the error caught by a try statement in the loop.
    {"var i: Longint; s: string;\n"
     "function Risky(x: string): string; begin if Length(x) > 12 then Result := IntToStr(StrToInt(x)) else Result := 'k' end;\n"
     "begin s := '1'; for i := 1 to 20 do if i > 0 then try s := s + Risky(s); except s := s + '?'; end; Writeln(s) end.",
     0},
    {"var i: Longint; s: string;\n"
     "function Risky(x: string): string; begin if Length(x) > 12 then Result := IntToStr(StrToInt(x)) else Result := 'k' end;\n"
     "begin s := '1'; for i := 1 to 20 do if i > 0 then s := s + Risky(s) + '.' end.",
     script::ECustomError},
    // A method of an object given the text, and a function whose own variable has the global's
    // name.
    {"type TBox = class tail: string; function Last(x: string): string; end;\n"
     "function TBox.Last(x: string): string; begin tail := tail + 't'; Result := Copy(x, Length(x), 1) end;\n"
     "var i: Longint; s: string; b: TBox;\n"
     "function Own(x: string): string; var s: string; begin s := x + '+'; Result := Copy(s, Length(s) - 1, 2) end;\n"
     "begin b := TBox.Create; s := 'm'; for i := 1 to 12 do if i > 0 then s := s + b.Last(s) + Own(s);\n"
     "Writeln(s + ' ' + b.tail); b.Free end.",
     0},
};

TEST(SelfArgumentAppends, TextsGrownByCallsOfThemselvesAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kSelfArgumentAppends);
}

TEST(SelfArgumentAppends, TextsGrownByCallsOfThemselvesAgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i: Longint; s: string;\n" LASTC LAST
       "begin s := 'ab'; for i := 1 to 12 do if i mod 2 = 0 then s := s + LastC(s) else s := s + Last(Last(s)) + ',' end.",
       "var g: string;\n" LAST
       "procedure Grow(var t: string); var i: Longint; begin for i := 1 to 6 do if i > 0 then t := t + Last(t) + Last(t) end;\n"
       "procedure Run; var own: string; k: Longint; begin own := 'o'; for k := 1 to 4 do if k > 0 then own := own + Last(own); Grow(g) end;\n"
       "begin g := 'g'; Run; Grow(g) end."},
      2, 30);
}

TEST(SelfArgumentAppends, TextsGrownByCallsOfThemselvesStopAtTheStringLimit) {
  const char* const texts[] = {
      // One character at a time, by a CHAR and by a text.
      "var i: Longint; s: string;\n" LASTC
      "begin s := 'ab'; for i := 1 to 40 do if i > 0 then s := s + LastC(s) end.",
      "var i: Longint; s: string;\n" LAST
      "begin s := 'ab'; for i := 1 to 40 do if i > 0 then s := s + Last(s) end.",
      // Several parts at once, past the limit in the middle of them.
      "var i: Longint; s: string;\n" LAST
      "begin s := 'ab'; for i := 1 to 40 do if i > 0 then s := s + Last(s) + 'xyz' + Copy(s, 1, 2) end.",
      // A routine's own text and a var parameter's.
      "var g: string;\n" LAST
      "procedure Grow(var t: string); var i: Longint; own: string;\n"
      "begin own := ''; for i := 1 to 30 do if i > 0 then begin own := own + Last(t) + '-'; t := t + Last(own) + Last(t) end end;\n"
      "begin g := 'g'; Grow(g) end.",
      // The function's own text past the limit first.
      "var i: Longint; s: string;\n"
      "function Twice(x: string): string; begin Result := x + x end;\n"
      "begin s := 'a'; for i := 1 to 10 do if i > 0 then s := s + Copy(Twice(s), 1, 3) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 3, 8, 16, 17, 25, 31, 64});
}

TEST(SelfArgumentAppends, TextsWrittenByTheHookEventWhileTheCallRunsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {// The event writes the global being grown, and a global the function reads.
       "var i, n: Longint; s, t: string;\n"
       "procedure OnHook; begin n := n + 1; if n mod 3 = 0 then s := 'H' + IntToStr(n); t := IntToStr(n mod 7) end;\n"
       "function Mix(x: string): string; var k: Longint; begin Result := ''; for k := 1 to 2 do Result := Result + Copy(x, Length(x), 1) + t end;\n"
       "begin s := 'ab'; t := '0'; for i := 1 to 30 do if i > 0 then s := s + Mix(s) + ','; Writeln(s) end.",
       // The event writes the global a var parameter refers to.
       "var n: Longint; g: string;\n" LAST
       "procedure OnHook; begin n := n + 1; if n mod 4 = 0 then g := 'E' end;\n"
       "procedure Grow(var t: string); var i: Longint; begin for i := 1 to 25 do if i > 0 then t := t + Last(t) + '.' end;\n"
       "begin g := 'g'; Grow(g); Writeln(g) end."});
}

// Fields of records, objects' fields and elements grown by more parts than one.
const Case kGrownHolders[] = {
    // A record's field grown by a variable and a literal, by itself, by a number's text and a
    // length of its own; a record inside a record.
    {"type TIn = record tag: string end; TP = record name: string; n: Longint; inner: TIn end;\n"
     "var i: Longint; p: TP; x: string;\n"
     "begin x := 'ab'; for i := 1 to 30 do begin p.name := p.name + x + ','; p.inner.tag := p.inner.tag + IntToStr(i mod 10) + ';';\n"
     "if i mod 7 = 0 then p.name := p.name + Copy(p.name, 1, 2) + IntToStr(Length(p.name)) end;\n"
     "Writeln(p.name); Writeln(p.inner.tag) end.",
     0},
    // A part of a wrong kind: the sum fails and the field keeps its text.
    {"type TP = record name: string end; var i: Longint; p: TP;\n"
     "begin for i := 1 to 5 do begin p.name := p.name + 'a' + 'b'; if i = 4 then p.name := p.name + 'c' + i end end.",
     script::ETypeMismatch},
    // Elements, by an index of a variable and of a sum, the element read among the parts; an
    // index past the end.
    {"var i, k: Longint; a: array of string; x: string;\n"
     "begin SetArrayLength(a, 3); x := 'q'; for i := 1 to 40 do begin k := i mod 3; a[k] := a[k] + x + ',';\n"
     "a[(i + 1) mod 3] := a[(i + 1) mod 3] + Copy(a[k], Length(a[k]) - 3, 4) + '|' + IntToStr(i) end; Writeln(a[0] + '/' + a[1] + '/' + a[2]) end.",
     0},
    {"var i: Longint; a: array of string;\n"
     "begin SetArrayLength(a, 3); for i := 0 to 5 do a[i] := a[i] + 'x' + ',' end.",
     script::EOutOfRange},
    // An element whose index calls a function: its parts are read as the tokens read them.
    {"var i, n: Longint; a: array of string;\n"
     "function Pick: Longint; begin n := n + 1; Result := n mod 2 end;\n"
     "begin SetArrayLength(a, 2); for i := 1 to 6 do a[Pick] := a[Pick] + 'y' + ','; Writeln(a[0] + '/' + a[1]) end.",
     0},
    // An object's field grown by one part and by more; grown by a method's text; a nil
    // object.
    {"type TBox = class text: string; function Tag(k: Longint): string; end;\n"
     "function TBox.Tag(k: Longint): string; begin text := text + '!'; Result := IntToStr(k) end;\n"
     "var i: Longint; o: TBox; x: string;\n"
     "begin o := TBox.Create; x := 'ab'; for i := 1 to 30 do begin o.text := o.text + x; o.text := o.text + x + ',';\n"
     "if i mod 9 = 0 then o.text := o.text + o.Tag(i) + '.' end; Writeln(o.text); o.Free end.",
     0},
    {"type TBox = class text: string; end; var o: TBox; begin o.text := o.text + 'a' + 'b' end.",
     script::EClassNotCreated},
    // A descendant's property of the field's name: the field read as the tokens read it.
    {"type TBox = class text: string; end; TKid = class(TBox) function Get: string; property Shown: string read Get; end;\n"
     "function TKid.Get: string; begin Result := 'k' end;\n"
     "var i: Longint; o: TBox; begin o := TKid.Create; for i := 1 to 8 do o.text := o.text + 'z' + ','; Writeln(o.text) end.",
     0},
};

TEST(SelfArgumentAppends, FieldsAndElementsGrownByPartsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kGrownHolders);
}

TEST(SelfArgumentAppends, FieldsAndElementsGrownByPartsAgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TP = record name: string end; TBox = class text: string; end;\n"
       "var i: Longint; p: TP; o: TBox; a: array of string;\n"
       "begin SetArrayLength(a, 2); o := TBox.Create; for i := 1 to 6 do begin p.name := p.name + 'a' + ',';\n"
       "o.text := o.text + p.name + '.'; a[i mod 2] := a[i mod 2] + o.text + ';' end; o.Free end."},
      2, 20);
}

// Each program compiled and as the token walk under each string limit, with the exception
// functions: the same lines (the text as a caught failure left it), error and position.
void ExpectTheTokenWalksLinesAtStringLimits(std::initializer_list<const char*> texts, std::initializer_list<int32_t> limits) {
  for (const char* text : texts)
    for (const int32_t limit : limits) {
      std::vector<std::string> lines[2];
      uint16_t code[2];
      int32_t position[2];
      for (const bool compiled : {true, false}) {
        scripttest::Host host;
        script::TIfPasScript e(&host);
        scripttest::SetCompiled(e, compiled);
        e.OnUses = scripttest::SystemUnitWithExceptions;
        e.MaxStringLength = limit;
        scripttest::LoadAndRun(e, text);
        lines[compiled] = host.lines;
        code[compiled] = e.GetErrorCode();
        position[compiled] = e.GetErrorPos();
      }
      EXPECT_EQ(lines[1], lines[0]) << text << " limit " << limit;
      EXPECT_EQ(code[1], code[0]) << text << " limit " << limit;
      EXPECT_EQ(position[1], position[0]) << text << " limit " << limit;
    }
}

TEST(SelfArgumentAppends, FieldsAndElementsGrownByPartsStopAtTheStringLimit) {
  ExpectTheTokenWalksLinesAtStringLimits(
      {"type TP = record name: string end; var i: Longint; p: TP;\n"
       "begin try for i := 1 to 40 do p.name := p.name + 'ab' + ','; except Writeln('failed'); end; Writeln(p.name);\n"
       "p.name := p.name + 'c' + 'd' end.",
       "var i: Longint; a: array of string;\n"
       "begin SetArrayLength(a, 2); try for i := 1 to 40 do a[1] := a[1] + IntToStr(i) + ','; except Writeln('failed'); end;\n"
       "Writeln(a[1]) end.",
       "type TBox = class text: string; end; var i: Longint; o: TBox;\n"
       "begin o := TBox.Create; try for i := 1 to 40 do o.text := o.text + 'xy'; except Writeln('failed'); end;\n"
       "Writeln(o.text); o.Free end.",
       "type TBox = class text: string; end; var i: Longint; o: TBox;\n"
       "begin o := TBox.Create; try for i := 1 to 40 do o.text := o.text + 'x' + Copy(o.text, 1, 2); except Writeln('failed'); end;\n"
       "Writeln(o.text); o.Free end."},
      {1, 3, 8, 16, 17, 25, 31, 64});
}

TEST(SelfArgumentAppends, TextsGrownByCallsOfThemselvesKeepTheirTextAtTheStringLimit) {
  ExpectTheTokenWalksLinesAtStringLimits(
      {"var i: Longint; s: string;\n" LAST
       "begin s := 'ab'; try for i := 1 to 40 do if i > 0 then s := s + Last(s) + 'xyz'; except Writeln('failed'); end;\n"
       "Writeln(s) end.",
       "var g: string;\n" LASTC
       "procedure Grow(var t: string); var i: Longint; begin for i := 1 to 40 do if i > 0 then t := t + LastC(t) end;\n"
       "begin g := 'g'; try Grow(g); except Writeln('failed'); end; Writeln(g) end."},
      {1, 3, 8, 16, 17, 25, 31, 64});
}

}  // namespace
