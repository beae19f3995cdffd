// Fields of objects that are elements of an array (`L[i].x`): LONGINT, REAL, EXTENDED, BOOLEAN
// and STRING fields read by the numbers of listed statements and of whole loop passes, beside
// writes of such fields (made by the tokens). Each read looks the element, its object and the
// field up again, so that whatever the token walk would make of it at that very read is what
// the run does: a nil element and a freed object (freed in the loop, by a called procedure, by
// the hook's own procedure) stop the pass before the statement and the tokens raise the error at
// their position; an element given another object of the class, of a class derived from it,
// or nil is found afresh; an index out of range at the first pass, a later one or never. Each
// program runs compiled and as the token walk, unhooked, hooked with stops and with the engine
// let to skip statements, and at small nesting limits; the fields are written out at the end.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class ObjectElementFields : public ::testing::TestWithParam<Case> {};

TEST_P(ObjectElementFields, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

// A point class, one derived from it (its fields after the point's), another class of the same
// field names, and the array L of points with Make(n) filling it.
#define POINTS                                                                                             \
  "type TPt = class x, y: Real; n: Longint; f: Boolean; s: string; e: Extended; end;\n"                    \
  "TPt3 = class(TPt) z: Longint; end; TOther = class n: Longint; x: Real; end;\n"                          \
  "var L: array of TPt; q: TPt3; i, k, c: Longint; t: Real; u: string;\n"                                  \
  "procedure Make(m: Longint); var j: Longint; begin SetArrayLength(L, m); for j := 0 to m - 1 do begin\n" \
  "L[j] := TPt.Create; L[j].x := j; L[j].y := j * 2; L[j].n := j * 3; L[j].f := j mod 2 = 0;\n"            \
  "L[j].s := IntToStr(j); L[j].e := j / 4 end end;\n"                                                      \
  "procedure Show; var j: Longint; begin u := ''; for j := 0 to High(L) do if L[j] <> nil then\n"          \
  "u := u + FloatToStr(L[j].x) + ',' + IntToStr(L[j].n) + ',' + L[j].s + ' '; Writeln(u) end;\n"

const Case kCases[] = {
    // The list of points summed field by field.
    {POINTS "begin Make(20); for k := 1 to 10 do for i := 0 to 19 do t := t + L[i].x * L[i].y;\n"
            "Writeln(FloatToStr(t)); for i := 0 to 19 do L[i].Free end.",
     0},
    // Every kind of field, negated, with neighbours, in conditions, in library calls, compared.
    {POINTS "begin Make(12); for k := 1 to 8 do for i := 1 to 10 do begin\n"
            "c := c + L[i].n * k - L[i - 1].n mod 7 + -L[i + 1].n;\n"
            "t := t + L[i].e / 3 - L[i + 1].y * 0.5 + L[i - 1].x;\n"
            "if L[i].f and not L[i + 1].f then c := c + Length(L[i].s) else if L[i].x > L[i - 1].e then c := c - 1;\n"
            "if L[i].s < L[i + 1].s then c := c + 2; if Copy(L[i].s, 1, 1) = '1' then c := c + 3 end;\n"
            "Writeln(IntToStr(c) + ' ' + FloatToStr(t)); Show end.",
     0},
    // Fields written by the tokens beside the reads, each read after the other's write.
    {POINTS "begin Make(10); for k := 1 to 15 do for i := 0 to 8 do begin L[i].n := L[i].n + L[i + 1].n mod 5 + k;\n"
            "c := c + L[i].n mod 11; L[i + 1].x := L[i + 1].x + L[i].n / 8; t := t + L[i + 1].x;\n"
            "L[i].s := Copy(L[i].s + IntToStr(k mod 10), 1, 4); if L[i].s = '1234' then c := c + 1 end;\n"
            "Writeln(IntToStr(c) + ' ' + FloatToStr(t)); Show end.",
     0},
    // An element left nil: read at the first pass, at a later one.
    {POINTS "begin Make(8); L[0] := nil; for i := 0 to 7 do c := c + L[i].n end.", script::EClassNotCreated},
    {POINTS "begin Make(8); L[5] := nil; for k := 1 to 3 do for i := 0 to 7 do begin c := c + 1; t := t + L[i].x end end.",
     script::EClassNotCreated},
    {POINTS "begin SetArrayLength(L, 6); for i := 0 to 5 do if L[i].f then c := c + 1 end.", script::EClassNotCreated},
    // Objects freed in the loop, read in the same pass, in a later one, or never again.
    {POINTS "begin Make(8); for k := 1 to 4 do for i := 0 to 7 do begin t := t + L[i].y;\n"
            "if (k = 2) and (i = 4) then L[6].Free end end.",
     script::EClassAlreadyFreed},
    {POINTS "begin Make(8); for i := 0 to 7 do begin c := c + L[i].n; L[i].Free; if L[i].f then c := c + 1 end end.",
     script::EClassAlreadyFreed},
    {POINTS "begin Make(8); for i := 0 to 7 do begin c := c + L[i].n; L[i].Free; L[i] := nil end; Writeln(IntToStr(c)) end.",
     0},
    // Freed by a called procedure, and replaced by one.
    {POINTS "procedure Kill(j: Longint); begin L[j].Free end;\n"
            "begin Make(8); for k := 1 to 5 do for i := 0 to 7 do begin c := c + L[i].n; if k * 8 + i = 29 then Kill(3) end end.",
     script::EClassAlreadyFreed},
    {POINTS "procedure Renew(j: Longint); begin L[j].Free; L[j] := TPt.Create; L[j].n := 100 + j end;\n"
            "begin Make(8); for k := 1 to 6 do for i := 0 to 7 do begin c := c + L[i].n mod 13;\n"
            "if (k + i) mod 5 = 0 then Renew((i + 3) mod 8) end; Writeln(IntToStr(c)); Show end.",
     0},
    // Elements given other objects of the class, of a class derived from it, nil.
    {POINTS "begin Make(8); q := TPt3.Create; q.n := 77; q.x := 1.5; q.z := 5;\n"
            "for k := 1 to 6 do for i := 0 to 7 do begin c := c + L[i].n; t := t + L[(i + 1) mod 8].x;\n"
            "if i = k then L[i] := q else if i = k + 1 then L[i] := L[0] end; Writeln(IntToStr(c) + ' ' + FloatToStr(t)); Show end.",
     0},
    {POINTS "begin Make(8); L[2] := TPt3.Create; L[2].n := 4; for k := 1 to 5 do for i := 0 to 7 do c := c + L[i].n;\n"
            "Writeln(IntToStr(c)) end.",
     0},
    {POINTS "begin Make(8); for k := 1 to 5 do for i := 0 to 7 do begin c := c + L[i].n; if c > 150 then L[7] := nil end end.",
     script::EClassNotCreated},
    // An array of the derived class: the fields it inherits and its own.
    {"type TPt = class x: Real; n: Longint; end; TPt3 = class(TPt) z: Longint; end; var M: array of TPt3; i, k, c: Longint; t: Real;\n"
     "begin SetArrayLength(M, 6); for i := 0 to 5 do begin M[i] := TPt3.Create; M[i].n := i; M[i].z := i * i; M[i].x := i / 2 end;\n"
     "for k := 1 to 9 do for i := 0 to 5 do begin c := c + M[i].n * M[i].z mod 7; t := t + M[i].x end;\n"
     "Writeln(IntToStr(c) + ' ' + FloatToStr(t)) end.",
     0},
    // Indexes out of range: at the first pass, at a later one, in a condition.
    {POINTS "begin Make(8); for i := 0 to 7 do c := c + L[i - 1].n end.", script::EOutOfRange},
    {POINTS "begin Make(8); for k := 1 to 3 do for i := 0 to 7 do begin c := c + 1; t := t + L[i + k - 2].x end end.",
     script::EOutOfRange},
    {POINTS "begin Make(8); for i := 0 to 20 do if L[i].f then c := c + L[i mod 8].n end.", script::EOutOfRange},
    // Whole inner loops read every element's fields again and again, and between them objects
    // are freed, made anew, moved to other elements or replaced by ones of a derived class: each
    // read after such a change finds the element's object and its field afresh (an object freed
    // by the script, an element given another object, a field of a new object at the same place).
    {POINTS "begin Make(8); for k := 1 to 7 do begin for i := 0 to 7 do t := t + L[i].x * L[i].y + L[i].n;\n"
            "L[k].Free; L[k] := TPt.Create; L[k].x := k * 10; L[k].n := -k end; Writeln(FloatToStr(t)); Show end.",
     0},
    {POINTS "procedure Swap(a, b: Longint); var w: TPt; begin w := L[a]; L[a] := L[b]; L[b] := w end;\n"
            "begin Make(8); for k := 1 to 9 do begin for i := 0 to 7 do begin t := t + L[i].x * (i + 1); c := c + L[i].n end;\n"
            "Swap(k mod 8, (k * 3) mod 8); L[(k + 2) mod 8].y := k end; Writeln(IntToStr(c) + ' ' + FloatToStr(t)); Show end.",
     0},
    {POINTS "begin Make(8); for k := 1 to 5 do begin for i := 0 to 7 do t := t + L[i].x + L[i].y; if k = 3 then L[5].Free end end.",
     script::EClassAlreadyFreed},
    {POINTS "begin Make(8); for k := 1 to 5 do begin for i := 0 to 7 do c := c + L[i].n; if k = 2 then L[4].Free;\n"
            "if k = 2 then L[4] := TPt.Create end; Writeln(IntToStr(c)) end.",
     0},
    {POINTS "begin Make(8); q := TPt3.Create; q.n := 50; q.x := 2.5;\n"
            "for k := 1 to 5 do begin for i := 0 to 7 do begin c := c + L[i].n; t := t + L[i].x end; if k = 2 then L[6] := q;\n"
            "if k = 4 then L[6] := TPt.Create end; Writeln(IntToStr(c) + ' ' + FloatToStr(t)) end.",
     0},
    {POINTS "begin Make(8); for k := 1 to 4 do begin for i := 0 to 7 do c := c + L[i].n; if k = 2 then L[3] := nil end end.",
     script::EClassNotCreated},
    // Objects of another list freed between the passes, and the list itself made anew.
    {POINTS "var M: array of TPt;\nbegin Make(6); SetArrayLength(M, 6); for k := 1 to 6 do begin M[k - 1] := TPt.Create;\n"
            "for i := 0 to 5 do t := t + L[i].x * L[i].y; M[k - 1].Free; if k = 4 then Make(6) end; Writeln(FloatToStr(t)) end.",
     0},
    // The array resized by a called procedure between reads.
    {POINTS "procedure Cut(m: Longint); begin SetArrayLength(L, m) end;\n"
            "begin Make(8); for k := 1 to 4 do for i := 0 to 7 do begin c := c + L[i].n; if (k = 3) and (i = 2) then Cut(5) end end.",
     script::EOutOfRange},
    // Division by a field that is zero.
    {POINTS "begin Make(8); for i := 7 downto 0 do c := c + 100 div L[i].n end.", script::EDivideByZero},
    // Fields that are no fields the numbers read, a method, an unknown name: as the tokens.
    {"type TA = class n: Longint; function Twice: Longint; end; function TA.Twice: Longint; begin Result := n * 2 end;\n"
     "var A: array of TA; i, c: Longint;\n"
     "begin SetArrayLength(A, 5); for i := 0 to 4 do begin A[i] := TA.Create; A[i].n := i end;\n"
     "for i := 0 to 4 do c := c + A[i].Twice + A[i].n; Writeln(IntToStr(c)) end.",
     0},
    {POINTS "begin Make(4); for i := 0 to 3 do c := c + L[i].w end.", script::EUnknownIdentifier},
    // A routine's own array of objects, and an array given as a var parameter.
    {POINTS "function Sum(m: Longint): Real; var W: array of TPt; j: Longint; begin SetArrayLength(W, m);\n"
            "for j := 0 to m - 1 do begin W[j] := TPt.Create; W[j].x := j * 1.5 end; Result := 0;\n"
            "for j := 0 to m - 1 do Result := Result + W[j].x * 2; for j := 0 to m - 1 do W[j].Free end;\n"
            "begin for k := 1 to 6 do t := t + Sum(k); Writeln(FloatToStr(t)) end.",
     0},
    {"type TPt = class n: Longint; end; TA = array of TPt; var G: TA; i, c: Longint;\n"
     "procedure Add(var v: TA; var r: Longint); var j: Longint; begin for j := 0 to High(v) do r := r + v[j].n end;\n"
     "begin SetArrayLength(G, 5); for i := 0 to 4 do begin G[i] := TPt.Create; G[i].n := i * 10 end;\n"
     "for i := 1 to 6 do begin Add(G, c); if i = 4 then G[2].Free end end.",
     script::EClassAlreadyFreed},
    // Reads of fields in the loop that fills the list, read before its first object is made
    // (in an assignment's value and in a condition) and taken again once objects were made.
    {POINTS "begin SetArrayLength(L, 10); for i := 0 to 9 do begin L[i] := TPt.Create; L[i].n := i * 3; c := c + L[i].n;\n"
            "L[i].x := i; t := t + L[i].x * L[i].n; if L[i].n mod 2 = 0 then c := c + 1 end;\n"
            "for k := 1 to 5 do for i := 0 to 9 do t := t + L[i].x * L[i].y; Writeln(IntToStr(c) + ' ' + FloatToStr(t)) end.",
     0},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do begin if i <> 5 then L[i] := TPt.Create; c := c + L[i].n end end.",
     script::EClassNotCreated},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do begin L[i] := TPt.Create; if i = 4 then L[1].Free;\n"
            "t := t + L[i].x end; for i := 0 to 7 do t := t + L[i].y end.",
     script::EClassAlreadyFreed},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do begin if i < 3 then L[i] := TPt3.Create else L[i] := TPt.Create;\n"
            "L[i].n := i; c := c + L[i].n * 2 end; for k := 1 to 3 do for i := 0 to 7 do c := c + L[i].n; Writeln(IntToStr(c)) end.",
     0},
    // Two fields of the same element in one operation (the element found once for both):
    // every operation and kind, a division by a field that is zero, a nil element, an object
    // freed, one of a derived class, an index out of range, and fields of neighbours beside them.
    {POINTS "begin Make(9); for k := 1 to 6 do for i := 0 to 8 do begin t := t + L[i].x * L[i].y - L[i].y / (L[i].x + 1);\n"
            "t := t + (L[i].e + L[i].e) * (L[i].x - L[i].y) + L[i].x * L[(i + 1) mod 9].y + L[i].e * L[i].x end;\n"
            "Writeln(FloatToStr(t)) end.",
     0},
    {POINTS "begin Make(8); for k := 1 to 3 do for i := 7 downto 0 do t := t + L[i].y / L[i].x end.", script::EDivideByZero},
    {POINTS "begin Make(8); L[6] := nil; for k := 1 to 3 do for i := 0 to 7 do t := t + L[i].x * L[i].y end.",
     script::EClassNotCreated},
    {POINTS "begin Make(8); for k := 1 to 4 do begin for i := 0 to 7 do t := t + L[i].x * L[i].y; if k = 3 then L[2].Free end end.",
     script::EClassAlreadyFreed},
    {POINTS "begin Make(8); q := TPt3.Create; q.x := 3; q.y := 4; for k := 1 to 5 do begin for i := 0 to 7 do\n"
            "t := t + L[i].x * L[i].y - L[i].e * L[i].e; if k = 2 then L[5] := q; if k = 4 then L[5] := TPt.Create end;\n"
            "Writeln(FloatToStr(t)) end.",
     0},
    {POINTS "begin Make(8); for k := 1 to 3 do for i := 0 to 8 do t := t + L[i].x * L[i].y end.", script::EOutOfRange},
    {POINTS "begin Make(6); for k := 1 to 4 do for i := 0 to 5 do begin t := t + L[i].x * L[i].y;\n"
            "L[i].x := L[i].x * L[i].y / 7; L[i].y := L[i].x - L[i].y end; Writeln(FloatToStr(t)); Show end.",
     0},
};

#undef POINTS

INSTANTIATE_TEST_SUITE_P(Programs, ObjectElementFields, ::testing::ValuesIn(kCases));

// The hook's own procedure frees objects of the list, puts others in their place, leaves
// elements nil or resizes the list between the passes the engine takes.
TEST(ObjectElementFieldsUnderHookEvents, FindTheObjectsAgain) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k, c, e: Longint; t: Real;\n"
      "procedure OnHook; begin e := e + 1; if e mod 13 = 0 then begin L[e mod 6].Free; L[e mod 6] := TPt.Create;\n"
      "L[e mod 6].n := e end end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do begin L[i] := TPt.Create; L[i].n := i; L[i].x := i / 2 end;\n"
      "for k := 1 to 60 do for i := 0 to 5 do begin c := c + L[i].n mod 9; t := t + L[i].x end;\n"
      "Writeln(IntToStr(c) + ' ' + FloatToStr(t) + ' ' + IntToStr(e)) end.",
      "type TPt = class n: Longint; end; var L: array of TPt; i, k, c, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 70 then L[3].Free end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do begin L[i] := TPt.Create; L[i].n := i end;\n"
      "for k := 1 to 60 do for i := 0 to 5 do c := c + L[i].n end.",
      "type TPt = class n: Longint; end; var L: array of TPt; i, k, c, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 90 then L[4] := nil else if e = 50 then SetArrayLength(L, 5) end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do begin L[i] := TPt.Create; L[i].n := i end;\n"
      "for k := 1 to 60 do for i := 0 to 4 do c := c + L[i].n end.",
      // Elements swapped by the hook's procedure, an object freed and its element given a new one.
      "type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k, c, e: Longint; t: Real;\n"
      "procedure OnHook; var w: TPt; begin e := e + 1; if e mod 7 = 0 then begin w := L[e mod 6]; L[e mod 6] := L[(e + 1) mod 6];\n"
      "L[(e + 1) mod 6] := w end; if e mod 29 = 0 then begin L[2].Free; L[2] := TPt.Create; L[2].n := e; L[2].x := e / 3 end end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do begin L[i] := TPt.Create; L[i].n := i; L[i].x := i / 2 end;\n"
      "for k := 1 to 80 do for i := 0 to 5 do begin c := c + L[i].n * (i + 1); t := t + L[i].x * L[i].n end;\n"
      "Writeln(IntToStr(c) + ' ' + FloatToStr(t) + ' ' + IntToStr(e)) end.",
      // Reads in the loop that fills the list, read before its first object is made, while the
      // hook's procedure frees and replaces objects.
      "type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k, c, e: Longint; t: Real;\n"
      "procedure OnHook; begin e := e + 1; if (e mod 9 = 0) and (L[e mod 5] <> nil) then begin L[e mod 5].Free;\n"
      "L[e mod 5] := TPt.Create; L[e mod 5].n := e end end;\n"
      "begin SetArrayLength(L, 5); for k := 1 to 50 do for i := 0 to 4 do begin if k = 1 then L[i] := TPt.Create;\n"
      "c := c + L[i].n mod 5; t := t + L[i].x + k end;\n"
      "Writeln(IntToStr(c) + ' ' + FloatToStr(t) + ' ' + IntToStr(e)) end.",
  });
}

// Reads of elements' fields at every nesting limit, where the statements meet the limit at
// different places: in the main block and in a function called from a loop.
TEST(ObjectElementFieldsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k, c: Longint; t: Real;\n"
       "begin SetArrayLength(L, 4); for i := 0 to 3 do begin L[i] := TPt.Create; L[i].n := i; L[i].x := i end;\n"
       "for k := 1 to 5 do for i := 0 to 3 do begin c := c + L[i].n * (L[(i + 1) mod 4].n + 1); t := t + L[i].x end end.",
       "type TPt = class n: Longint; end; var L: array of TPt; i, c: Longint;\n"
       "function F(j: Longint): Longint; var m: Longint; begin Result := 0; for m := 0 to j do Result := Result + L[m].n end;\n"
       "begin SetArrayLength(L, 4); for i := 0 to 3 do begin L[i] := TPt.Create; L[i].n := i + 1 end;\n"
       "for i := 0 to 4 do c := c + F(i) end.",
       "type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k, c: Longint; t: Real;\n"
       "begin SetArrayLength(L, 4); for i := 0 to 3 do begin L[i] := TPt.Create; L[i].n := i; c := c + L[i].n * 2 end;\n"
       "for k := 1 to 5 do for i := 0 to 3 do t := t + L[i].n * L[(i + 1) mod 4].n end."},
      1, 14);
}

}  // namespace
