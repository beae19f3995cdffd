// Loops of statements picked by the input (case statements, REAL, DOUBLE and EXTENDED
// arithmetic with Trunc and Round, string comparisons with Length, Copy and Pos, texts cut
// from numbers, grown by parts and given literals under conditions of such calls, if statements
// with continue and break in their branches, a routine with a while loop, recursion, elements
// of LONGINT, REAL and BOOLEAN arrays read and written, the array resized, BOOLEAN chains, try
// statements, characters given Chr's value and cases over them, if statements of try
// branches, Sqrt and Abs, fields of record variables and of an array's records read and
// written (STRING ones too), a record given another whole (the array's records exchanged by
// their names too) and passed as a var parameter to a routine's loop, routines calling routines, elements of an array of strings read, grown and
// given literals, conditions calling functions, functions left by exit, fields of a record
// inside a record, the records given others at either level, script functions' texts given to
// Length and Pos, strings given concatenations of literals, variables and library calls, such
// concatenations given to library calls and compared, for loops inside the loop and inside
// those, their bounds read from the outer loop's variables, elements at the loop variable plus
// or minus a literal, fields of the array's records read and written in place, by inner for
// loops too, strings grown by concatenations of themselves in while loops on Length, elements
// of the array of strings and STRING fields joined into texts, now and then under a small string
// limit, lines split at their commas in while loops by Pos, Copy and StrToInt or StrToFloat,
// Newton's square root in REAL while loops, var parameters given elements, records and fields,
// the array resized while they live, arrays resized by statements standing alone at every pass, loop passes exchanging elements through such calls, while
// and repeat loops whose conditions read elements, elements of the array of strings copied from
// others and from a variable and compared in sorting steps, functions of texts whose loops read
// their text parameters called with literals, variables, IntToStr and Copy) run
// with compiled statement lists and read from the tokens, without a hook and with one that asks to
// be skipped for a number of statements: every run must end the same way (error code,
// position, lines, the engine's state back at rest), and both hooked runs must ask the hook at
// the same positions with the same Depth.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

namespace {

struct Out {
  std::vector<std::string> lines;
  uint32_t quiet = 0;
  std::vector<int32_t> hooked;  // position and Depth of every call of the hook
};

uint16_t SystemUnit(void*, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  e->AddFunction(
      [](void*, void* id, script::TProcedure*, script::TIfList* params, script::TIfVariant*) -> uint16_t {
        static_cast<Out*>(id)->lines.push_back(script::GetString(script::VM_Get2(params, 0)));
        return 0;
      },
      "procedure Writeln(s: string)", nullptr);
  script::RegisterStdLib(*e);
  return 0;
}

// Lets a number of statements go by unasked after every call, and records where it was asked.
uint16_t Quiet(void* id, script::TIfPasScript* e, int32_t position) {
  auto* out = static_cast<Out*>(id);
  if (out->hooked.size() < 200000) {
    out->hooked.push_back(position);
    out->hooked.push_back(e->Depth);
  }
  e->RunLineQuiet.store(out->quiet);
  return 0;
}

std::string Statement(Reader& in, int nesting);

std::string Branch(Reader& in, int nesting) {
  if (nesting > 2) return "s := s + 1";
  if (in.Byte() % 3 == 0) {
    std::string b = "begin ";
    const int count = 1 + in.Byte() % 3;
    for (int i = 0; i < count; ++i) b += Statement(in, nesting + 1) + "; ";
    return b + "end";
  }
  return Statement(in, nesting + 1);
}

std::string Statement(Reader& in, int nesting) {
  const std::string k = std::to_string(in.Byte() % 7);
  switch (in.Byte() % 74) {
    case 0: return "s := s + i mod " + std::to_string(1 + in.Byte() % 6);
    case 1: return "x := x * 0.5 + i / " + std::to_string(1 + in.Byte() % 9);
    case 2: return "y := (x - " + k + ".25) * x + y / 3";
    case 3: return "e := e + x * y - " + k;
    case 4: return "n := Trunc(x * " + k + ".5) mod 1000 + Round(y)";
    case 5: return "t := t + Chr(97 + i mod 5)";
    case 6: return "if (Length(t) > " + k + ") and (Copy(t, 1, 2) < 'cc') then s := s + 1 else s := s - Pos('b', t)";
    case 7: return "if t = u then n := n + 1";
    case 8:
      return "case (i + s) mod 4 of 0: " + Branch(in, nesting) + "; 1, " + k + ": " + Branch(in, nesting) +
             (in.Byte() % 2 ? " else " + Branch(in, nesting) : std::string()) + " end";
    case 9: return "if i mod " + std::to_string(2 + in.Byte() % 4) + " = 0 then " + Branch(in, nesting);
    case 10: return "if s > " + k + "00 then begin s := s - 1; continue end";
    case 11: return "if s < -" + k + "00 then break";
    case 12: return "if x > y then " + Branch(in, nesting) + " else " + Branch(in, nesting);
    case 13: return "P(s, " + k + ")";
    case 14: return "s := (s + F(i mod 6)) mod 1000";
    case 15: return "x := x / (i - " + k + ")";
    case 16: return "s := s div (" + k + " - i mod 7)";
    case 17: return "if (x >= y) or (s = " + k + ") then u := t else u := Copy(t, 2, " + k + ")";
    case 18: return "d := d + x; x := d - " + k + ".75";
    case 19: return "s := (s + G(i mod 9, " + k + " + 1)) mod 1000";
    // Texts cut from numbers, grown by parts and given literals under conditions of calls.
    case 20: return "u := IntToStr(i * " + k + " - s)";
    case 21:
      return "if Pos('" + k + "', u) > 0 then t := t + Copy(u, " + std::to_string(in.Byte() % 3) + ", " + k +
             ") else t := t + '.'";
    case 22: return "if Length(t) > " + k + "0 then begin s := s + Length(t); t := '' end";
    case 23:
      // A part of the text at an index that runs below 1 and past the end.
      return "if Copy(t, i mod 9 - 2, 1) = '" + k + "' then " + Branch(in, nesting) + " else u := 'a" + k + "'";
    // Elements of arrays: indexes that may fall out of range at either end, targets in branches,
    // conditions on elements, REAL and BOOLEAN ones, the array resized inside the loop.
    case 24: return "ga[(i + " + k + ") mod " + std::to_string(4 + in.Byte() % 9) + "] := ga[i mod 5] * 3 + s";
    case 25: return "s := (s + ga[i - " + k + "]) mod 1000";
    case 26:
      return "if ga[i mod " + std::to_string(3 + in.Byte() % 9) + "] > " + k + " then ga[(i * 3) mod 11] := s else " +
             Branch(in, nesting);
    case 27:
      return "begin gr[i mod 7] := gr[(i + 1) mod 7] * 0.5 + x; x := x + gr[i mod " + std::to_string(1 + in.Byte() % 9) +
             "] end";
    case 28: return "gf[i mod 5] := (ga[i mod 4] > s) or not gf[(i + " + k + ") mod 6]";
    case 29: return "if gf[i mod 5] and (gr[i mod 3] < y) then " + Branch(in, nesting) + " else s := s + ga[7 - i mod 9]";
    case 30: {
      // The array resized at one pass, or standing alone at every pass: grown by one, grown and
      // shrunk, emptied and made again, given negative lengths; the new elements written and
      // read at once.
      const std::string m = std::to_string(2 + in.Byte() % 12);
      switch (k[0] - '0') {
        case 4: return "SetArrayLength(ga, i mod " + m + " + 3); ga[i mod 3] := ga[(i + 1) mod 3] + i";
        case 5: return "SetArrayLength(ga, i + " + m + "); ga[i + 1] := s + ga[i div 2]";
        case 6:
          return "SetArrayLength(gr, (i * 7) mod " + m + " - 2); SetArrayLength(gf, i mod 5 + " + m +
                 "); gf[i mod 5] := not gf[i mod 4]";
        default: return "if i = " + k + " then SetArrayLength(ga, " + m + ")";
      }
    }
    case 31: return "s := s + 100 div (ga[i mod 6] - " + k + ")";
    case 32: return "ga[i mod 10] := ga[(i + 1) mod 10] * 65599 + i";
    // BOOLEAN variables given and/or/not chains, else-if chains of them, and quick values
    // (a divisor of -1 among them) into LONGINT, BYTE and BOOLEAN targets.
    case 33: return "ok := (s > " + k + ") and not (i mod 3 = 0) or no";
    case 34: return "no := not ok or (s = i mod " + std::to_string(1 + in.Byte() % 5) + ")";
    case 35:
      return "if ok and not no then " + Branch(in, nesting) + " else if not ok or (s > " + k + ") then " +
             Branch(in, nesting);
    case 36: return "w := s div -" + std::to_string(1 + in.Byte() % 3) + "; bt := i * " + k + "; no := i < " + k;
    // A try statement among them: its protected part, an except part the passes skip or a
    // finally part they run after it.
    case 37: {
      if (nesting > 2) return "s := s + 1";
      std::string b = "try ";
      const int count = in.Byte() % 3;
      for (int i = 0; i < count; ++i) b += Statement(in, nesting + 1) + "; ";
      if (in.Byte() % 2) return b + "except s := s - " + k + " end";
      return b + "finally n := n + " + k + "; " + Statement(in, nesting + 1) + "; end";
    }
    // A character given Chr's value (codes past 255 and below 0 among them) and a case over a
    // character or over Chr's value, its labels mostly one character each.
    case 38: return "ch := Chr(" + k + "7 + i * " + std::to_string(in.Byte() % 90) + " - 300)";
    case 39: {
      static const char* const kLabels[] = {"'a'", "'b'", "'c'", "'\xe9'", "'\x80'", "'a'", "'b'", "'ab'", "''", "#98"};
      std::string b = in.Byte() % 4 == 0 ? "case Chr(96 + (i + s) mod " + std::to_string(2 + in.Byte() % 5) + ") of "
                                         : "case ch of ";
      const int branches = 1 + in.Byte() % 3;
      for (int j = 0; j < branches; ++j) {
        const int labels = 1 + in.Byte() % 2;
        for (int m = 0; m < labels; ++m) {
          const uint8_t pick = in.Byte();
          b += std::string(m ? ", " : "") + kLabels[pick % 16 == 0 ? 7 + pick / 16 % 3 : pick % 7];
        }
        b += ": " + Branch(in, nesting) + "; ";
      }
      if (in.Byte() % 2) b += "else " + Branch(in, nesting) + " ";
      return b + "end";
    }
    // Sqrt and Abs in numbers and conditions (a negative's square root NaN), inside Trunc.
    case 40:
      switch (in.Byte() % 4) {
        case 0: return "x := x + Sqrt(i - " + k + ") * 0.5 - Abs(x) / " + std::to_string(1 + in.Byte() % 9);
        case 1: return "e := Abs(e - Sqrt(i * " + k + ".5)) + -Sqrt(Abs(y))";
        case 2: return "if Sqrt(Abs(x)) > " + k + " then " + Branch(in, nesting) + " else d := Abs(d - i)";
        default: return "n := Trunc(Sqrt(i * " + k + ")) mod 7 + Round(Abs(x)) mod 5";
      }
    // An if statement whose branch is a try statement (the protected part may fail).
    case 41: {
      if (nesting > 2) return "s := s + 1";
      const std::string part = in.Byte() % 2 ? "except s := s - " + k + " end" : "finally n := n + " + k + " end";
      const std::string t = "try " + Statement(in, nesting + 1) + "; " + part;
      if (in.Byte() % 2) return "if i mod " + std::to_string(2 + in.Byte() % 3) + " = 0 then " + t + " else " + Branch(in, nesting);
      return "if s > " + k + " then " + Branch(in, nesting) + " else " + t;
    }
    // Fields of record variables: LONGINT, REAL and BOOLEAN ones, a field divisor that may be
    // zero, a record given another whole, a routine's loop on a var parameter's fields, fields
    // of an array's records at indexes that may fall out of range.
    case 42: return "begin gp.a := gp.a + i mod " + std::to_string(1 + in.Byte() % 6) + "; gp.b := gp.b + gp.a mod 3 end";
    case 43:
      return "if gp.f or (gp.a > s) then gp.r := gp.r * 0.5 + i else gp.f := gp.b mod " +
             std::to_string(2 + in.Byte() % 4) + " = 0";
    case 44: return "if i mod " + std::to_string(2 + in.Byte() % 5) + " = 0 then gq := gp else gp.b := gp.b - gq.a";
    case 45: return "s := (s + gp.b div (gp.a - " + k + ")) mod 1000";
    case 46: return "R(gp, " + k + ")";
    case 47: {
      // Fields of the array's records read and written in place: at the loop variable plus or
      // minus a literal (out of range at either end), in conditions, by an inner for loop over
      // the array (one past its end at times), a record element given another whole among them.
      const std::string m = std::to_string(2 + in.Byte() % 5);
      switch (in.Byte() % 7) {
        case 0: return "gv[(i + " + k + ") mod " + m + "].a := gv[i mod 3].b + gv[i mod 4].a mod 7";
        case 1:
          return "begin gv[i - " + k + "].a := gv[i - " + k + "].a + i; gv[i mod 3].b := gv[i mod 3].b + gv[i + 1 - " + k +
                 "].a mod 7 end";
        case 2:
          return "gv[(i + " + k + ") mod " + m + "].r := gv[i mod " + m + "].r * 0.5 + gv[i mod 3].a / 3 - x";
        case 3:
          return "begin gv[i mod " + m + "].f := gv[(i + 1) mod " + m + "].a > gv[i mod 3].b; if gv[i mod 3].f and not gv[(i + " + k +
                 ") mod " + m + "].f then gv[i mod 3].b := gv[i mod 3].b + 1 else n := n + gv[i mod " + m + "].a mod 5 end";
        case 4: {
          if (nesting > 2) return "s := s + 1";
          const std::string v = nesting == 0 ? "jj" : nesting == 1 ? "kk" : "ll";
          return "for " + v + " := 0 to GetArrayLength(gv) - " + (in.Byte() % 4 ? "1" : "0") + " do begin gv[" + v +
                 "].a := gv[" + v + "].a + gv[i mod 3].b mod 5; gv[" + v + "].b := gv[" + v + "].b - gv[" + v +
                 "].a mod 3; if gv[" + v + "].r < y then gv[" + v + "].r := gv[" + v + "].r + gv[" + v + "].a end";
        }
        case 5:
          return "if gv[i mod " + m + "].r < x then gv[i mod " + m + "].r := gv[i mod " + m + "].r + 0.25 else gv[(i + 1) mod " +
                 m + "].a := gv[i mod " + m + "].a * 3 - s";
        default:
          return "if i mod " + m + " = 0 then gv[i mod 3] := gq else gv[(i + " + k + ") mod 3].a := gv[(i + " + k +
                 ") mod 3].a + gv[i mod 3].b";
      }
    }
    case 48: {
      if (in.Byte() % 2) return "if gv[i mod 5].a > s then gv[(i * 2) mod 4].b := gv[i mod 2].b - i else gp.a := gp.a + gv[1].a";
      // Whole records exchanged through a record variable when their names compare so, given
      // one another and themselves (indexes that may fall out of range, names that grow).
      const std::string m = std::to_string(2 + in.Byte() % 5);
      switch (in.Byte() % 4) {
        case 0:
          return "if gv[i mod " + m + "].nm > gv[(i + " + k + ") mod " + m + "].nm then begin gp := gv[i mod " + m +
                 "]; gv[i mod " + m + "] := gv[(i + " + k + ") mod " + m + "]; gv[(i + " + k + ") mod " + m + "] := gp end";
        case 1:
          return "begin gv[i mod 3].nm := IntToStr((i * 7) mod 11); gq := gv[(i + 1) mod 3]; gv[(i + " + k + ") mod " + m +
                 "] := gq end";
        case 2: return "if gv[i - " + k + "].nm <= gq.nm then gv[i - " + k + "] := gv[i mod 3] else gq := gv[(i + " + k + ") mod " + m + "]";
        default: return "begin gv[i mod 3] := gv[i mod 3]; gp := gp; if gv[(i + 1) mod 3].nm <> '' then gv[(i + 2) mod 3] := gp else gv[i mod 3].a := i end";
      }
    }
    // Routines calling routines: value and var parameters down a chain, functions' values up
    // it, a division by zero at its end, a callee resizing an array the loop reads, recursion.
    case 49:
      switch (in.Byte() % 6) {
        case 0: return "PA(i mod " + std::to_string(1 + in.Byte() % 9) + " + " + k + ")";
        case 1: return "w := FB(i + " + k + ")";
        case 2: return "if s > " + k + " then PB(s, i) else PC(n, " + k + ")";
        case 3: return "PE(i mod " + std::to_string(1 + in.Byte() % 12) + ")";
        case 4: return "PR(i mod 4 + " + k + ")";
        default: return "begin PA(" + k + "); w := w + FB(i) mod 7 end";
      }
    // Elements of an array of strings given to Length, Copy and Pos and compared, at indexes
    // that may fall out of range; elements given texts, the array resized inside the loop.
    case 50:
      return "s := (s + Length(gs[(i + " + k + ") mod " + std::to_string(3 + in.Byte() % 9) + "]) * 3 + Pos('1', gs[i mod 4])) mod 1000";
    case 51:
      return "if gs[i mod 5] < gs[(i + " + k + ") mod 6] then n := n + Length(Copy(gs[i mod 3], 2, " + k +
             ")) else if gs[i mod 4] = '" + k + "' then " + Branch(in, nesting);
    case 52: return "gs[(i * " + k + ") mod " + std::to_string(4 + in.Byte() % 6) + "] := IntToStr(s - i)";
    case 53:
      return in.Byte() % 3 == 0 ? "if i = " + k + " then SetArrayLength(gs, " + std::to_string(in.Byte() % 9) + ")"
                                : "t := t + gs[i mod 5]; if Length(t) > 30 then t := ''";
    // If conditions and case selectors calling script functions (one writes a global), functions
    // and a procedure left by exit, functions called inside a called body's expressions.
    case 54:
      switch (in.Byte() % 6) {
        case 0: return "if FE(i + " + k + ") then s := s + 1 else n := n - 1";
        case 1: return "if FE(i) and (s > " + k + ") or not FE(n) then " + Branch(in, nesting) + " else " + Branch(in, nesting);
        case 2: return "w := w + FX(i mod 12 - " + k + ")";
        case 3: return "s := (s + FY(i mod 10 + " + k + ")) mod 1000";
        case 4: return "PX(i + " + k + ")";
        default: return "case FX(i mod 9) of 0, 2: s := s + 1; 7: n := n + 2 else w := w - 1 end";
      }
    // Fields of a record inside a record: LONGINT, REAL and BOOLEAN ones, a divisor that may be
    // zero, the outer and the inner record given others, a routine's loop on a var parameter's
    // inner fields.
    case 55:
      switch (in.Byte() % 6) {
        case 0:
          return "begin go.p.a := go.p.a + i mod " + std::to_string(1 + in.Byte() % 6) +
                 "; go.p.b := go.p.b + go.p.a mod 3; go.k := go.k + 1 end";
        case 1:
          return "if go.p.f or (go.p.a > s) then go.p.r := go.p.r * 0.5 + i else go.p.f := go.p.b mod " +
                 std::to_string(2 + in.Byte() % 4) + " = 0";
        case 2: return "if i mod " + std::to_string(2 + in.Byte() % 5) + " = 0 then gh := go else go.p := gp";
        case 3: return "s := (s + go.p.b div (go.p.a - " + k + ")) mod 1000";
        case 4: return "RO(go, " + k + ")";
        default: return "begin go.p := gh.p; gh.p.a := gh.p.a + go.k + i mod 4 end";
      }
    // Elements of the array of strings grown by a literal in place or as copies of others, and
    // given literals, at indexes that may fall out of range at either end.
    case 56: {
      const std::string m = std::to_string(3 + in.Byte() % 9);
      switch (in.Byte() % 4) {
        case 0: return "gs[(i + " + k + ") mod " + m + "] := gs[(i + " + k + ") mod " + m + "] + 'x'";
        case 1: return "gs[i mod " + m + "] := gs[(i * " + k + ") mod " + std::to_string(2 + in.Byte() % 8) + "] + 'ab'";
        case 2:
          return "if Length(gs[i mod 5]) > " + k + " then gs[i mod 5] := '' else gs[(i + 1) mod " + m + "] := gs[(i + 1) mod " +
                 m + "] + '" + k + "'";
        default: return "gs[i - " + k + "] := 'v" + k + "'";
      }
    }
    // STRING fields of records given to Length, Pos and Copy and compared, given texts and
    // grown (the string limit met), an array's records' too at indexes that may fall out of
    // range, a var parameter's in a routine's loop.
    case 57:
      switch (in.Byte() % 7) {
        case 0: return "s := (s + Length(gp.nm) * " + k + " + Pos('" + k + "', gp.nm)) mod 1000";
        case 1: return "if gp.nm < gq.nm then " + Branch(in, nesting) + " else if gp.nm = '" + k + "' then n := n + 1";
        case 2: return "gp.nm := gp.nm + '" + k + "'; if Length(gp.nm) > 20 then gp.nm := Copy(gp.nm, 3, " + k + ")";
        case 3: return "if Copy(gp.nm, 1, 1) = '" + k + "' then gp.nm := 'a" + k + "' else gp.nm := gp.nm + 'b'";
        case 4:
          return "s := (s + Length(gv[(i + " + k + ") mod " + std::to_string(2 + in.Byte() % 5) +
                 "].nm) + Pos('1', gv[i mod 3].nm)) mod 1000";
        case 5: return "if i mod 4 = " + k + " then gv[i mod 3].nm := IntToStr(s) else gq.nm := gq.nm + 'z'";
        default: return "RS(gp, " + k + ")";
      }
    // Script functions' texts given to library functions (one writes the globals the expression
    // and the call read, one may divide by zero), and strings given concatenations.
    case 58:
      switch (in.Byte() % 6) {
        case 0: return "s := s + Length(FT(i + " + k + "))";
        case 1: return "n := n + Pos(FT(i), u) * 2 + Pos(u, FT(i + " + k + "))";
        case 2: return "u := 'item ' + IntToStr(i) + ': ' + IntToStr(i * " + k + ")";
        case 3: return "t := u + '-' + Chr(65 + i mod 26) + IntToStr(s); if Length(t) > 40 then t := ''";
        case 4: return "w := w + Length(FV(i + " + k + "))";
        default:
          return "if Length(FT(i)) > " + k + " then " + Branch(in, nesting) + " else u := 'a' + Copy(u, 1, " + k +
                 ") + IntToStr(n)";
      }
    // Texts put together given to library functions and compared: literals, variables the
    // passes give and grow, library calls and script functions' texts (one writing what the
    // others read, one dividing by zero) among the parts.
    case 59:
      switch (in.Byte() % 8) {
        case 0: return "s := s + Length(UpperCase('ab' + IntToStr(i mod " + std::to_string(1 + in.Byte() % 999) + ")))";
        case 1: return "if Pos('" + k + "', 'x' + IntToStr(i)) > 0 then " + Branch(in, nesting) + " else n := n + 1";
        case 2: return "t := UpperCase(u + IntToStr(i mod 10)); if Length(t) > 30 then u := 'c'";
        case 3: return "n := n + Length(Copy(t + u, 2, " + k + ")) + Pos('T', LowerCase(t) + u)";
        case 4: return "if FT(i) + 'x' = 'T" + k + "x' then " + Branch(in, nesting) + " else w := w - 1";
        case 5:
          return "s := s + Pos('" + k + "', FT(i) + u + Chr(48 + i mod 10)) + Length(LowerCase(t + FV(i + " + k + ")))";
        case 6: return "if t + IntToStr(i) < u + '" + k + "' then s := s + 1 else t := Copy('" + k + "' + t, 1, 9)";
        default:
          return "case i mod 3 of 0: n := n + Length(FT(i + " + k + ") + t); 1: if UpperCase(t + 'a') = 'A' then s := s - 1 end";
      }
    case 60:
    case 61:
    case 62:
    case 63: {
      // A for loop inside the loop (inside another at a deeper level), entered again at every
      // pass: its variable by level, bounds read from the outer loop's and changed inside,
      // downto, no iteration, break and continue, elements and a call that resizes the array.
      if (nesting > 2) return "s := s + 1";
      const std::string v = nesting == 0 ? "jj" : nesting == 1 ? "kk" : "ll";
      const char* const lows[] = {"0", "1", "i mod 3", "n mod 4", "s mod 5"};
      const char* const highs[] = {"2", "i mod 5", "GetArrayLength(ga) - 1", "n mod 6", "0"};
      const std::string lo = lows[in.Byte() % 5];
      const std::string hi = in.Byte() % 4 ? std::string(highs[in.Byte() % 5]) : k;
      const std::string head = "for " + v + " := " + (in.Byte() % 3 ? lo + " to " + hi : hi + " downto " + lo) + " do ";
      switch (in.Byte() % 6) {
        case 0: return head + "s := s + " + v + " * i mod 7";
        case 1: return head + "s := s + ga[" + v + "]";
        case 2: return head + "begin if " + v + " = " + k + " then break; " + Statement(in, nesting + 1) + " end";
        case 3: return head + "begin if " + v + " mod 2 = 0 then continue; n := n + " + v + "; " +
                       Statement(in, nesting + 1) + " end";
        case 4: return head + "if ga[" + v + " mod 3] > " + k + " then begin PD(" + v + " + 1); s := s + 1 end else " +
                       Branch(in, nesting);
        default: return head + Statement(in, nesting + 1);
      }
    }
    // Elements read in place: at the loop variable plus or minus a literal (out of range at
    // either end), two neighbours together, the largest kept in a branch, one written then read;
    // the largest of the array given as a const parameter to a function whose loop reads it.
    case 64:
      switch (in.Byte() % 5) {
        case 0: return "if ga[i - " + k + "] > s then s := ga[i - " + k + "] else w := w + ga[" + k + " + i - 2]";
        case 1: return "s := (s + ga[i + 1 - " + k + "] - ga[i - 1]) mod 1000";
        case 2: return "ga[i - " + k + "] := ga[i - 1] * 7 + s; s := s + ga[i - " + k + "] mod 13";
        case 3: return "s := (s + MX(ga, " + k + ")) mod 1000";
        default: return "if ga[i - 1] + ga[i + " + k + " - 4] > n then n := n + ga[i]";
      }
    // Strings grown by a concatenation of which they are a part: a function padding its text in
    // a while loop on Length (left, right, by a parameter), a procedure padding its var
    // parameter (the text read as another part too), a loop of the main program's own list
    // prepending, doubling a text toward the string limit.
    case 65:
      switch (in.Byte() % 8) {
        case 0: return "u := SL(IntToStr(i * " + k + "), " + std::to_string(in.Byte() % 12) + ")";
        case 1: return "t := SR(t, " + std::to_string(in.Byte() % 40) + ", 'ab')";
        case 2: return "s := s + Length(SR(IntToStr(s), i mod " + std::to_string(1 + in.Byte() % 12) + ", u + 'x'))";
        case 3: return "SV(u, " + k + " + i mod 9)";
        case 4: return "SW(t, " + std::to_string(in.Byte() % 30) + ")";
        case 5: return "u := Chr(65 + i mod 26) + u + '" + k + "'; if Length(u) > " + std::to_string(in.Byte() % 60) +
                       " then u := ''";
        case 6: return "while Length(t) " + std::string(in.Byte() % 2 ? "<" : "<=") + " " + k + " + i mod 5 do t := '" +
                       k + "' + t";
        default: return "t := t + t; if Length(t) = 0 then t := '" + k + "'";
      }
    // Elements of the array of strings and STRING fields of records (of elements too) as parts
    // of a text joined or given a concatenation, at indexes that may fall out of range, the
    // separator grown by an if statement, the element given the joined text itself.
    case 66: {
      const std::string m = std::to_string(3 + in.Byte() % 9);
      switch (in.Byte() % 8) {
        case 0: return "t := t + gs[(i + " + k + ") mod " + m + "] + ','";
        case 1: return "u := gs[i mod " + m + "] + '=' + gv[(i + " + k + ") mod " + std::to_string(2 + in.Byte() % 5) + "].nm";
        case 2: return "if i > " + k + " then t := t + ', '; t := t + gs[i - " + k + "]";
        case 3: return "t := gs[(i * " + k + ") mod " + m + "] + t + gp.nm";
        case 4:
          return "t := t + gv[i mod " + std::to_string(1 + in.Byte() % 6) + "].nm + gs[i mod 8] + Chr(65 + i mod 26); if Length(t) > " +
                 std::to_string(in.Byte() % 80) + " then t := ''";
        case 5: return "if Length(gs[i mod 5]) > " + k + " then t := t + gs[i mod 5] + IntToStr(i) else n := n + 1";
        case 6: return "gs[i mod 4] := t; t := t + gs[(i + " + k + ") mod " + m + "]";
        default: return "u := u + gp.nm + '/' + gq.nm; if Length(u) > " + std::to_string(in.Byte() % 90) + " then u := ''";
      }
    }
    // A line split at its commas in a while loop, each field read by StrToInt (a text that is no
    // integer fails, an empty field too) or StrToFloat, the rest given a Copy of itself; Copy
    // of a text into itself at indices before the start or past the end; StrToInt in an if
    // statement's condition; Newton's square root in a REAL while loop, Abs and Sqrt in its
    // condition (a zero divides, a NaN ends it at once).
    case 67:
      switch (in.Byte() % 7) {
        case 0:
          return "u := IntToStr(i * " + k + ") + ',' + IntToStr(s mod 50) + ',' + '" + k +
                 "'; jj := Pos(',', u); while jj > 0 do begin s := s + StrToInt(Copy(u, 1, jj - 1)); "
                 "u := Copy(u, jj + 1, Length(u)); jj := Pos(',', u) end";
        case 1:
          return "u := IntToStr(i) + ',' + Copy('12a4 5', i mod 6, " + k +
                 ") + ','; jj := Pos(',', u); while jj > 0 do begin t := Copy(u, 1, jj - 1); kk := StrToInt(t) + kk; "
                 "u := Copy(u, jj + 1, Length(u)); jj := Pos(',', u) end";
        case 2:
          return "u := Copy(t, 1, 3) + ',' + IntToStr(i) + '.5,-" + k +
                 "e1,'; jj := Pos(',', u); while jj > 0 do begin x := x + StrToFloat(Copy(u, 1, jj - 1)); "
                 "e := e - StrToFloat(u) / 3; u := Copy(u, jj + 1, Length(u)); jj := Pos(',', u) end";
        case 3:
          return "y := i mod 9 + " + k + "; x := y; while Abs(x * x - y) > 0.000001 * y do x := (x + y / x) / 2";
        case 4:
          return "d := i mod 7 - " + k + "; x := d + 1; while (Sqrt(Abs(x * x - d)) > 0.001 * Sqrt(d)) and (n < 400) do "
                 "begin x := (x + d / x) / 2; n := n + 1 end";
        case 5:
          return "u := Copy(u + t, i mod 5 - 2, " + k + " + Length(u)); if Length(u) > 40 then u := Copy(u, 30, 99)";
        default:
          return "if StrToInt(IntToStr(i) + Copy(t, 1, i mod 2)) > " + k + " then " + Branch(in, nesting) +
                 " else s := s - StrToInt(IntToStr(s mod 9))";
      }
    // Var parameters given elements of the arrays (the same one twice, at indexes out of range
    // at either end), an array's records and their fields: exchanged, grown, and the array
    // resized by the called body while the references live; loop passes exchanging fields.
    case 68: {
      const std::string m = std::to_string(2 + in.Byte() % 8);
      switch (in.Byte() % 12) {
        case 0: return "if ga[i - " + k + "] > ga[i mod " + m + "] then SX(ga[i - " + k + "], ga[i mod " + m + "])";
        case 1: return "SX(ga[(i + " + k + ") mod " + m + "], ga[(i + " + k + ") mod " + m + "])";
        case 2: return "PC(ga[i mod " + m + "], " + k + ")";
        case 3: return "if s > " + k + " then SZ(ga[i mod " + m + "], " + k + ") else PC(gv[i mod 3].a, i)";
        case 4: return "R(gv[(i + " + k + ") mod " + m + "], " + k + ")";
        case 5: return "s := (s + FZ(ga[i mod " + m + "]) + FZ(gv[i mod 4].b)) mod 1000";
        // Exchanges the loop passes bind afresh at each call: a body handing its parameters
        // on and leaving by exit, REAL elements, an index running off the end at a later pass.
        case 7:
          return "if ga[i mod " + m + "] < ga[(i + 1) mod " + m + "] then SY(ga[i mod " + m + "], ga[(i + " + k +
                 ") mod " + m + "], " + k + ") else s := s + 1";
        case 8: return "if gr[i mod 7] > x then SQ(gr[i mod 7], gr[(i + " + k + ") mod 7])";
        case 9: return "SX(ga[i + " + k + " - " + m + "], ga[i])";
        // The same with fields of the array's records (one index running off either end, the
        // same field twice, a field beside an element).
        case 10:
          return "if gv[i mod " + m + "].a > gv[(i + 1) mod " + m + "].a then SX(gv[i mod " + m + "].a, gv[(i + 1) mod " + m +
                 "].a) else SX(gv[i mod 3].b, gv[(i + " + k + ") mod 3].b)";
        case 11:
          return in.Byte() % 2 ? "SY(gv[i - " + k + "].a, ga[i mod " + m + "], " + k + ")"
                               : "if gv[i mod 3].r < x then SQ(gv[i mod 3].r, gv[(i + " + k + ") mod " + m + "].r) else SX(gv[i mod 4].b, gv[i mod 4].a)";
        default: return "R(gp, " + k + "); SX(gp.a, gq.b)";
      }
    }
    // While and repeat loops whose conditions read elements (searches): LONGINT, BOOLEAN,
    // REAL elements and records' fields, and/or/not, indexes that run off either end or stop
    // at a bound, a division by an element, bodies that write elements or resize the array.
    case 69: {
      const std::string m = std::to_string(3 + in.Byte() % 12);
      switch (in.Byte() % 8) {
        case 0: return "wa := " + k + "; while (wa < " + m + ") and (ga[wa] <> s mod 7) do wa := wa + 1";
        case 1: return "wa := i mod 5; repeat wa := wa + 1; s := s + 1 until (ga[wa] > " + k + ") or (wa > " + m + ")";
        case 2: return "wb := " + k + "; while gf[wb mod 6] or (gr[wb] < x) do wb := wb + 1";
        case 3: return "wa := i mod 4; repeat wa := wa + 1; w := w + gv[wa mod 3].a until not (gv[wa - " + k + "].b < " + m + ")";
        case 4: return "wa := i mod 9; while (wa >= -1) and (ga[wa] < s) do wa := wa - 1";
        case 5:
          return "wa := 0; while (wa < " + m + ") and (ga[wa] <> i) do begin ga[wa] := ga[wa] + 1; if ga[wa] > s then n := n + 1; "
                 "wa := wa + 1 end";
        case 6: return "wb := " + k + "; repeat wb := wb + 1; if wb = " + m + " then SetArrayLength(ga, " + k + ") until (wb > 14) or (100 div ga[wb] > 50)";
        default: return "wb := i mod 7; while (wb < 7) and not gf[wb mod 6] and (gr[wb] * 2 <= y + 3) do begin gr[wb] := gr[wb] + 0.5; wb := wb + 1 end";
      }
    }
    // A part of a text copied into a string variable (starts and counts past either end) and
    // classed by comparisons with literals of one byte on either side; UpperCase and LowerCase
    // of variables and of the array of strings' elements compared with texts and with each other.
    case 70: {
      const std::string m = std::to_string(3 + in.Byte() % 9);
      switch (in.Byte() % 6) {
        case 5:
          // Folded on both sides.
          return std::string("if ") + (in.Byte() % 2 ? "UpperCase" : "LowerCase") + "(u)" + (in.Byte() % 2 ? " = " : " < ") +
                 (in.Byte() % 2 ? "UpperCase" : "LowerCase") + "(t) then " + Branch(in, nesting) + " else u := u + '" + k + "A'";
        case 0:
          return "u := Copy(t, i mod 9 - 2, " + std::to_string(in.Byte() % 3) + "); if (u >= '" + k +
                 "') and (u <= 'b') then s := s + 1 else if u = '' then n := n + 1";
        case 1:
          return "u := Copy('a" + k + "Z\x83" "a', i mod 8 - 1, 1 + i mod 2); if '" + k + "' < u then " + Branch(in, nesting) +
                 " else if u <> t then n := n - 1";
        case 2:
          return "if UpperCase(gs[(i + " + k + ") mod " + m + "]) = '" + k + "AB' then " + Branch(in, nesting) +
                 " else if LowerCase(gs[i mod 4]) < 'c' then n := n + 1";
        case 3:
          return "if UpperCase(u) <> 'A" + k + "' then u := u + 'a' else if 'B' >= LowerCase(t) then s := s + 1; "
                 "if Length(u) > 9 then u := Copy(t, 2, " + k + ")";
        default: return "u := Copy(t, i, " + k + "); if u < t then s := s + 2 else if UpperCase(u) > 'B' then n := n + 1";
      }
    }
    // Elements of the array of strings copied from others and from a variable, and compared
    // with a variable, a literal or another element in while conditions and if statements
    // (sorting and shifting steps), at indexes that run off either end.
    case 71: {
      const std::string m = std::to_string(3 + in.Byte() % 9);
      switch (in.Byte() % 7) {
        case 0:
          return "t := gs[i mod " + m + "]; wa := i mod " + m + " - 1; while (wa >= 0) and (gs[wa] > t) do begin "
                 "gs[wa + 1] := gs[wa]; wa := wa - 1 end; gs[wa + 1] := t";
        case 1: return "gs[(i + " + k + ") mod " + m + "] := gs[i mod " + std::to_string(2 + in.Byte() % 9) + "]";
        case 2: return "gs[i - " + k + "] := t; t := gs[(i * 3) mod " + m + "]";
        case 3:
          return "if gs[i mod " + m + "] > gs[(i + 1) mod " + m + "] then begin u := gs[i mod " + m + "]; gs[i mod " + m +
                 "] := gs[(i + 1) mod " + m + "]; gs[(i + 1) mod " + m + "] := u end";
        case 4: return "wa := " + k + "; while gs[wa] <> '" + k + "7' do wa := wa + 1";
        case 5: return "if (gs[i mod 8] <= t) or ('" + k + "' < gs[(i + " + k + ") mod " + m + "]) then n := n + 1 else gs[i mod " + m + "] := gs[i mod " + m + "]";
        default: return "wb := 7; repeat gs[wb] := gs[wb - 1]; wb := wb - 1 until (wb < " + k + ") or (gs[wb] = u)";
      }
    }
    // Characters of texts read by StrGet at indexes that run below 1 and past the end, compared
    // with literals on either side (of no byte or two at times: a character on the left fails
    // against those) and with a CHAR variable or a record's CHAR field, and given to Ord; the
    // text grown, cut and emptied inside the loop.
    case 72: {
      static const char* const kLits[] = {"a", "b", "c", "", "ab", "\xe9", "a", "\x83\x40"};
      const std::string lit = "'" + std::string(kLits[in.Byte() % 8]) + "'";
      const char* const texts[] = {"t", "u", "t", "gp.nm"};
      const std::string v = texts[in.Byte() % 4];
      static const char* const kCmp[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
      const std::string cmp = kCmp[in.Byte() % 6];
      switch (in.Byte() % 12) {
        // A CHAR variable given a character of the text, a literal (of no byte or two at times:
        // the assignment then fails), its own next code, and compared inside and, or and not with
        // literals, with a STRING variable (of one byte or not) and given to Ord.
        case 9:
          return "ch := StrGet(" + v + ", i mod 7 + " + k + "); if (ch" + cmp + lit + ") or (ch = 'b') then " +
                 Branch(in, nesting) + " else s := s + Ord(ch)";
        case 10:
          return "ch := " + lit + "; if not (ch" + cmp + "'b') and (" + lit + cmp + "ch) then s := s + 1 else n := n + 1";
        case 11:
          return in.Byte() % 2 ? "ch := Chr(Ord(ch) + " + k + "); if ch" + cmp + v + " then n := n + 1"
                               : "if (ch >= 'a') and (ch <= 'c') or (" + v + cmp + "ch) then s := s + Ord(ch) mod 7";
        // Compared with a record's CHAR field, a record variable's or an element's (at an index
        // that may fall out of range), the field given a character of the text at times.
        case 7:
          return "if StrGet(" + v + ", 1 + i mod 6)" + cmp + "gp.c then n := n + 1 else gp.c := StrGet(t, 1 + " + k + ")";
        case 8:
          return in.Byte() % 2 ? "if gv[i mod " + std::to_string(2 + in.Byte() % 5) + "].c" + cmp + "StrGet(" + v + ", " + k + " + 1) then " + Branch(in, nesting)
                               : "if StrGet(" + v + ", 1 + i mod 5)" + cmp + "gv[" + k + "].c then s := s + 1 else gv[i mod 4].c := StrGet(t, 1)";
        case 0: {
          const std::string ch(1, static_cast<char>('a' + in.Byte() % 3));
          return "if StrGet(" + v + ", i mod 9 - 1) = '" + ch + "' then " + Branch(in, nesting) + " else n := n + 1";
        }
        case 1: return "s := (s + Ord(StrGet(" + v + ", i mod 7 + " + k + ")) * 3) mod 1000";
        case 2: return "if " + lit + cmp + "StrGet(" + v + ", 1 + i mod 5) then s := s + 1 else n := n - 1";
        case 3: return "if StrGet(" + v + ", " + k + " + 1)" + cmp + lit + " then " + Branch(in, nesting);
        // Compared with a CHAR variable on either side (never assigned, given Chr's value or
        // a character of the text in the loop).
        case 5: return "if StrGet(" + v + ", 1 + i mod " + std::to_string(1 + in.Byte() % 9) + ")" + cmp + "ch then " + Branch(in, nesting);
        case 6:
          return in.Byte() % 2 ? "if ch" + cmp + "StrGet(" + v + ", i mod 7 - 1) then s := s + 1 else ch := StrGet(t, 1 + " + k + ")"
                               : "if ch" + cmp + "StrGet(" + v + ", " + k + " + 1) then n := n + 1 else " + Branch(in, nesting);
        default:
          return "t := t + Chr(97 + i mod 5); if Ord(StrGet(t, Length(t) - " + k + ")) > 98 then s := s + 1; "
                 "if Length(t) > " + std::to_string(4 + in.Byte() % 40) + " then t := ''";
      }
    }
    // Functions of texts, characters and numbers whose loops (for, downto, while, repeat) read
    // their text parameters by StrGet, Copy, Pos and Ord, left by exit, failing at some calls
    // (StrGet out of range, a division by zero, Ord or a character given a text of two
    // characters, texts past the string limit), given literals, variables, IntToStr and Copy.
    case 73: {
      static const char* const kArgs[] = {"t", "u", "'a,b,,c'", "IntToStr(i * 7 - s)", "Copy(t, i mod 5 - 1, 3)", "''",
                                          "gs[i mod 8]", "Copy(IntToStr(i), 2, 9)"};
      const std::string a = kArgs[in.Byte() % 8];
      const std::string m = std::to_string(in.Byte() % 9);
      switch (in.Byte() % 7) {
        case 0: return "s := s + TC(" + a + ", ch) + TC(" + a + ", '" + std::string(1, static_cast<char>('a' + in.Byte() % 3)) + "')";
        case 1: return "u := TR(" + a + ", " + m + "); if Length(u) > " + std::to_string(4 + in.Byte() % 60) + " then u := ''";
        case 2: return "if TQ(" + a + ", " + m + ") then " + Branch(in, nesting) + " else n := n + 1";
        case 3: return "s := (s + TD(" + a + ", i mod " + std::to_string(1 + in.Byte() % 9) + ")) mod 1000";
        case 4: return "ch := TK(" + a + "); s := s + Ord(ch) mod 7";
        case 5: return "t := TR(t, i mod " + std::to_string(1 + in.Byte() % 5) + ") + '" + k + "'; if Length(t) > 40 then t := Copy(t, 3, 9)";
        default: return "n := n + TC(TR(" + a + ", 2), 'b')";
      }
    }
    default: return "s := s + 1";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  std::string text =
      "type TP = record a, b: Longint; r: Real; f: Boolean; nm: string; c: Char; end; TN = record p: TP; k: Longint; end;\n"
      "var i, s, n, w, jj, kk, ll, wa, wb: Longint; x, y: Real; d: Double; e: Extended; t, u: string; ok, no: Boolean; bt: Byte; ch: Char;\n"
      "ga: array of Longint; gs: array of string; gr: array of Real; gf: array of Boolean; gp, gq: TP; gv: array of TP; go, gh: TN;\n"
      "function F(m: Longint): Longint; begin if m < 2 then Result := m else Result := F(m - 1) + F(m - 2) end;\n"
      "function G(a, b: Longint): Longint; begin a := a * 2; if a > b then begin Result := a - b; if Result > 5 then "
      "Result := Result div (a - 6) end else begin b := b - a; Result := G(a, b) + 1 end end;\n"
      "procedure P(var a: Longint; b: Longint); var j: Longint; begin j := 0; while j < b do begin j := j + 1;\n"
      "  if j mod 2 = 0 then continue; a := a + j end end;\n"
      "procedure R(var q: TP; m: Longint); var j: Longint; begin for j := 1 to m do begin q.a := q.a + j;\n"
      "  q.b := q.b + q.a mod 5 end end;\n"
      "procedure RO(var o: TN; m: Longint); var j: Longint; begin for j := 1 to m do begin o.p.a := o.p.a + j;\n"
      "  o.p.b := o.p.b + o.p.a mod 5; o.k := o.k - o.p.b mod 3 end end;\n"
      "procedure RS(var q: TP; m: Longint); var j: Longint; begin for j := 1 to m do begin q.nm := q.nm + 'q';\n"
      "  q.a := q.a + Length(q.nm) mod 7; if q.nm > 'qqqq' then q.nm := '' end end;\n"
      "procedure PC(var a: Longint; k: Longint); begin a := a + k; n := n + k mod 3 end;\n"
      "procedure PB(var a: Longint; k: Longint); begin PC(a, k + 1); s := s - 1 end;\n"
      "procedure PA(k: Longint); begin PB(w, k * 2); PC(s, k) end;\n"
      "function FC(k: Longint): Longint; begin Result := k * 3 - 1 end;\n"
      "function FB(k: Longint): Longint; var v: Longint; begin v := FC(k); Result := v div (k mod 5) end;\n"
      "procedure PD(k: Longint); begin SetArrayLength(ga, 2 + k) end;\n"
      "function MX(const v: array of Longint; k: Longint): Longint; var j: Longint; begin Result := v[0];\n"
      "  for j := 1 to High(v) + k - 3 do if v[j] > Result then Result := v[j] + v[j - 1] mod 3 end;\n"
      "procedure PE(k: Longint); begin PD(k - 1); s := s + k end;\n"
      "procedure PR(k: Longint); begin if k > 0 then PR(k - 1) else PE(3) end;\n"
      "function FE(k: Longint): Boolean; begin w := w + 1; Result := k mod 3 = 0 end;\n"
      "function FX(k: Longint): Longint; begin if k > 7 then begin Result := 7; exit end; if k < 0 then exit;\n"
      "  n := n + 1; Result := k * 2 end;\n"
      "function FY(k: Longint): Longint; begin Result := FX(k) + FC(k) mod 5; if Result > 9 then exit;\n"
      "  Result := Result + FB(k) end;\n"
      "procedure PX(k: Longint); begin if k mod 4 = 0 then exit; s := s + k end;\n"
      "function FT(k: Longint): string; begin if k mod 4 = 0 then u := u + 'q'; s := s + 1;\n"
      "  Result := 'T' + IntToStr(k mod 10) end;\n"
      "function FV(k: Longint): string; begin Result := IntToStr(100 div (k mod 7)) + 'v' end;\n"
      "function SL(v: string; k: Longint): string; begin Result := v; while Length(Result) < k do Result := '0' + Result end;\n"
      "function SR(v: string; k: Longint; pad: string): string; begin Result := v;\n"
      "  while Length(Result) <> k do begin Result := Result + pad + ''; if Length(Result) > k then Result := Copy(Result, 1, k) end end;\n"
      "procedure SV(var v: string; k: Longint); begin while Length(v) < k do v := '-' + v end;\n"
      "procedure SW(var v: string; k: Longint); begin while Length(v) <= k do v := u + v + 'z' end;\n"
      "procedure SX(var a, b: Longint); var t: Longint; begin t := a; a := b; b := t + 1 end;\n"
      "procedure SZ(var a: Longint; k: Longint); begin SetArrayLength(ga, k); a := a + k; s := s + a end;\n"
      "procedure SQ(var a, b: Real); var t: Real; begin t := a; a := b + 0.5; b := t end;\n"
      "procedure SY(var a, b: Longint; k: Longint); begin if a > b + k then exit; SX(a, b); s := s + k end;\n"
      "function FZ(var a: Longint): Longint; begin a := a + 3; Result := a mod 7 end;\n"
      "function TC(v: string; c: Char): Longint; var j: Longint; begin Result := 0;\n"
      "  for j := 1 to Length(v) do begin if StrGet(v, j) = c then Result := Result + 1; if Result > 3 then exit end end;\n"
      "function TR(v: string; k: Longint): string; var j: Longint; begin Result := '';\n"
      "  for j := Length(v) downto 1 do Result := Result + Copy(v, j, 1); while Length(Result) < k do Result := '.' + Result;\n"
      "  if k = 7 then Result := Result + Result + Result end;\n"
      "function TQ(v: string; k: Longint): Boolean; var wq: string; begin wq := v; Result := False;\n"
      "  repeat if Pos(',', wq) = 1 then Result := not Result; wq := Copy(wq, 2, k) until (Length(wq) = 0) or (wq > 'b') end;\n"
      "function TD(v: string; k: Longint): Longint; var j: Longint; c: Char; begin Result := 0; j := 1;\n"
      "  while j <= Length(v) + k div 4 do begin c := StrGet(v, j); Result := Result + Ord(c) div (k - 6);\n"
      "    if k = 5 then Result := Result + Ord(Copy(v, j, 2)); j := j + 1 end end;\n"
      "function TK(v: string): Char; var j: Longint; begin Result := '-';\n"
      "  for j := 1 to Length(v) do if (StrGet(v, j) >= '0') and (Copy(v, j, 1) <= '9') then Result := StrGet(v, j) end;\n"
      "begin x := 1.5; y := 0.25; SetArrayLength(gr, 7); SetArrayLength(gf, 6); ";
  text += "SetArrayLength(gs, 8); for i := 0 to 7 do gs[i] := IntToStr(i * 37); ";
  text += "SetArrayLength(ga, " + std::to_string(4 + in.Byte() % 10) + "); SetArrayLength(gv, " +
          std::to_string(3 + in.Byte() % 3) + "); ";
  const bool whileLoop = in.Byte() % 3 == 0;
  const std::string passes = std::to_string(2 + in.Byte() % 60);
  text += whileLoop ? "i := 0; while i < " + passes + " do begin i := i + 1; "
                    : "for i := 1 to " + passes + " do begin ";
  const int count = 1 + in.Byte() % 6;
  for (int i = 0; i < count && in.More(); ++i) text += Statement(in, 0) + "; ";
  text += "end;\n  Writeln(IntToStr(s) + ' ' + IntToStr(n) + ' ' + IntToStr(Trunc(x * 1000)) + ' ' + "
          "IntToStr(Trunc(y * 1000)) + ' ' + IntToStr(Trunc(e)) + ' ' + t + ' ' + u + ' ' + IntToStr(ga[1]) + ' ' + "
          "IntToStr(w) + ' ' + IntToStr(bt) + ' ' + IntToStr(Ord(ch)));\n  Writeln(IntToStr(gp.a) + ' ' + IntToStr(gp.b) + ' ' + "
          "IntToStr(Trunc(gp.r)) + ' ' + IntToStr(gq.b) + ' ' + gp.nm + ' ' + gq.nm + ' ' + gv[1].nm);\n  Writeln(IntToStr(go.p.a) + ' ' + IntToStr(go.p.b) + ' ' + "
          "IntToStr(Trunc(go.p.r)) + ' ' + IntToStr(go.k) + ' ' + IntToStr(gh.p.a) + ' ' + IntToStr(gh.k));\n  for i := 0 to GetArrayLength(gs) - 1 do Writeln(gs[i]);\n"
          "  for i := 0 to GetArrayLength(gv) - 1 do begin Writeln(IntToStr(gv[i].a) + ' ' + IntToStr(gv[i].b) + ' ' + "
          "FloatToStr(gv[i].r) + ' ' + gv[i].nm); if gv[i].f then Writeln('f') end;\n"
          "  for i := 0 to GetArrayLength(ga) - 1 do s := (s * 31 + ga[i]) mod 1000003;\n"
          "  Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(ga)) + ' ' + IntToStr(GetArrayLength(gr)) + ' ' + "
          "IntToStr(GetArrayLength(gf)))\nend.";
  const uint32_t quiet = in.Byte() % 2 ? 1000000 : in.Byte() % 9;
  // Now and then a small string limit, which texts joined and grown meet.
  const int32_t stringLimit = in.Byte() % 3 == 0 ? 20 + in.Byte() % 200 : 0x10000000;
  struct Run {
    uint16_t code = 0;
    int32_t pos = 0;
    Out out;
  };
  std::vector<Run> runs;
  for (int hooked = 0; hooked < 2; ++hooked) {
    for (int compiled = 0; compiled < 2; ++compiled) {
      runs.emplace_back();
      Run& r = runs.back();
      r.out.quiet = quiet;
      script::TIfPasScript engine(&r.out);
      engine.OnUses = SystemUnit;
      engine.CompiledStatements = compiled != 0;
      if (hooked) engine.OnRunLine = Quiet;
      engine.MaxDepth = 1000;
      engine.MaxStringLength = stringLimit;
      engine.SetText(text);
      if (engine.GetErrorCode() != 0) __builtin_trap();  // the menu makes only programs that load
      engine.RunScript();
      if (engine.Depth != 0 || engine.CallStack.Count() != 0 || engine.Locals) __builtin_trap();
      r.code = engine.GetErrorCode();
      r.pos = engine.GetErrorPos();
    }
  }
  for (size_t k = 1; k < runs.size(); ++k) {
    // The hooked runs (the last two) ask the hook at the same statements.
    if (runs[0].code != runs[k].code || runs[0].pos != runs[k].pos || runs[0].out.lines != runs[k].out.lines ||
        (k == 3 && runs[2].out.hooked != runs[3].out.hooked)) {
      fprintf(stderr, "run %zu: %d@%d vs %d@%d\n%s\n", k, runs[0].code, runs[0].pos, runs[k].code, runs[k].pos,
              text.c_str());
      __builtin_trap();
    }
  }
  return 0;
}
