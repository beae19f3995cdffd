// Fields of objects that are elements of an array written by assignments (`L[i].x := ...`):
// LONGINT, BYTE, REAL, EXTENDED and BOOLEAN fields written where they lie by the numbers of
// listed statements and of whole loop passes. Each write looks the element, its object and the
// field up again, after the index and before the value, as the tokens find the target: a nil
// element, a freed object (freed in the loop, by a called procedure, by the hook's own
// procedure), an element given an object of a derived class, an index out of range, each at the
// first pass or a later one, leave the statement to the tokens, which raise the error at their
// position (before an error of the value, as they find the target first). Each program runs
// compiled and as the token walk, unhooked, hooked with stops and with the engine let to skip
// statements, and at small nesting limits; the fields are written out at the end.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class ObjectElementFieldWrites : public ::testing::TestWithParam<Case> {};

TEST_P(ObjectElementFieldWrites, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

// A point class, one derived from it, the array L of points, Make(n) filling it and Show
// writing every field out.
#define POINTS                                                                                             \
  "type TPt = class x, y: Real; n: Longint; f: Boolean; b: Byte; e: Extended; s: string; end;\n"           \
  "TPt3 = class(TPt) z: Longint; end;\n"                                                                   \
  "var L: array of TPt; q: TPt3; i, k, c: Longint; t: Real;\n"                                             \
  "procedure Make(m: Longint); var j: Longint; begin SetArrayLength(L, m); for j := 0 to m - 1 do begin\n" \
  "L[j] := TPt.Create; L[j].x := j; L[j].y := j * 2; L[j].n := j * 3 end end;\n"                           \
  "procedure Show; var j: Longint; u: string; begin for j := 0 to High(L) do if L[j] <> nil then\n"        \
  "u := u + FloatToStr(L[j].x) + ',' + FloatToStr(L[j].y) + ',' + IntToStr(L[j].n) + ',' + IntToStr(L[j].b) +\n" \
  "',' + FloatToStr(L[j].e) + ' '; Writeln(u) end;\n"

const Case kCases[] = {
    // Fields updated from themselves and each other, pass after pass.
    {POINTS "begin Make(12); for k := 1 to 20 do for i := 0 to 11 do begin L[i].x := L[i].x * 0.5 + L[i].y;\n"
            "L[i].n := L[i].n + k; L[i].e := L[i].e + L[i].n / 3; L[i].f := L[i].n mod 3 = 0; L[i].b := L[i].b + 7 end;\n"
            "for i := 0 to 11 do if L[i].f then c := c + 1; Writeln(IntToStr(c)); Show end.",
     0},
    // Neighbours written from each other, each write read by the next statement.
    {POINTS "begin Make(10); for k := 1 to 12 do for i := 1 to 8 do begin L[i + 1].n := L[i - 1].n + L[i].n mod 17;\n"
            "c := c + L[i + 1].n mod 5; L[i - 1].y := L[i + 1].n / 4; t := t + L[i - 1].y end;\n"
            "Writeln(IntToStr(c) + ' ' + FloatToStr(t)); Show end.",
     0},
    // Writes in the branches of an if statement of the loop, and a string field beside them.
    {POINTS "begin Make(9); for k := 1 to 10 do for i := 0 to 8 do if (L[i].n + k) mod 2 = 0 then L[i].x := L[i].x + k\n"
            "else begin L[i].y := L[i].y - 1; L[i].s := L[i].s + 'a' end; Show end.",
     0},
    // LONGINT wrap-around, a BYTE field past 255, a REAL field given a LONGINT value.
    {POINTS "begin Make(4); L[1].n := 2147483600; for k := 1 to 30 do for i := 0 to 3 do begin L[i].n := L[i].n + 13;\n"
            "L[i].b := L[i].b + 29; L[i].y := L[i].n end; Show end.",
     0},
    // A LONGINT field given a REAL value, a BOOLEAN field given a number: the tokens' errors.
    {POINTS "begin Make(4); for i := 0 to 3 do L[i].n := L[i].x / 2 end.", script::ETypeMismatch},
    {POINTS "begin Make(4); for k := 1 to 3 do for i := 0 to 3 do begin c := c + 1; if k = 2 then L[i].f := c end end.",
     script::ETypeMismatch},
    // An element left nil: written at the first pass, at a later one.
    {POINTS "begin Make(8); L[0] := nil; for i := 0 to 7 do L[i].n := i end.", script::EClassNotCreated},
    {POINTS "begin Make(8); L[5] := nil; for k := 1 to 3 do for i := 0 to 7 do begin c := c + 1; L[i].x := L[i].x + 1 end end.",
     script::EClassNotCreated},
    {POINTS "begin SetArrayLength(L, 6); for i := 0 to 5 do L[i].f := True end.", script::EClassNotCreated},
    // The target found before the value: a nil element before a division by zero in the value.
    {POINTS "begin Make(8); L[3] := nil; for i := 0 to 7 do L[i].n := 100 div (3 - i) end.", script::EClassNotCreated},
    {POINTS "begin Make(8); L[5] := nil; for i := 0 to 7 do L[i].n := 100 div (3 - i) end.", script::EDivideByZero},
    // Objects freed in the loop, written in the same pass, in a later one, or never again.
    {POINTS "begin Make(8); for k := 1 to 4 do for i := 0 to 7 do begin L[i].y := L[i].y + k;\n"
            "if (k = 2) and (i = 4) then L[6].Free end end.",
     script::EClassAlreadyFreed},
    {POINTS "begin Make(8); for i := 0 to 7 do begin L[i].n := i; L[i].Free; L[i].n := 1 end end.",
     script::EClassAlreadyFreed},
    {POINTS "begin Make(8); for i := 0 to 7 do begin L[i].n := L[i].n + 1; L[i].Free; L[i] := nil end; Show end.", 0},
    // Freed by a called procedure, and replaced by one.
    {POINTS "procedure Kill(j: Longint); begin L[j].Free end;\n"
            "begin Make(8); for k := 1 to 5 do for i := 0 to 7 do begin L[i].n := L[i].n + k; if k * 8 + i = 29 then Kill(3) end end.",
     script::EClassAlreadyFreed},
    {POINTS "procedure Renew(j: Longint); begin L[j].Free; L[j] := TPt.Create; L[j].n := 100 + j end;\n"
            "begin Make(8); for k := 1 to 6 do for i := 0 to 7 do begin L[i].n := L[i].n mod 13 + k;\n"
            "if (k + i) mod 5 = 0 then Renew((i + 3) mod 8) end; Show end.",
     0},
    // Elements given other objects of the class, of a class derived from it (written by the
    // tokens), nil.
    {POINTS "begin Make(8); q := TPt3.Create; q.n := 77; q.z := 5;\n"
            "for k := 1 to 6 do for i := 0 to 7 do begin L[i].n := L[i].n + 1; L[(i + 1) mod 8].x := L[i].n * 0.5;\n"
            "if i = k then L[i] := q else if i = k + 1 then L[i] := L[0] end; Writeln(IntToStr(q.n)); Show end.",
     0},
    {POINTS "begin Make(8); L[2] := TPt3.Create; for k := 1 to 5 do for i := 0 to 7 do L[i].n := L[i].n + i; Show end.", 0},
    {POINTS "begin Make(8); for k := 1 to 5 do for i := 0 to 7 do begin L[i].n := L[i].n + 1; if L[i].n > 20 then L[7] := nil end end.",
     script::EClassNotCreated},
    // An array of the derived class: the fields it inherits and its own.
    {"type TPt = class x: Real; n: Longint; end; TPt3 = class(TPt) z: Longint; end; var M: array of TPt3; i, k, c: Longint;\n"
     "begin SetArrayLength(M, 6); for i := 0 to 5 do M[i] := TPt3.Create;\n"
     "for k := 1 to 9 do for i := 0 to 5 do begin M[i].n := M[i].n + i; M[i].z := M[i].z + M[i].n mod 7; M[i].x := M[i].z / 2 end;\n"
     "for i := 0 to 5 do c := c + M[i].n * M[i].z; Writeln(IntToStr(c) + ' ' + FloatToStr(M[5].x)) end.",
     0},
    // Indexes out of range: at the first pass, at a later one.
    {POINTS "begin Make(8); for i := 0 to 7 do L[i - 1].n := 1 end.", script::EOutOfRange},
    {POINTS "begin Make(8); for k := 1 to 3 do for i := 0 to 7 do begin c := c + 1; L[i + k - 2].x := c end end.",
     script::EOutOfRange},
    // The array resized by a called procedure between writes.
    {POINTS "procedure Cut(m: Longint); begin SetArrayLength(L, m) end;\n"
            "begin Make(8); for k := 1 to 4 do for i := 0 to 7 do begin L[i].n := k; if (k = 3) and (i = 2) then Cut(5) end end.",
     script::EOutOfRange},
    // A name that is no field, a method's name: as the tokens.
    {POINTS "begin Make(4); for i := 0 to 3 do L[i].w := 1 end.", script::EUnknownIdentifier},
    // A routine's own array of objects, and an array given as a var parameter.
    {POINTS "function Sum(m: Longint): Real; var W: array of TPt; j: Longint; begin SetArrayLength(W, m);\n"
            "for j := 0 to m - 1 do W[j] := TPt.Create; for j := 0 to m - 1 do W[j].x := j * 1.5;\n"
            "for j := 0 to m - 1 do W[j].y := W[j].x + W[(j + 1) mod m].x; Result := 0;\n"
            "for j := 0 to m - 1 do Result := Result + W[j].y; for j := 0 to m - 1 do W[j].Free end;\n"
            "begin for k := 1 to 6 do t := t + Sum(k); Writeln(FloatToStr(t)) end.",
     0},
    {"type TPt = class n: Longint; end; TA = array of TPt; var G: TA; i, c: Longint;\n"
     "procedure Add(var v: TA; d: Longint); var j: Longint; begin for j := 0 to High(v) do v[j].n := v[j].n + d end;\n"
     "begin SetArrayLength(G, 5); for i := 0 to 4 do G[i] := TPt.Create;\n"
     "for i := 1 to 6 do begin Add(G, i); if i = 4 then G[2].Free end end.",
     script::EClassAlreadyFreed},
    // Writes read before any element holds an object (the list is first read as the loop that
    // fills the array begins) and taken again once objects were made: the rest of the loop and
    // the later loops write them where they lie, each element looked up afresh.
    {POINTS "begin SetArrayLength(L, 12); for i := 0 to 11 do begin L[i] := TPt.Create; L[i].x := i; L[i].y := i * 2;\n"
            "L[i].n := i * 3; L[i].e := L[i].x / 4; L[i].b := i * 40 end;\n"
            "for k := 1 to 6 do for i := 0 to 11 do L[i].x := L[i].x + L[i].y * k; Show end.",
     0},
    {POINTS "begin for k := 1 to 3 do begin SetArrayLength(L, 0); SetArrayLength(L, 7);\n"
            "for i := 0 to 6 do begin L[i] := TPt.Create; L[i].n := i + k; L[i].f := i mod 2 = 0 end;\n"
            "for i := 0 to 6 do if L[i].f then c := c + L[i].n end; Writeln(IntToStr(c)); Show end.",
     0},
    // An element left nil, and one given nil again, after the writes were taken again.
    {POINTS "begin SetArrayLength(L, 10); for i := 0 to 9 do begin if i <> 6 then L[i] := TPt.Create; L[i].n := i end end.",
     script::EClassNotCreated},
    {POINTS "begin SetArrayLength(L, 8); for k := 1 to 3 do for i := 0 to 7 do begin if k = 1 then L[i] := TPt.Create;\n"
            "L[i].n := L[i].n + k; if (k = 2) and (i = 5) then L[3] := nil end end.",
     script::EClassNotCreated},
    // The first objects made of a derived class (whose fields the writes are not read from),
    // then objects of the array's own class; an array that holds derived ones only.
    {POINTS "begin SetArrayLength(L, 9); for i := 0 to 8 do begin if i mod 3 = 0 then L[i] := TPt3.Create else L[i] := TPt.Create;\n"
            "L[i].n := i; L[i].x := L[i].n / 2; L[i].y := L[i].x + 1 end;\n"
            "for k := 1 to 4 do for i := 0 to 8 do L[i].n := L[i].n + k; Show end.",
     0},
    {POINTS "begin SetArrayLength(L, 6); for k := 1 to 3 do for i := 0 to 5 do begin if k = 1 then L[i] := TPt3.Create;\n"
            "L[i].n := L[i].n + i * k; L[i].x := L[i].n / 3 end; Show end.",
     0},
    // Objects made elsewhere and put into the elements; the list filled through a variable.
    {POINTS "begin q := TPt3.Create; SetArrayLength(L, 6); for i := 0 to 5 do begin L[i] := TPt.Create; if i = 2 then L[i] := q;\n"
            "L[i].n := i * 5 end; Writeln(IntToStr(q.n)); Show end.",
     0},
    // Objects freed while the list is filled, between the loops, and freed and made anew in
    // each pass.
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do begin L[i] := TPt.Create; L[i].x := i; if i = 5 then L[2].Free end;\n"
            "for i := 0 to 7 do L[i].y := L[i].x end.",
     script::EClassAlreadyFreed},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do begin L[i] := TPt.Create; L[i].n := i end; L[4].Free;\n"
            "for i := 0 to 7 do L[i].n := L[i].n + 1 end.",
     script::EClassAlreadyFreed},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do begin L[i] := TPt.Create; L[i].n := i; L[i].Free;\n"
            "L[i] := TPt.Create; L[i].n := L[i].n + 2; L[i].x := i end; Show end.",
     0},
    // Filled by a called procedure whose loop is read before its first object is made, called
    // again for a list of another length.
    {POINTS "procedure Fill(m: Longint); var j: Longint; begin SetArrayLength(L, m); for j := 0 to m - 1 do begin\n"
            "L[j] := TPt.Create; L[j].n := j * j; L[j].y := L[j].n - 1 end end;\n"
            "begin for k := 1 to 4 do begin Fill(k * 3); for i := 0 to High(L) do c := c + L[i].n end; Writeln(IntToStr(c)); Show end.",
     0},
};

// Objects made by TOBJECT's Create into elements and freed through them (`L[i] := TPt.Create`,
// `L[i + 1].Free`), beside the writes and reads of their fields: each statement finds the array,
// the index's variable and the element as the general path finds them, and leaves anything else
// to it (an index out of range, a nil or freed object, a class that does not fit the element, a
// destructor of the script's own, a member named Free that is a field, a read-only array).
const Case kMadeAndFreed[] = {
    {POINTS "begin SetArrayLength(L, 10); for k := 1 to 3 do begin for i := 0 to 9 do begin L[i] := TPt.Create; L[i].n := i * k end;\n"
            "for i := 0 to 9 do c := c + L[i].n; for i := 9 downto 0 do L[i].Free end; Writeln(IntToStr(c)) end.",
     0},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 6 do begin L[i + 1] := TPt.Create; L[i + 1].x := i end;\n"
            "L[0] := TPt3.Create; for i := 1 to 8 do L[i - 1].Free end.",
     0},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do L[i + 1] := TPt.Create end.", script::EOutOfRange},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do L[i] := TPt.Create; for i := 0 to 7 do L[i - 1].Free end.",
     script::EOutOfRange},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do if i <> 3 then L[i] := TPt.Create; for i := 0 to 7 do L[i].Free end.",
     script::EClassNotCreated},
    {POINTS "begin SetArrayLength(L, 8); for i := 0 to 7 do L[i] := TPt.Create; for i := 0 to 7 do begin L[i].Free;\n"
            "if i = 5 then L[2].Free end end.",
     script::EClassAlreadyFreed},
    {POINTS "begin SetArrayLength(L, 6); for k := 1 to 4 do for i := 0 to 5 do begin L[i] := TPt.Create; L[i].n := k;\n"
            "if (i + k) mod 3 = 0 then L[i] := TPt3.Create; c := c + L[i].n; L[i].Free end; Writeln(IntToStr(c)) end.",
     0},
    // A class that does not fit the element, an array of the derived class given the base's.
    {"type TPt = class n: Longint; end; TQ = class m: Longint; end; var L: array of TPt; i: Longint;\n"
     "begin SetArrayLength(L, 4); for i := 0 to 3 do L[i] := TQ.Create end.",
     script::ETypeMismatch},
    {"type TPt = class n: Longint; end; TPt3 = class(TPt) z: Longint; end; var M: array of TPt3; i: Longint;\n"
     "begin SetArrayLength(M, 4); for i := 0 to 3 do M[i] := TPt3.Create; for i := 0 to 3 do M[i] := TPt.Create end.",
     script::ETypeMismatch},
    // A destructor of the script's own, a Free that is a method of the script, a field named Free.
    {"type TA = class n: Longint; destructor Destroy; override; end; var A: array of TA; i, c: Longint;\n"
     "destructor TA.Destroy; begin c := c + n end;\n"
     "begin SetArrayLength(A, 5); for i := 0 to 4 do begin A[i] := TA.Create; A[i].n := i + 1 end;\n"
     "for i := 0 to 4 do A[i].Free; Writeln(IntToStr(c)) end.",
     0},
    {"type TA = class n: Longint; procedure Free; end; var A: array of TA; i, k, c: Longint;\n"
     "procedure TA.Free; begin c := c + n end;\n"
     "begin SetArrayLength(A, 5); for i := 0 to 4 do begin A[i] := TA.Create; A[i].n := i + 1 end;\n"
     "for k := 1 to 2 do for i := 0 to 4 do A[i].Free; Writeln(IntToStr(c)) end.",
     0},
    {"type TA = class n, Free: Longint; end; var A: array of TA; i: Longint;\n"
     "begin SetArrayLength(A, 5); for i := 0 to 4 do A[i] := TA.Create; for i := 0 to 4 do A[i].Free end.",
     script::EAssignmentExpected},
    // The array a routine's own, a var parameter, a const one; an index variable of the
    // routine's; the index a global hidden by a local.
    {"type TPt = class n: Longint; end; TA = array of TPt; var G: TA; i, c: Longint;\n"
     "procedure Fill(var v: TA; m: Longint); var j: Longint; begin SetArrayLength(v, m); for j := 0 to m - 1 do begin\n"
     "v[j] := TPt.Create; v[j].n := j end end;\n"
     "procedure Drop(const v: TA); var j: Longint; begin for j := 0 to High(v) do v[j].Free end;\n"
     "function Sum(m: Longint): Longint; var W: TA; i: Longint; begin SetArrayLength(W, m); Result := 0;\n"
     "for i := 0 to m - 1 do begin W[i] := TPt.Create; W[i].n := i * i; Result := Result + W[i].n; W[i].Free end end;\n"
     "begin for i := 1 to 4 do begin Fill(G, i + 2); c := c + Sum(i) + G[i].n; Drop(G) end; Writeln(IntToStr(c)) end.",
     0},
    {"type TPt = class n: Longint; end; TA = array of TPt; var G: TA; i: Longint;\n"
     "procedure Renew(const v: TA); var j: Longint; begin for j := 0 to High(v) do v[j] := TPt.Create end;\n"
     "begin SetArrayLength(G, 3); Renew(G) end.",
     0},
};

#undef POINTS

INSTANTIATE_TEST_SUITE_P(Programs, ObjectElementFieldWrites, ::testing::ValuesIn(kCases));

class ObjectElementsMadeAndFreed : public ::testing::TestWithParam<Case> {};

TEST_P(ObjectElementsMadeAndFreed, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

INSTANTIATE_TEST_SUITE_P(Programs, ObjectElementsMadeAndFreed, ::testing::ValuesIn(kMadeAndFreed));

// The hook's own procedure frees objects of the list, puts others in their place, leaves
// elements nil or resizes the list between the passes that write their fields.
TEST(ObjectElementFieldWritesUnderHookEvents, FindTheObjectsAgain) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k, c, e: Longint; t: Real;\n"
      "procedure OnHook; begin e := e + 1; if e mod 13 = 0 then begin L[e mod 6].Free; L[e mod 6] := TPt.Create;\n"
      "L[e mod 6].n := e end end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do L[i] := TPt.Create;\n"
      "for k := 1 to 60 do for i := 0 to 5 do begin L[i].n := L[i].n + k mod 9; L[i].x := L[i].x + L[i].n / 2 end;\n"
      "for i := 0 to 5 do begin c := c + L[i].n; t := t + L[i].x end;\n"
      "Writeln(IntToStr(c) + ' ' + FloatToStr(t) + ' ' + IntToStr(e)) end.",
      "type TPt = class n: Longint; end; var L: array of TPt; i, k, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 70 then L[3].Free end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do L[i] := TPt.Create;\n"
      "for k := 1 to 60 do for i := 0 to 5 do L[i].n := L[i].n + k end.",
      "type TPt = class n: Longint; end; var L: array of TPt; i, k, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 90 then L[4] := nil else if e = 50 then SetArrayLength(L, 5) end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do L[i] := TPt.Create;\n"
      "for k := 1 to 60 do for i := 0 to 4 do L[i].n := L[i].n + i end.",
      // The list's writes read before its first object is made, while the hook's procedure
      // frees objects, puts new ones in their place or leaves an element nil.
      "type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k, c, e: Longint; t: Real;\n"
      "procedure OnHook; begin e := e + 1; if (e mod 11 = 0) and (L[e mod 6] <> nil) then begin L[e mod 6].Free;\n"
      "L[e mod 6] := TPt.Create; L[e mod 6].n := e end end;\n"
      "begin SetArrayLength(L, 6); for k := 1 to 40 do for i := 0 to 5 do begin if k = 1 then L[i] := TPt.Create;\n"
      "L[i].n := L[i].n + k mod 7; L[i].x := L[i].x + L[i].n / 2 end;\n"
      "for i := 0 to 5 do begin c := c + L[i].n; t := t + L[i].x end;\n"
      "Writeln(IntToStr(c) + ' ' + FloatToStr(t) + ' ' + IntToStr(e)) end.",
      "type TPt = class n: Longint; end; var L: array of TPt; i, j, k, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 25 then for j := 0 to 5 do L[j] := TPt.Create;\n"
      "if e = 140 then L[2] := nil end;\n"
      "begin SetArrayLength(L, 6); for k := 1 to 60 do for i := 0 to 5 do if L[i] <> nil then L[i].n := L[i].n + k end.",
      "type TPt = class n: Longint; end; var L: array of TPt; i, k, e: Longint;\n"
      "procedure OnHook; begin e := e + 1; if e = 30 then L[1].Free end;\n"
      "begin SetArrayLength(L, 6); for i := 0 to 5 do begin L[i] := TPt.Create; L[i].n := i end;\n"
      "for k := 1 to 60 do for i := 0 to 5 do L[i].n := L[i].n + k end.",
      // Objects made into the elements and freed through them while the hook's procedure frees
      // some, makes others or leaves an element nil.
      "type TPt = class n: Longint; end; var L: array of TPt; i, k, e, c: Longint;\n"
      "procedure OnHook; begin e := e + 1; if (e mod 7 = 0) and (L[e mod 5] <> nil) then begin L[e mod 5].Free;\n"
      "L[e mod 5] := nil end else if e mod 11 = 0 then L[e mod 5] := TPt.Create end;\n"
      "begin SetArrayLength(L, 5); for k := 1 to 30 do begin for i := 0 to 4 do begin L[i] := TPt.Create; L[i].n := k end;\n"
      "for i := 0 to 4 do if L[i] <> nil then c := c + L[i].n; for i := 0 to 4 do if L[i] <> nil then L[i].Free end;\n"
      "Writeln(IntToStr(c) + ' ' + IntToStr(e)) end.",
  });
}

// Writes of elements' fields at every nesting limit: in the main block and in a function
// called from a loop.
TEST(ObjectElementFieldWritesAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k: Longint;\n"
       "begin SetArrayLength(L, 4); for i := 0 to 3 do L[i] := TPt.Create;\n"
       "for k := 1 to 5 do for i := 0 to 3 do begin L[i].n := L[i].n * (L[(i + 1) mod 4].n + 1) + k; L[i].x := L[i].n / 2 end end.",
       "type TPt = class n: Longint; end; var L: array of TPt; i, c: Longint;\n"
       "function F(j: Longint): Longint; var m: Longint; begin Result := 0; for m := 0 to j do begin L[m].n := L[m].n + 1;\n"
       "Result := Result + L[m].n end end;\n"
       "begin SetArrayLength(L, 4); for i := 0 to 3 do L[i] := TPt.Create;\n"
       "for i := 0 to 3 do c := c + F(i) end.",
       // The writes of the loops that fill the lists, read before their first objects are made.
       "type TPt = class x: Real; n: Longint; end; var L: array of TPt; i, k: Longint;\n"
       "begin SetArrayLength(L, 4); for i := 0 to 3 do begin L[i] := TPt.Create; L[i].n := i; L[i].x := i / 2 end;\n"
       "for k := 1 to 5 do for i := 0 to 3 do L[i].n := L[i].n + k end.",
       "type TPt = class n: Longint; end; var L: array of TPt; i, c: Longint;\n"
       "function F(j: Longint): Longint; var m: Longint; begin SetArrayLength(L, j + 1); for m := 0 to j do begin\n"
       "L[m] := TPt.Create; L[m].n := m * 2 end; Result := L[j].n end;\n"
       "begin for i := 0 to 4 do c := c + F(i) end.",
       // Objects made into elements and freed through them.
       "type TPt = class n: Longint; end; var L: array of TPt; i, k: Longint;\n"
       "begin SetArrayLength(L, 4); for k := 1 to 3 do begin for i := 0 to 3 do L[i] := TPt.Create;\n"
       "for i := 0 to 3 do L[i].n := i + k; for i := 3 downto 0 do L[i].Free end end."},
      1, 14);
}

}  // namespace
