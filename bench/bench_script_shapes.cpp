// Script programs of several shapes per construct, each against the same work written in
// Python and run by the distribution's interpreter (/usr/bin/python3; PELVORO_PYTHON names
// another): calls as statements and in expressions with var and value parameters, methods with
// conditions and field writes, constructors with arguments, appends of function results, of
// library calls and of variables, case statements, REAL arithmetic with Trunc, string
// comparisons with Length and Copy, a routine's while loop with continue and break, recursion
// from the main block, a routine's loop calling a function, if statements calling library
// functions beside a try..except or try..finally, cases over characters, with statements on two
// objects, methods calling their object's procedures and functions by name, if statements with
// try branches, REAL library calls, record fields, procedures calling procedures, elements of an
// array of strings, truth-valued functions, exit, loops ended by a function, a routine's local
// array, fields of a record inside a record, with statements on three objects, methods calling
// functions of their own with variables of their own, elements of an array of strings grown,
// STRING fields of records, a string function's value given to Length, texts built of literals
// and IntToStr, such texts given to library calls, for loops inside for loops (short and long
// inner loops, a bubble sort, a scan of a text's characters), the largest element of an array
// given as a const parameter, a function whose while loop divides by its parameters, a repeat
// loop searching an array, a procedure of var parameters given elements of an array and a
// record, script calls among another's arguments, a function of REAL parameters, the elements of
// an array of strings joined by a separator, fields of objects that are array elements, a line
// split at its commas in a while loop, Newton's square root in a REAL while loop, numbers written
// as text, methods whose bodies are for loops, a string grown by a padding function's text;
// texts grown by a method's result, a case over words, records sorted by a STRING field, words
// taken off a line by Delete, a long text given to a value parameter, methods of objects in an
// array, numbers padded by StringOfChar; Fibonacci numbers kept in a global array by a function
// that calls itself, a quicksort of REAL elements by a procedure that calls itself, methods of
// several kinds of object dispatching by a case, dates written by a padding function; a stack
// kept by Push and Pop routines, REAL functions nested in each other's arguments, texts reversed
// in place through a procedure's var parameter; a text wrapped into lines by Pos and Copy. 10^5
// passes each, or about that much work.
//
// After the benchmark's own iterations the peer and ours run alternately, kRounds pairs, each
// timed by the CPU time of its process (the peer's inside the child interpreter around one call
// of f() after a first call, ours around one RunScript after SetText). Counters: x_python, the
// median of the ratios of the pairs (below 1: faster); mine_ms and python_ms, the two medians;
// -1 when no interpreter could be run. BM_ScriptShapeHooked runs the same programs under a line
// hook like the script window's, as a user's scripts run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "python_peer.h"
#include "script_cpu_run.h"

namespace {

struct Shape {
  const char* name;
  const char* pascal;
  const char* python;  // body of def f(): ...
};

const Shape kShapes[] = {
    {"call_statement_var_value",
     "var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + b end;\n"
     "begin for i := 1 to 100000 do P(s, i mod 7) end.",
     "    s = [0]\n    def p(a, b):\n        a[0] = a[0] + b\n    for i in range(1, 100001):\n        p(s, i % 7)\n"
     "    return s[0]\n"},
    {"call_statement_if_global",
     "var i, s: Longint; procedure Q(b: Longint); begin if b mod 2 = 0 then s := s + b else s := s - 1 end;\n"
     "begin for i := 1 to 100000 do Q(i) end.",
     "    g = {'s': 0}\n    def q(b):\n        if b % 2 == 0:\n            g['s'] = g['s'] + b\n        else:\n"
     "            g['s'] = g['s'] - 1\n    for i in range(1, 100001):\n        q(i)\n    return g['s']\n"},
    {"call_expression_values",
     "var i, s: Longint; function F(a, b: Longint): Longint; begin Result := a * 2 + b end;\n"
     "begin for i := 1 to 100000 do s := (s + F(i mod 100, 3)) mod 1000000 end.",
     "    def F(a, b):\n        return a * 2 + b\n    s = 0\n    for i in range(1, 100001):\n"
     "        s = (s + F(i % 100, 3)) % 1000000\n    return s\n"},
    {"call_expression_var",
     "var i, s, k: Longint; function G(var a: Longint; b: Longint): Longint; begin a := a + 1; Result := a + b end;\n"
     "begin for i := 1 to 100000 do s := (s + G(k, i)) mod 1000 end.",
     "    k = [0]\n    def G(a, b):\n        a[0] = a[0] + 1\n        return a[0] + b\n    s = 0\n"
     "    for i in range(1, 100001):\n        s = (s + G(k, i)) % 1000\n    return s\n"},
    {"method_condition_field_write",
     "type TC = class n: Longint; procedure Step(k: Longint); end;\n"
     "procedure TC.Step(k: Longint); begin if k mod 3 = 0 then n := n + k else n := n - 1 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100000 do o.Step(i); o.Free end.",
     "    class TC:\n        def __init__(self):\n            self.n = 0\n        def step(self, k):\n"
     "            if k % 3 == 0:\n                self.n = self.n + k\n            else:\n                self.n = self.n - 1\n"
     "    o = TC()\n    for i in range(1, 100001):\n        o.step(i)\n    return o.n\n"},
    {"method_function_in_expression",
     "type TC = class n: Longint; function Get(k: Longint): Longint; end;\n"
     "function TC.Get(k: Longint): Longint; begin n := n + 1; if n > k then Result := n - k else Result := k end;\n"
     "var i, s: Longint; o: TC; begin o := TC.Create; for i := 1 to 100000 do s := (s + o.Get(i mod 50)) mod 1000;\n"
     "o.Free end.",
     "    class TC:\n        def __init__(self):\n            self.n = 0\n        def get(self, k):\n"
     "            self.n = self.n + 1\n            if self.n > k:\n                return self.n - k\n"
     "            return k\n    o = TC()\n    s = 0\n    for i in range(1, 100001):\n"
     "        s = (s + o.get(i % 50)) % 1000\n    return s\n"},
    {"constructor_two_arguments",
     "type TP = class x, y: Longint; constructor Make(ax, ay: Longint); function Sum: Longint; end;\n"
     "constructor TP.Make(ax, ay: Longint); begin x := ax; y := ay end;\n"
     "function TP.Sum: Longint; begin Result := x + y end;\n"
     "var i, s: Longint; o: TP; begin for i := 1 to 100000 do begin o := TP.Make(i, 2); s := (s + o.Sum) mod 1000;\n"
     "o.Free end end.",
     "    class TP:\n        def __init__(self, ax, ay):\n            self.x = ax\n            self.y = ay\n"
     "        def sum(self):\n            return self.x + self.y\n    s = 0\n    for i in range(1, 100001):\n"
     "        o = TP(i, 2)\n        s = (s + o.sum()) % 1000\n        del o\n    return s\n"},
    {"append_library_call",
     "var i: Longint; s: string; begin for i := 1 to 100000 do s := s + Chr(65 + i mod 26) end.",
     "    s = ''\n    for i in range(1, 100001):\n        s = s + chr(65 + i % 26)\n    return len(s)\n"},
    {"append_variable",
     "var i: Longint; s, t: string; begin t := 'ab'; for i := 1 to 100000 do s := s + t end.",
     "    t = 'ab'\n    s = ''\n    for i in range(1, 100001):\n        s = s + t\n    return len(s)\n"},
    {"append_function_result",
     "var i: Longint; s: string; function F(n: Longint): string; begin Result := Chr(97 + n mod 26) end;\n"
     "begin for i := 1 to 100000 do s := s + F(i) end.",
     "    def F(n):\n        return chr(97 + n % 26)\n    s = ''\n    for i in range(1, 100001):\n"
     "        s = s + F(i)\n    return len(s)\n"},
    {"append_in_routine",
     "procedure P; var i: Longint; s: string; begin for i := 1 to 100000 do s := s + IntToStr(i mod 10) end;\n"
     "begin P end.",
     "    s = ''\n    for i in range(1, 100001):\n        s = s + str(i % 10)\n    return len(s)\n"},
    {"loop_call_rare_writeln",
     "var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + b end;\n"
     "begin for i := 1 to 100000 do begin P(s, i mod 7); if s < 0 then Writeln('x') end end.",
     "    s = [0]\n    def p(a, b):\n        a[0] = a[0] + b\n    for i in range(1, 100001):\n        p(s, i % 7)\n"
     "        if s[0] < 0:\n            print('x')\n    return s[0]\n"},
    {"loop_begin_end_branches_break",
     "var i, s, t: Longint;\n"
     "begin for i := 1 to 100000 do begin if i mod 3 = 0 then begin s := s + i; t := t + 1 end else begin "
     "s := s - 1; if s < -5 then s := 0 end; if t > 1000000 then break end end.",
     "    s = 0\n    t = 0\n    for i in range(1, 100001):\n        if i % 3 == 0:\n            s = s + i\n"
     "            t = t + 1\n        else:\n            s = s - 1\n            if s < -5:\n                s = 0\n"
     "        if t > 1000000:\n            break\n    return s\n"},
    {"loop_byte_target_call",
     "var i, s: Longint; b: Byte; function F(x: Longint): Longint; begin Result := x * 3 + 1 end;\n"
     "begin for i := 1 to 100000 do begin b := F(i) + s; s := (s + i) mod 1000 end end.",
     "    def F(x):\n        return x * 3 + 1\n    s = 0\n    b = 0\n    for i in range(1, 100001):\n"
     "        b = (F(i) + s) & 255\n        s = (s + i) % 1000\n    return b\n"},
    {"loop_boolean_variable",
     "var i, s: Longint; f: Boolean;\n"
     "begin for i := 1 to 100000 do begin f := i mod 3 = 0; if f then s := s + i else s := s - 1 end end.",
     "    s = 0\n    for i in range(1, 100001):\n        f = i % 3 == 0\n        if f:\n            s = s + i\n"
     "        else:\n            s = s - 1\n    return s\n"},
    {"loop_case_statement",
     "var i, s: Longint;\n"
     "begin for i := 1 to 100000 do case i mod 5 of 0: s := s + i; 1, 2: s := s - 1; 3: s := s + 2 else s := s + 1 end;\n"
     "if s < 0 then s := 0 end.",
     "    s = 0\n    for i in range(1, 100001):\n        m = i % 5\n        if m == 0:\n            s = s + i\n"
     "        elif m == 1 or m == 2:\n            s = s - 1\n        elif m == 3:\n            s = s + 2\n        else:\n"
     "            s = s + 1\n    if s < 0:\n        s = 0\n    return s\n"},
    {"routine_while_continue_break",
     "var r: Longint;\n"
     "procedure P(var total: Longint); var i: Longint; begin i := 0; while i < 200000 do begin i := i + 1;\n"
     "if i mod 3 = 0 then begin total := total - 1; continue end; total := total + i;\n"
     "if total > 2000000000 then begin total := 0; break end end end;\n"
     "begin P(r) end.",
     "    total = 0\n    i = 0\n    while i < 200000:\n        i = i + 1\n        if i % 3 == 0:\n            total = total - 1\n"
     "            continue\n        total = total + i\n        if total > 2000000000:\n            total = 0\n            break\n"
     "    return total\n"},
    {"loop_real_polynomial",
     "var i, n: Longint; x, y, acc: Real;\n"
     "begin acc := 0; for i := 1 to 100000 do begin x := i / 1000; y := (x * 0.5 + 1.25) * x - 3; acc := acc + y;\n"
     "n := Trunc(acc) mod 1000 end end.",
     "    acc = 0.0\n    n = 0\n    for i in range(1, 100001):\n        x = i / 1000\n        y = (x * 0.5 + 1.25) * x - 3\n"
     "        acc = acc + y\n        n = int(acc) % 1000\n    return n\n"},
    {"loop_string_compare_length_copy",
     "var i, s: Longint; a, b: string;\n"
     "begin a := 'alpha'; b := 'beta'; for i := 1 to 100000 do begin\n"
     "if (a < b) and (Length(a) + i mod 3 > 5) then s := s + 1;\n"
     "if Copy(b, 1, 2) = 'be' then s := s + 2 else s := s - 1 end end.",
     "    a = 'alpha'\n    b = 'beta'\n    s = 0\n    for i in range(1, 100001):\n"
     "        if a < b and len(a) + i % 3 > 5:\n            s = s + 1\n        if b[0:2] == 'be':\n            s = s + 2\n"
     "        else:\n            s = s - 1\n    return s\n"},
    {"recursion_fib_main_block",
     "var r: Longint; function Fib(n: Longint): Longint; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
     "begin r := Fib(22) end.",
     "    def fib(n):\n        if n < 2:\n            return n\n        return fib(n - 1) + fib(n - 2)\n    return fib(22)\n"},
    {"recursion_sum_depth_400",
     "var i, r: Longint; function S(n: Longint): Longint; begin if n = 0 then Result := 0 else Result := n + S(n - 1) end;\n"
     "begin for i := 1 to 250 do r := (r + S(400)) mod 100000 end.",
     "    import sys\n    sys.setrecursionlimit(10000)\n    def S(n):\n        if n == 0:\n            return 0\n"
     "        return n + S(n - 1)\n    r = 0\n    for i in range(1, 251):\n        r = (r + S(400)) % 100000\n    return r\n"},
    {"routine_local_loop_calls_function",
     "var r: Longint; function Sq(x: Longint): Longint; begin Result := x * x mod 97 end;\n"
     "procedure P(var acc: Longint); var i: Longint; begin for i := 1 to 100000 do acc := (acc + Sq(i)) mod 1000003 end;\n"
     "begin P(r) end.",
     "    def sq(x):\n        return x * x % 97\n    acc = 0\n    for i in range(1, 100001):\n"
     "        acc = (acc + sq(i)) % 1000003\n    return acc\n"},
    {"array_2d_grid_paths",
     "var a: array of Longint; i, j, n, r: Longint;\n"
     "begin n := 300; SetArrayLength(a, n * n);\n"
     "for i := 0 to n - 1 do for j := 0 to n - 1 do\n"
     "  if (i = 0) or (j = 0) then a[i * n + j] := 1\n"
     "  else a[i * n + j] := (a[(i - 1) * n + j] + a[i * n + j - 1]) mod 10007;\n"
     "r := a[n * n - 1] end.",
     "    n = 300\n    a = [0] * (n * n)\n    for i in range(n):\n        for j in range(n):\n"
     "            if i == 0 or j == 0:\n                a[i * n + j] = 1\n            else:\n"
     "                a[i * n + j] = (a[(i - 1) * n + j] + a[i * n + j - 1]) % 10007\n    return a[n * n - 1]\n"},
    {"repeat_until_counter",
     "var i, n, steps, total: Longint;\n"
     "begin total := 0; for i := 1 to 1500 do begin n := i; steps := 0;\n"
     "  repeat if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1; steps := steps + 1 until n <= 1;\n"
     "  total := total + steps end end.",
     "    total = 0\n    for i in range(1, 1501):\n        n = i\n        steps = 0\n        while True:\n"
     "            if n % 2 == 0:\n                n = n // 2\n            else:\n                n = 3 * n + 1\n"
     "            steps = steps + 1\n            if n <= 1:\n                break\n        total = total + steps\n"
     "    return total\n"},
    {"function_local_loop_real",
     "var i, r: Longint; acc: Real;\n"
     "function Mean(n: Longint): Real; var k: Longint; s: Real;\n"
     "begin s := 0; for k := 1 to n do s := s + k * 0.5; Result := s / n end;\n"
     "begin acc := 0; for i := 1 to 2000 do acc := acc + Mean(i mod 100 + 1); r := Trunc(acc) end.",
     "    def mean(n):\n        s = 0.0\n        for k in range(1, n + 1):\n            s = s + k * 0.5\n        return s / n\n"
     "    acc = 0.0\n    for i in range(1, 2001):\n        acc = acc + mean(i % 100 + 1)\n    return int(acc)\n"},
    {"string_build_inttostr_copy_pos",
     "var i, s: Longint; t, line: string;\n"
     "begin s := 0; line := ''; for i := 1 to 100000 do begin t := IntToStr(i);\n"
     "  if Pos('7', t) > 0 then line := line + Copy(t, 1, 2) else line := line + '.';\n"
     "  if Length(line) > 60 then begin s := s + Length(line); line := '' end end end.",
     "    line = ''\n    s = 0\n    for i in range(1, 100001):\n        t = str(i)\n"
     "        if t.find('7') + 1 > 0:\n            line = line + t[0:2]\n        else:\n            line = line + '.'\n"
     "        if len(line) > 60:\n            s = s + len(line)\n            line = ''\n    return s\n"},
    {"procedure_var_array_fill",
     "type TArr = array of Longint; var a: TArr; i, k, s: Longint;\n"
     "procedure Fill(var v: TArr; n, seed: Longint); var j: Longint;\n"
     "begin SetArrayLength(v, n); for j := 0 to n - 1 do v[j] := (seed * j + 7) mod 101 end;\n"
     "begin s := 0; for k := 1 to 500 do begin Fill(a, 200, k); for i := 0 to 199 do s := (s + a[i]) mod 1000003 end end.",
     "    def fill(v, n, seed):\n        v[:] = [0] * n\n        for j in range(n):\n            v[j] = (seed * j + 7) % 101\n"
     "    a = []\n    s = 0\n    for k in range(1, 501):\n        fill(a, 200, k)\n        for i in range(200):\n"
     "            s = (s + a[i]) % 1000003\n    return s\n"},
    {"with_object_in_loop",
     "type TPt = class x, y: Longint; end; var p: TPt; i, r: Longint;\n"
     "begin p := TPt.Create; for i := 1 to 100000 do with p do begin x := x + i mod 7; y := y + x mod 3;\n"
     "  if y > 100000 then y := y - 100000 end; r := p.x + p.y; p.Free end.",
     "    class TPt:\n        def __init__(self):\n            self.x = 0\n            self.y = 0\n    p = TPt()\n"
     "    for i in range(1, 100001):\n        p.x = p.x + i % 7\n        p.y = p.y + p.x % 3\n"
     "        if p.y > 100000:\n            p.y = p.y - 100000\n    return p.x + p.y\n"},
    {"case_string_last_digit",
     "var i, s: Longint; t: string;\n"
     "begin for i := 1 to 100000 do begin t := IntToStr(i mod 1000);\n"
     "  case Copy(t, Length(t), 1) of '0', '5': s := s + 5; '1', '3', '7', '9': s := s + Length(t); '2': s := s - 1\n"
     "  else s := s + 2 end end end.",
     "    s = 0\n    for i in range(1, 100001):\n        t = str(i % 1000)\n        d = t[-1:]\n"
     "        if d == '0' or d == '5':\n            s = s + 5\n        elif d == '1' or d == '3' or d == '7' or d == '9':\n"
     "            s = s + len(t)\n        elif d == '2':\n            s = s - 1\n        else:\n            s = s + 2\n"
     "    return s\n"},
    {"boolean_chains_not_and_or",
     "var i, a, b, s: Longint; ok: Boolean;\n"
     "begin for i := 1 to 100000 do begin a := i mod 17; b := i mod 23;\n"
     "  ok := ((a > 3) and not (b < 5)) or ((a = b) and (i mod 2 = 0));\n"
     "  if ok and not ((a + b) mod 4 = 1) then s := s + 1 else if not ok or (a > b) then s := s + 2 end end.",
     "    s = 0\n    for i in range(1, 100001):\n        a = i % 17\n        b = i % 23\n"
     "        ok = (a > 3 and not (b < 5)) or (a == b and i % 2 == 0)\n"
     "        if ok and not ((a + b) % 4 == 1):\n            s = s + 1\n        elif not ok or a > b:\n"
     "            s = s + 2\n    return s\n"},
    {"listed_if_calls_beside_try",
     "var i, s: Longint; t: string;\n"
     "begin s := 0; for i := 1 to 100000 do begin t := IntToStr(i);\n"
     "  if Pos('7', t) > 0 then s := s + Length(t) else s := s - 1;\n"
     "  if (Length(t) > 3) and (Copy(t, 1, 1) = '9') then s := s + 2; try s := s + 1; except end end end.",
     "    s = 0\n    for i in range(1, 100001):\n        t = str(i)\n        if t.find('7') + 1 > 0:\n            s = s + len(t)\n"
     "        else:\n            s = s - 1\n        if len(t) > 3 and t[:1] == '9':\n            s = s + 2\n"
     "        try:\n            s = s + 1\n        except:\n            pass\n    return s\n"},
    {"listed_if_calls_beside_try_finally",
     "var i, s: Longint; t: string;\n"
     "begin s := 0; for i := 1 to 100000 do begin t := IntToStr(i);\n"
     "  if Pos('7', t) > 0 then s := s + Length(t) else s := s - 1;\n"
     "  try s := s + 1; if Length(t) > 3 then s := s + 2; finally s := s - 1 end end end.",
     "    s = 0\n    for i in range(1, 100001):\n        t = str(i)\n        if t.find('7') + 1 > 0:\n            s = s + len(t)\n"
     "        else:\n            s = s - 1\n        try:\n            s = s + 1\n            if len(t) > 3:\n"
     "                s = s + 2\n        finally:\n            s = s - 1\n    return s\n"},
    {"char_case_in_loop",
     "var i, s: Longint; c: Char;\n"
     "begin for i := 1 to 100000 do begin c := Chr(97 + i mod 5);\n"
     "  case c of 'a': s := s + 1; 'b', 'c': s := s + 2 else s := s - 1 end end end.",
     "    s = 0\n    for i in range(1, 100001):\n        c = chr(97 + i % 5)\n        if c == 'a':\n            s = s + 1\n"
     "        elif c == 'b' or c == 'c':\n            s = s + 2\n        else:\n            s = s - 1\n    return s\n"},
    {"nested_with_two_objects",
     "type TA = class n: Longint; end; TB = class m: Longint; end; var a: TA; b: TB; i: Longint;\n"
     "begin a := TA.Create; b := TB.Create; for i := 1 to 100000 do with a do with b do begin n := n + 1; m := m + n mod 3 end;\n"
     "  a.Free; b.Free end.",
     "    class TA:\n        pass\n    a = TA()\n    a.n = 0\n    b = TA()\n    b.m = 0\n"
     "    for i in range(1, 100001):\n        a.n = a.n + 1\n        b.m = b.m + a.n % 3\n    return a.n + b.m\n"},
    {"method_calls_own_method",
     "type TC = class n: Longint; procedure Inc1(k: Longint); procedure Step(k: Longint); end;\n"
     "procedure TC.Inc1(k: Longint); begin n := n + k end;\n"
     "procedure TC.Step(k: Longint); begin if k mod 2 = 0 then Inc1(k) else Inc1(1) end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100000 do o.Step(i); o.Free end.",
     "    class TC:\n        def __init__(self):\n            self.n = 0\n        def inc1(self, k):\n"
     "            self.n = self.n + k\n        def step(self, k):\n            if k % 2 == 0:\n"
     "                self.inc1(k)\n            else:\n                self.inc1(1)\n"
     "    o = TC()\n    for i in range(1, 100001):\n        o.step(i)\n    return o.n\n"},
    {"if_branch_is_try",
     "var i, s: Longint;\n"
     "begin for i := 1 to 100000 do if i mod 3 = 0 then try s := s + 1; except s := 0; end else s := s - 1 end.",
     "    s = 0\n    for i in range(1, 100001):\n        if i % 3 == 0:\n            try:\n                s = s + 1\n"
     "            except:\n                s = 0\n        else:\n            s = s - 1\n    return s\n"},
    {"real_library_calls",
     "var i: Longint; x: Real;\n"
     "begin for i := 1 to 100000 do x := x + Sqrt(i) * 0.5 - Abs(x) / 1000 end.",
     "    import math\n    x = 0.0\n    for i in range(1, 100001):\n        x = x + math.sqrt(i) * 0.5 - abs(x) / 1000\n"
     "    return int(x)\n"},
    {"record_fields_in_loop",
     "type TP = record x, y: Longint; end; var p: TP; i: Longint;\n"
     "begin for i := 1 to 100000 do begin p.x := p.x + i mod 7; p.y := p.y + p.x mod 3 end end.",
     "    p = {'x': 0, 'y': 0}\n    for i in range(1, 100001):\n        p['x'] = p['x'] + i % 7\n"
     "        p['y'] = p['y'] + p['x'] % 3\n    return p['x'] + p['y']\n"},
    {"method_function_in_own_method",
     "type TC = class n: Longint; function Twice(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Twice(k: Longint): Longint; begin Result := k * 2 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Twice(k)) mod 100000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100000 do o.Step(i); o.Free end.",
     "    class TC:\n        def __init__(self):\n            self.n = 0\n        def twice(self, k):\n"
     "            return k * 2\n        def step(self, k):\n"
     "            self.n = (self.n + self.twice(k)) % 100000\n"
     "    o = TC()\n    for i in range(1, 100001):\n        o.step(i)\n    return o.n\n"},
    {"procedure_calls_procedure",
     "var i, s: Longint;\n"
     "procedure C(k: Longint); begin s := s + k end;\n"
     "procedure B(k: Longint); begin C(k + 1) end;\n"
     "procedure A(k: Longint); begin B(k * 2) end;\n"
     "begin for i := 1 to 100000 do A(i mod 10) end.",
     "    g = [0]\n    def c(k):\n        g[0] = g[0] + k\n    def b(k):\n        c(k + 1)\n"
     "    def a(k):\n        b(k * 2)\n    for i in range(1, 100001):\n        a(i % 10)\n    return g[0]\n"},
    {"string_array_elements",
     "var a: array of string; i, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := IntToStr(i * 11);\n"
     "for i := 1 to 100000 do s := s + Length(a[i mod 10]) end.",
     "    a = [str(i * 11) for i in range(10)]\n    s = 0\n    for i in range(1, 100001):\n"
     "        s = s + len(a[i % 10])\n    return s\n"},
    {"boolean_function_in_if",
     "var i, s: Longint;\n"
     "function IsEven(k: Longint): Boolean; begin Result := k mod 2 = 0 end;\n"
     "begin for i := 1 to 100000 do if IsEven(i) then s := s + 1 else s := s - 2 end.",
     "    def is_even(k):\n        return k % 2 == 0\n    s = 0\n    for i in range(1, 100001):\n"
     "        if is_even(i):\n            s = s + 1\n        else:\n            s = s - 2\n    return s\n"},
    {"function_exit_early",
     "var i, s: Longint;\n"
     "function Clamp(k: Longint): Longint; begin if k > 50 then begin Result := 50; exit end; Result := k end;\n"
     "begin for i := 1 to 100000 do s := s + Clamp(i mod 100) end.",
     "    def clamp(k):\n        if k > 50:\n            return 50\n        return k\n    s = 0\n"
     "    for i in range(1, 100001):\n        s = s + clamp(i % 100)\n    return s\n"},
    {"repeat_until_function",
     "var i, n, total: Longint;\n"
     "function Done(k: Longint): Boolean; begin Result := k <= 1 end;\n"
     "begin for i := 1 to 1500 do begin n := i; repeat if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1; total := total + 1 until Done(n) end end.",
     "    total = 0\n    def done(k):\n        return k <= 1\n    for i in range(1, 1501):\n        n = i\n"
     "        while True:\n            if n % 2 == 0:\n                n = n // 2\n            else:\n"
     "                n = 3 * n + 1\n            total = total + 1\n            if done(n):\n                break\n"
     "    return total\n"},
    {"local_array_in_procedure",
     "var r, k: Longint;\n"
     "procedure Work(n: Longint; var res: Longint); var a: array of Longint; j: Longint;\n"
     "begin SetArrayLength(a, n); for j := 0 to n - 1 do a[j] := j * j mod 7; res := 0; for j := 0 to n - 1 do res := res + a[j] end;\n"
     "begin for k := 1 to 300 do Work(100, r) end.",
     "    def work(n):\n        a = [0] * n\n        for j in range(n):\n            a[j] = j * j % 7\n        res = 0\n"
     "        for j in range(n):\n            res = res + a[j]\n        return res\n    r = 0\n"
     "    for k in range(1, 301):\n        r = work(100)\n    return r\n"},
    {"record_in_record",
     "type TA = record x, y: Longint; end; TB = record a: TA; k: Longint; end; var b: TB; i: Longint;\n"
     "begin for i := 1 to 100000 do begin b.a.x := b.a.x + i mod 3; b.a.y := b.a.y + b.a.x mod 5; b.k := b.k + 1 end end.",
     "    class A: pass\n    class B: pass\n    b = B(); b.a = A(); b.a.x = 0; b.a.y = 0; b.k = 0\n"
     "    for i in range(1, 100001):\n        b.a.x = b.a.x + i % 3\n        b.a.y = b.a.y + b.a.x % 5\n"
     "        b.k = b.k + 1\n    return b.a.y\n"},
    {"with_three_objects",
     "type TC = class a: Longint; end; TD = class b: Longint; end; TE = class c: Longint; end;\n"
     "var x: TC; y: TD; z: TE; i: Longint;\n"
     "begin x := TC.Create; y := TD.Create; z := TE.Create;\n"
     "for i := 1 to 100000 do with x, y, z do begin a := a + 1; b := b + a mod 3; c := c + b mod 5 end; x.Free; y.Free; z.Free end.",
     "    class O: pass\n    x = O(); y = O(); z = O(); x.a = 0; y.b = 0; z.c = 0\n"
     "    for i in range(1, 100001):\n        x.a = x.a + 1\n        y.b = y.b + x.a % 3\n"
     "        z.c = z.c + y.b % 5\n    return z.c\n"},
    {"string_element_grow",
     "var a: array of string; i: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 1 to 100000 do begin a[i mod 10] := a[i mod 10] + 'x'; "
     "if Length(a[i mod 10]) > 20 then a[i mod 10] := '' end end.",
     "    a = [''] * 10\n    for i in range(1, 100001):\n        a[i % 10] = a[i % 10] + 'x'\n"
     "        if len(a[i % 10]) > 20: a[i % 10] = ''\n    return len(a[3])\n"},
    {"method_function_locals",
     "type TC = class n: Longint; function Calc(k: Longint): Longint; procedure Step(k: Longint); end;\n"
     "function TC.Calc(k: Longint): Longint; var t: Longint; begin t := k * 3; Result := t mod 7 + n mod 3 end;\n"
     "procedure TC.Step(k: Longint); begin n := (n + Calc(k)) mod 100000 end;\n"
     "var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 100000 do o.Step(i); o.Free end.",
     "    class TC:\n        def __init__(self): self.n = 0\n        def calc(self, k):\n"
     "            t = k * 3\n            return t % 7 + self.n % 3\n"
     "        def step(self, k): self.n = (self.n + self.calc(k)) % 100000\n"
     "    o = TC()\n    for i in range(1, 100001): o.step(i)\n    return o.n\n"},
    {"record_string_field",
     "type TP = record name: string; n: Longint; end; var p: TP; i, s: Longint;\n"
     "begin p.name := 'abc'; for i := 1 to 100000 do begin p.n := p.n + Length(p.name); if p.n mod 7 = 0 then s := s + 1 end end.",
     "    class P: pass\n    p = P(); p.name = 'abc'; p.n = 0; s = 0\n    for i in range(1, 100001):\n"
     "        p.n = p.n + len(p.name)\n        if p.n % 7 == 0: s = s + 1\n    return s\n"},
    {"string_function_in_call",
     "var i, s: Longint;\n"
     "function Tag(k: Longint): string; begin Result := 'T' + IntToStr(k mod 10) end;\n"
     "begin for i := 1 to 50000 do s := s + Length(Tag(i)) end.",
     "    def tag(k): return 'T' + str(k % 10)\n    s = 0\n"
     "    for i in range(1, 50001): s = s + len(tag(i))\n    return s\n"},
    {"inttostr_concat",
     "var i: Longint; t: string;\n"
     "begin for i := 1 to 50000 do begin t := 'item ' + IntToStr(i) + ': ' + IntToStr(i * 2); if Length(t) > 100 then t := '' end end.",
     "    t = ''\n    for i in range(1, 50001):\n        t = 'item ' + str(i) + ': ' + str(i * 2)\n"
     "        if len(t) > 100: t = ''\n    return len(t)\n"},
    {"concat_in_library_call",
     "var i, n, c: Longint; s: string;\n"
     "begin s := 'k'; for i := 1 to 100000 do begin n := n + Length(UpperCase('ab' + IntToStr(i mod 1000))); "
     "if Pos('7', s + IntToStr(i)) > 0 then c := c + 1 end; n := n + c end.",
     "    s = 'k'\n    n = 0\n    c = 0\n    for i in range(1, 100001):\n"
     "        n = n + len(('ab' + str(i % 1000)).upper())\n        if '7' in s + str(i): c = c + 1\n"
     "    return n + c\n"},
    {"nested_for_sum_short_inner",
     "var i, j, s: Longint;\n"
     "begin for i := 1 to 5000 do for j := 1 to 20 do s := (s + i * j) mod 1000003 end.",
     "    s = 0\n    for i in range(1, 5001):\n        for j in range(1, 21):\n"
     "            s = (s + i * j) % 1000003\n    return s\n"},
    {"nested_for_sum_long_inner",
     "var i, j, s: Longint;\n"
     "begin for i := 1 to 300 do for j := 1 to 300 do s := (s + i * j) mod 1000003 end.",
     "    s = 0\n    for i in range(1, 301):\n        for j in range(1, 301):\n"
     "            s = (s + i * j) % 1000003\n    return s\n"},
    {"nested_for_bubble_sort",
     "var a: array of Longint; i, j, t, n: Longint;\n"
     "begin n := 300; SetArrayLength(a, n); for i := 0 to n - 1 do a[i] := (i * 7919) mod 1009;\n"
     "for i := 0 to n - 2 do for j := 0 to n - 2 - i do if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end end.",
     "    n = 300\n    a = [0] * n\n    for i in range(n):\n        a[i] = (i * 7919) % 1009\n"
     "    for i in range(0, n - 1):\n        for j in range(0, n - 1 - i):\n            if a[j] > a[j + 1]:\n"
     "                t = a[j]\n                a[j] = a[j + 1]\n                a[j + 1] = t\n    return a[n // 2]\n"},
    {"nested_for_char_scan",
     "var i, j, c: Longint; t: string;\n"
     "begin t := 'the quick brown fox jumps over the lazy dog'; for i := 1 to 2000 do for j := 1 to Length(t) do if Copy(t, j, 1) = 'o' then c := c + 1 end.",
     "    t = 'the quick brown fox jumps over the lazy dog'\n    c = 0\n    for i in range(1, 2001):\n"
     "        for j in range(1, len(t) + 1):\n            if t[j - 1] == 'o':\n                c += 1\n    return c\n"},
    {"max_of_const_array_parameter",
     "var a: array of Longint; i, k, r: Longint;\n"
     "function MaxOf(const v: array of Longint): Longint; var j, m: Longint;\n"
     "begin m := v[0]; for j := 1 to High(v) do if v[j] > m then m := v[j]; Result := m end;\n"
     "begin SetArrayLength(a, 1000); for i := 0 to 999 do a[i] := (i * 7919) mod 1000; for k := 1 to 300 do r := r + MaxOf(a) end.",
     "    a = [0] * 1000\n    for i in range(1000):\n        a[i] = (i * 7919) % 1000\n"
     "    def max_of(v):\n        m = v[0]\n        for j in range(1, len(v)):\n            if v[j] > m: m = v[j]\n"
     "        return m\n    r = 0\n    for k in range(1, 301):\n        r = r + max_of(a)\n    return r\n"},
    {"function_while_mod_parameters",
     "var i, s: Longint;\n"
     "function Gcd(a, b: Longint): Longint; var t: Longint;\n"
     "begin while b <> 0 do begin t := a mod b; a := b; b := t end; Result := a end;\n"
     "begin for i := 1 to 20000 do s := s + Gcd(i, 360) end.",
     "    def gcd(a, b):\n        while b != 0:\n            t = a % b\n            a = b\n            b = t\n"
     "        return a\n    s = 0\n    for i in range(1, 20001):\n        s = s + gcd(i, 360)\n    return s\n"},
    {"string_function_while_prepend",
     "var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 20000 do begin r := PadLeft(IntToStr(i), 8); n := n + Length(r) end end.",
     "    def pad_left(s, w):\n        r = s\n        while len(r) < w:\n            r = '0' + r\n        return r\n"
     "    s = 0\n    for i in range(1, 20001):\n        r = pad_left(str(i), 8)\n        s = s + len(r)\n    return s\n"},
    // An array of point records updated in place: fields of elements read and written.
    {"record_array_nested_update",
     "type TP = record x, y: Longint; end; var a: array of TP; i, k: Longint;\n"
     "begin SetArrayLength(a, 100); for k := 1 to 1000 do for i := 0 to 99 do begin a[i].x := a[i].x + i; a[i].y := a[i].y + a[i].x mod 7 end end.",
     "    class TP:\n        def __init__(self):\n            self.x = 0\n            self.y = 0\n"
     "    a = [TP() for _ in range(100)]\n    for k in range(1, 1001):\n        for i in range(0, 100):\n"
     "            a[i].x = a[i].x + i\n            a[i].y = a[i].y + a[i].x % 7\n    return a[50].y\n"},
    {"boolean_function_while_exit",
     "var i, c: Longint;\n"
     "function IsPrime(n: Longint): Boolean; var d: Longint;\n"
     "begin Result := n > 1; d := 2; while d * d <= n do begin if n mod d = 0 then begin Result := False; exit end; d := d + 1 end end;\n"
     "begin for i := 1 to 20000 do if IsPrime(i) then c := c + 1 end.",
     "    def is_prime(n):\n        r = n > 1\n        d = 2\n        while d * d <= n:\n            if n % d == 0:\n"
     "                return False\n            d = d + 1\n        return r\n    c = 0\n    for i in range(1, 20001):\n"
     "        if is_prime(i):\n            c = c + 1\n    return c\n"},
    {"while_two_conditions_in_for",
     "var i, j, s: Longint;\n"
     "begin for i := 1 to 20000 do begin j := 0; while (j < 10) and (s >= 0) do begin s := s + j; j := j + 1 end end end.",
     "    s = 0\n    for i in range(1, 20001):\n        j = 0\n        while j < 10 and s >= 0:\n            s = s + j\n"
     "            j = j + 1\n    return s\n"},
    // Row 63: a linear search, a repeat loop whose condition reads an array's element.
    {"repeat_until_element_search",
     "var a: array of Longint; i, k, f, n: Longint;\n"
     "begin SetArrayLength(a, 1000); for i := 0 to 999 do a[i] := i * 3;\n"
     "for k := 1 to 300 do begin i := 0; repeat i := i + 1 until (i >= 999) or (a[i] = k * 3); n := n + i end end.",
     "    a = [i * 3 for i in range(1000)]\n    n = 0\n    for k in range(1, 301):\n        i = 0\n"
     "        while True:\n            i = i + 1\n            if i >= 999 or a[i] == k * 3:\n                break\n"
     "        n = n + i\n    return n\n"},
    // Row 64: a bubble sort whose exchange is a procedure of two var parameters given elements
    // of the array.
    {"swap_var_elements_sort",
     "var a: array of Longint; i, j, k: Longint;\n"
     "procedure Swap(var x, y: Longint); var t: Longint; begin t := x; x := y; y := t end;\n"
     "begin SetArrayLength(a, 200);\n"
     "for k := 1 to 3 do begin\n"
     "for i := 0 to 199 do a[i] := (i * 7919) mod 211;\n"
     "for i := 0 to 198 do for j := 0 to 198 - i do if a[j] > a[j + 1] then Swap(a[j], a[j + 1]) end end.",
     "    a = [0] * 200\n    def swap(a, x, y):\n        a[x], a[y] = a[y], a[x]\n    for k in range(1, 4):\n"
     "        for i in range(0, 200):\n            a[i] = (i * 7919) % 211\n        for i in range(0, 199):\n"
     "            for j in range(0, 199 - i):\n                if a[j] > a[j + 1]:\n                    swap(a, j, j + 1)\n"
     "    return a[0]\n"},
    // Row 65: a procedure moving a global record given as its var parameter.
    {"record_var_procedure",
     "type TP = record x, y: Longint; end;\n"
     "var p: TP; i: Longint;\n"
     "procedure Move(var q: TP; dx, dy: Longint); begin q.x := q.x + dx; q.y := q.y + dy end;\n"
     "begin for i := 1 to 100000 do Move(p, 1, 2) end.",
     "    class TP:\n        def __init__(self):\n            self.x = 0\n            self.y = 0\n    p = TP()\n"
     "    def move(q, dx, dy):\n        q.x = q.x + dx\n        q.y = q.y + dy\n    for i in range(1, 100001):\n"
     "        move(p, 1, 2)\n    return p.x\n"},
    // Rows 66 and 67: a script function's call among
    // another's arguments, and a function of REAL parameters given LONGINT and mixed arguments.
    {"nested_function_calls_min_max",
     "var i, x, s: Longint;\n"
     "function Max(a, b: Longint): Longint; begin if a > b then Result := a else Result := b end;\n"
     "function Min(a, b: Longint): Longint; begin if a < b then Result := a else Result := b end;\n"
     "begin for i := 1 to 100000 do begin x := Max(Min(i mod 100, 50), 10); s := s + x end end.",
     "    def mx(a, b):\n        return a if a > b else b\n    def mn(a, b):\n        return a if a < b else b\n"
     "    s = 0\n    for i in range(1, 100001):\n        x = mx(mn(i % 100, 50), 10)\n        s = s + x\n"
     "    return s\n"},
    {"real_function_distance",
     "var i: Longint; s: Real;\n"
     "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) end;\n"
     "begin for i := 1 to 100000 do s := s + Dist(0, 0, i, i * 0.5) end.",
     "    import math\n    def dist(x1, y1, x2, y2):\n"
     "        return math.sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1))\n"
     "    s = 0.0\n    for i in range(1, 100001):\n        s = s + dist(0, 0, i, i * 0.5)\n    return s\n"},
    // Row 68: the elements of an array of strings joined with a separator, a line built anew
    // for each outer pass.
    {"join_string_array_elements",
     "var a: array of string; i, k: Longint; s: string;\n"
     "begin SetArrayLength(a, 100); for i := 0 to 99 do a[i] := IntToStr(i);\n"
     "for k := 1 to 300 do begin s := ''; for i := 0 to 99 do s := s + a[i] + ',' end end.",
     "    a = [str(i) for i in range(100)]\n    s = ''\n    for k in range(1, 301):\n        s = ''\n"
     "        for i in range(0, 100):\n            s = s + a[i] + ','\n    return len(s)\n"},
    // Row 69: a list of point objects read field by field in a loop (fields of objects that are
    // array elements).
    {"object_array_field_sum",
     "type TPt = class x, y: Real; end;\n"
     "var L: array of TPt; i, k: Longint; s: Real;\n"
     "begin SetArrayLength(L, 200); for i := 0 to 199 do begin L[i] := TPt.Create; L[i].x := i; L[i].y := i * 2 end;\n"
     "for k := 1 to 100 do for i := 0 to 199 do s := s + L[i].x * L[i].y;\n"
     "for i := 0 to 199 do L[i].Free end.",
     "    class TPt:\n        def __init__(self):\n            self.x = 0.0\n            self.y = 0.0\n"
     "    L = []\n    for i in range(200):\n        p = TPt()\n        p.x = float(i)\n        p.y = i * 2.0\n"
     "        L.append(p)\n    s = 0.0\n    for k in range(1, 101):\n        for i in range(0, 200):\n"
     "            s = s + L[i].x * L[i].y\n    return s\n"},
    // Row 70: a comma-separated line taken apart in a while loop, each field read by StrToInt,
    // the rest given a Copy of itself.
    {"split_text_in_while_loop",
     "var src, rest, f: string; k, p, n, s: Longint;\n"
     "begin src := '12,345,6,78,9012,3,45,678,9,10';\n"
     "for k := 1 to 5000 do begin rest := src + ',';\n"
     "  p := Pos(',', rest);\n"
     "  while p > 0 do begin f := Copy(rest, 1, p - 1); s := s + StrToInt(f); rest := Copy(rest, p + 1, Length(rest)); "
     "p := Pos(',', rest) end end end.",
     "    line = '12,345,6,78,9012,3,45,678,9,10'\n    s = 0\n    for k in range(1, 5001):\n        rest = line + ','\n"
     "        p = rest.find(',')\n        while p >= 0:\n            f = rest[0:p]\n            s = s + int(f)\n"
     "            rest = rest[p + 1:]\n            p = rest.find(',')\n    return s\n"},
    // Row 71: Newton's square root in a REAL while loop, Abs in its condition, inside a for loop.
    {"real_while_newton",
     "var i: Longint; x, g, s: Real;\n"
     "begin for i := 1 to 20000 do begin x := i; g := x; while Abs(g * g - x) > 0.000001 * x do g := (g + x / g) / 2; "
     "s := s + g end end.",
     "    s = 0.0\n    for i in range(1, 20001):\n        x = float(i)\n        g = x\n"
     "        while abs(g * g - x) > 0.000001 * x:\n            g = (g + x / g) / 2\n        s = s + g\n    return s\n"},
    // Row 72: numbers written as text in a loop (FloatToStr of REAL values).
    {"floattostr_in_loop",
     "var i, n: Longint; s: string;\n"
     "begin for i := 1 to 20000 do begin s := FloatToStr(i * 0.25); n := n + Length(s) end end.",
     "    n = 0\n    for i in range(1, 20001):\n        s = str(i * 0.25)\n        n = n + len(s)\n    return n\n"},
    // Row 73: points on a bolt circle from a series in Pi (expressions of nine and more operands).
    {"bolt_circle_series",
     "var i, k, n: Longint; x, y, r, a, sx: Real;\n"
     "begin r := 40; n := 12; for k := 1 to 5000 do for i := 0 to n - 1 do begin a := 2 * Pi * i / n;\n"
     "x := r * (1 - a * a / 2 + a * a * a * a / 24); y := r * (a - a * a * a / 6); sx := sx + x + y end end.",
     "    import math\n    r = 40.0\n    n = 12\n    sx = 0.0\n    for k in range(1, 5001):\n        for i in range(0, n):\n"
     "            a = 2 * math.pi * i / n\n            x = r * (1 - a * a / 2 + a * a * a * a / 24)\n"
     "            y = r * (a - a * a * a / 6)\n            sx = sx + x + y\n    return sx\n"},
    // Row 74: characters of a text read by StrGet and counted.
    {"strget_char_count",
     "var t: string; i, k, n: Longint;\n"
     "begin t := 'the quick brown fox jumps over the lazy dog';\n"
     "for k := 1 to 2000 do for i := 1 to Length(t) do if StrGet(t, i) = 'o' then n := n + 1 end.",
     "    t = 'the quick brown fox jumps over the lazy dog'\n    n = 0\n    for k in range(1, 2001):\n"
     "        for i in range(0, len(t)):\n            if t[i] == 'o':\n                n = n + 1\n    return n\n"},
    // Row 75: the codes of a text's characters read by StrGet and summed.
    {"strget_ord_sum",
     "var t: string; i, k, n: Longint;\n"
     "begin t := 'the quick brown fox jumps over the lazy dog';\n"
     "for k := 1 to 2000 do for i := 1 to Length(t) do n := n + Ord(StrGet(t, i)) end.",
     "    t = 'the quick brown fox jumps over the lazy dog'\n    n = 0\n    for k in range(1, 2001):\n"
     "        for i in range(0, len(t)):\n            n = n + ord(t[i])\n    return n\n"},
    // Row 76: a separator held in a CHAR variable counted in a line of text.
    {"strget_char_variable_count",
     "var t: string; sep: Char; i, k, n: Longint;\n"
     "begin t := 'x1,y2,z3;alpha,beta,,gamma,delta;42,7,0.5,end'; sep := ',';\n"
     "for k := 1 to 2000 do for i := 1 to Length(t) do if StrGet(t, i) = sep then n := n + 1 end.",
     "    t = 'x1,y2,z3;alpha,beta,,gamma,delta;42,7,0.5,end'\n    sep = ','\n    n = 0\n"
     "    for k in range(1, 2001):\n        for i in range(0, len(t)):\n            if t[i] == sep:\n"
     "                n = n + 1\n    return n\n"},
    // Row 77: points of an array of records sorted by a field, a procedure of var
    // parameters exchanging the fields of neighbours.
    {"swap_record_element_fields",
     "type TP = record x, y: Longint; end; var p: array of TP; i, j, k: Longint;\n"
     "procedure Swap(var a, b: Longint); var t: Longint; begin t := a; a := b; b := t end;\n"
     "begin SetArrayLength(p, 100); for k := 1 to 5 do begin for i := 0 to 99 do p[i].x := (i * 7919 + k) mod 101;\n"
     "for i := 0 to 98 do for j := 0 to 98 - i do if p[j].x > p[j + 1].x then Swap(p[j].x, p[j + 1].x) end end.",
     // The records are lists [x, y]; swap exchanges the x of the two it is given, as the var
     // parameters do, with no other work.
     "    p = [[0, 0] for _ in range(100)]\n    def swap(a, b):\n        t = a[0]\n        a[0] = b[0]\n"
     "        b[0] = t\n    for k in range(1, 6):\n        for i in range(0, 100):\n"
     "            p[i][0] = (i * 7919 + k) % 101\n        for i in range(0, 99):\n            for j in range(0, 99 - i):\n"
     "                if p[j][0] > p[j + 1][0]:\n                    swap(p[j], p[j + 1])\n"
     "    return p[0][0]\n"},
    // Row 78: a method whose body is a for loop, called from a loop (a few passes per call).
    {"method_for_loop_add_range",
     "type TAcc = class total: Longint; procedure AddRange(a, b: Longint); end;\n"
     "procedure TAcc.AddRange(a, b: Longint); var i: Longint; begin for i := a to b do total := total + i end;\n"
     "var acc: TAcc; j: Longint; begin acc := TAcc.Create; for j := 1 to 100000 do acc.AddRange(j mod 7, j mod 7 + 5);\n"
     "if acc.total < 0 then acc.total := 0; acc.Free end.",
     "    class TAcc:\n        def __init__(self):\n            self.total = 0\n        def add_range(self, a, b):\n"
     "            for i in range(a, b + 1):\n                self.total = self.total + i\n"
     "    acc = TAcc()\n    for j in range(1, 100001):\n        acc.add_range(j % 7, j % 7 + 5)\n"
     "    if acc.total < 0:\n        acc.total = 0\n    return acc.total\n"},
    // Row 79: a method function whose body is a for loop over its field and parameter, in an expression.
    {"method_function_for_loop_sum",
     "type TAcc = class base: Longint; function SumTo(n: Longint): Longint; end;\n"
     "function TAcc.SumTo(n: Longint): Longint; var i: Longint; begin Result := base; for i := 1 to n do Result := Result + i mod 3 end;\n"
     "var acc: TAcc; j, s: Longint; begin acc := TAcc.Create; acc.base := 2;\n"
     "for j := 1 to 100000 do s := (s + acc.SumTo(j mod 9)) mod 1000000; acc.Free end.",
     "    class TAcc:\n        def __init__(self):\n            self.base = 0\n        def sum_to(self, n):\n"
     "            r = self.base\n            for i in range(1, n + 1):\n                r = r + i % 3\n            return r\n"
     "    acc = TAcc()\n    acc.base = 2\n    s = 0\n    for j in range(1, 100001):\n"
     "        s = (s + acc.sum_to(j % 9)) % 1000000\n    return s\n"},
    // Row 80: a function with a for loop over its text parameter's characters, called from a loop.
    {"string_function_for_count",
     "var i, n: Longint;\n"
     "function CountChar(s: string; c: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
     "begin for i := 1 to 20000 do n := n + CountChar('a,b,,c,d,e,,f,g,h', ',') end.",
     "    def count_char(s, c):\n        r = 0\n        for k in range(0, len(s)):\n            if s[k] == c:\n"
     "                r = r + 1\n        return r\n    n = 0\n    for i in range(1, 20001):\n"
     "        n = n + count_char('a,b,,c,d,e,,f,g,h', ',')\n    return n\n"},
    // Row 81: a separator held in a record's CHAR field counted in a line of text.
    {"strget_char_record_field_count",
     "type TR = record k: Longint; sep: Char; end; var t: string; r: TR; i, k, n: Longint;\n"
     "begin t := 'x1,y2,z3;alpha,beta,,gamma,delta;42,7,0.5,end'; r.sep := ',';\n"
     "for k := 1 to 2000 do for i := 1 to Length(t) do if StrGet(t, i) = r.sep then n := n + 1 end.",
     "    class TR:\n        def __init__(self):\n            self.k = 0\n            self.sep = ','\n"
     "    t = 'x1,y2,z3;alpha,beta,,gamma,delta;42,7,0.5,end'\n    r = TR()\n    n = 0\n"
     "    for k in range(1, 2001):\n        for i in range(0, len(t)):\n            if t[i] == r.sep:\n"
     "                n = n + 1\n    return n\n"},
    // Row 82: separators held in the CHAR fields of an array's records, each counted in a line.
    {"strget_char_element_field_count",
     "type TR = record k: Longint; sep: Char; end; var t: string; a: array of TR; i, j, k, n: Longint;\n"
     "begin t := 'x1,y2,z3;alpha,beta,,gamma,delta;42,7,0.5,end'; SetArrayLength(a, 2); a[0].sep := ','; a[1].sep := ';';\n"
     "for k := 1 to 1000 do for j := 0 to 1 do for i := 1 to Length(t) do if StrGet(t, i) = a[j].sep then n := n + 1 end.",
     "    class TR:\n        def __init__(self, sep):\n            self.k = 0\n            self.sep = sep\n"
     "    t = 'x1,y2,z3;alpha,beta,,gamma,delta;42,7,0.5,end'\n    a = [TR(','), TR(';')]\n    n = 0\n"
     "    for k in range(1, 1001):\n        for j in range(0, 2):\n            for i in range(0, len(t)):\n"
     "                if t[i] == a[j].sep:\n                    n = n + 1\n    return n\n"},
    // Row 83: names in an array matched against another whatever their case.
    {"folded_element_compare",
     "var a: array of string; b: string; i, k, n: Longint;\n"
     "begin SetArrayLength(a, 100); for i := 0 to 99 do a[i] := 'Name' + IntToStr(i mod 7); b := 'NAME3';\n"
     "for k := 1 to 1000 do for i := 0 to 99 do if UpperCase(a[i]) = UpperCase(b) then n := n + 1 end.",
     "    a = ['Name' + str(i % 7) for i in range(100)]\n    b = 'NAME3'\n    n = 0\n"
     "    for k in range(1, 1001):\n        for i in range(0, 100):\n            if a[i].upper() == b.upper():\n"
     "                n = n + 1\n    return n\n"},
    // Row 84: a string grown by a function's text, the function padding with a while loop.
    {"append_padded_function_text",
     "var t: string; i: Longint;\n"
     "function Pad(x: string; w: Longint): string; begin Result := x; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 100000 do t := t + Pad(IntToStr(i mod 100), 3) end.",
     "    def pad(x, w):\n        r = x\n        while len(r) < w:\n            r = '0' + r\n        return r\n"
     "    t = ''\n    for i in range(1, 100001):\n        t = t + pad(str(i % 100), 3)\n    return len(t)\n"},
    // Row 85: a text grown by a method's string result (the text a global, the call a member).
    {"append_method_result",
     "type TC = class k: Longint; function Tag(n: Longint): string; end;\n"
     "function TC.Tag(n: Longint): string; begin Result := Chr(97 + n mod 26) end;\n"
     "var o: TC; i: Longint; s: string;\n"
     "begin o := TC.Create; for i := 1 to 20000 do s := s + o.Tag(i); o.Free end.",
     "    class TC:\n"
     "        def tag(self, n):\n"
     "            return chr(97 + n % 26)\n"
     "    o = TC()\n"
     "    s = ''\n"
     "    for i in range(1, 20001):\n"
     "        s = s + o.tag(i)\n"
     "    return len(s)\n"},
    // Row 86: a case statement over words held in an array of strings.
    {"case_over_words",
     "var w: array of string; i, s: Longint;\n"
     "begin SetArrayLength(w, 4); w[0] := 'LINE'; w[1] := 'ARC'; w[2] := 'CIRCLE'; w[3] := 'TEXT';\n"
     "for i := 1 to 100000 do case w[i mod 4] of 'LINE': s := s + 1; 'ARC', 'CIRCLE': s := s + 2 else s := s - 1 end end.",
     "    w = ['LINE', 'ARC', 'CIRCLE', 'TEXT']\n"
     "    s = 0\n"
     "    for i in range(1, 100001):\n"
     "        x = w[i % 4]\n"
     "        if x == 'LINE':\n"
     "            s = s + 1\n"
     "        elif x == 'ARC' or x == 'CIRCLE':\n"
     "            s = s + 2\n"
     "        else:\n"
     "            s = s - 1\n"
     "    return s\n"},
    // Row 87: records of an array sorted by a STRING field, whole records exchanged.
    {"record_sort_by_name",
     "type TP = record name: string; n: Longint; end; var a: array of TP; t: TP; i, j, m: Longint;\n"
     "begin m := 200; SetArrayLength(a, m); for i := 0 to m - 1 do begin a[i].name := 'n' + IntToStr((i * 7919) mod 1009); a[i].n := i end;\n"
     "for i := 0 to m - 2 do for j := 0 to m - 2 - i do if a[j].name > a[j + 1].name then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end end.",
     "    class TP:\n"
     "        pass\n"
     "    m = 200\n"
     "    a = []\n"
     "    for i in range(m):\n"
     "        p = TP()\n"
     "        p.name = 'n' + str((i * 7919) % 1009)\n"
     "        p.n = i\n"
     "        a.append(p)\n"
     "    for i in range(0, m - 1):\n"
     "        for j in range(0, m - 1 - i):\n"
     "            if a[j].name > a[j + 1].name:\n"
     "                t = a[j]\n"
     "                a[j] = a[j + 1]\n"
     "                a[j + 1] = t\n"
     "    return a[0].n\n"},
    // Row 88: words taken off the front of a line by Pos, Copy and Delete in a repeat loop.
    {"repeat_delete_front",
     "var s, t: string; i, n: Longint;\n"
     "begin for i := 1 to 20000 do begin s := 'alpha beta gamma delta'; repeat n := Pos(' ', s); if n = 0 then n := Length(s) + 1;\n"
     "t := Copy(s, 1, n - 1); Delete(s, 1, n) until s = '' end end.",
     "    t = ''\n"
     "    for i in range(1, 20001):\n"
     "        s = 'alpha beta gamma delta'\n"
     "        while True:\n"
     "            n = s.find(' ') + 1\n"
     "            if n == 0:\n"
     "                n = len(s) + 1\n"
     "            t = s[0:n - 1]\n"
     "            s = s[n:]\n"
     "            if s == '':\n"
     "                break\n"
     "    return t\n"},
    // Row 89: a long text given to a function's value parameter that only reads it.
    {"long_text_value_parameter",
     "var s: string; i, n: Longint;\n"
     "function Len2(t: string): Longint; begin Result := Length(t) * 2 end;\n"
     "begin s := StringOfChar('a', 100000); for i := 1 to 20000 do n := n + Len2(s) mod 7 end.",
     "    s = 'a' * 100000\n"
     "    n = 0\n"
     "    def len2(t):\n"
     "        return len(t) * 2\n"
     "    for i in range(1, 20001):\n"
     "        n = n + len2(s) % 7\n"
     "    return n\n"},
    // Row 90: methods of objects held in an array called in a loop.
    {"objects_in_array_methods",
     "type TItem = class v: Longint; procedure Bump(k: Longint); function Get: Longint; end;\n"
     "procedure TItem.Bump(k: Longint); begin v := v + k mod 7 end;\n"
     "function TItem.Get: Longint; begin Result := v end;\n"
     "var a: array of TItem; i, k, s: Longint;\n"
     "begin SetArrayLength(a, 100); for i := 0 to 99 do a[i] := TItem.Create;\n"
     "for k := 1 to 1000 do for i := 0 to 99 do a[i].Bump(k + i);\n"
     "for i := 0 to 99 do begin s := s + a[i].Get; a[i].Free end end.",
     "    class TItem:\n"
     "        def __init__(self):\n"
     "            self.v = 0\n"
     "        def bump(self, k):\n"
     "            self.v = self.v + k % 7\n"
     "        def get(self):\n"
     "            return self.v\n"
     "    a = [TItem() for i in range(100)]\n"
     "    for k in range(1, 1001):\n"
     "        for i in range(100):\n"
     "            a[i].bump(k + i)\n"
     "    s = 0\n"
     "    for i in range(100):\n"
     "        s = s + a[i].get()\n"
     "    return s\n"},
    // Row 91: numbers padded to a column by a function of StringOfChar.
    {"pad_right_stringofchar",
     "var i, n: Longint; r: string;\n"
     "function PadRight(s: string; w: Longint): string; begin if Length(s) < w then Result := s + StringOfChar(' ', w - Length(s)) else Result := s end;\n"
     "begin for i := 1 to 50000 do begin r := PadRight(IntToStr(i), 10) + '|'; n := n + Length(r) end end.",
     "    def pad_right(s, w):\n"
     "        return s + ' ' * (w - len(s)) if len(s) < w else s\n"
     "    n = 0\n"
     "    for i in range(1, 50001):\n"
     "        r = pad_right(str(i), 10) + '|'\n"
     "        n = n + len(r)\n"
     "    return n\n"},
    // Row 92: an array grown by one element a pass, the way a list of results is collected.
    {"array_grown_by_one",
     "var a: array of Longint; i, s: Longint;\n"
     "begin for i := 0 to 99999 do begin SetArrayLength(a, i + 1); a[i] := i mod 7 end;\n"
     "for i := 0 to 99999 do s := s + a[i] end.",
     "    a = []\n"
     "    for i in range(0, 100000):\n"
     "        a.append(i % 7)\n"
     "    s = 0\n"
     "    for i in range(0, 100000):\n"
     "        s = s + a[i]\n"
     "    return s\n"},
    // Row 93: a binary search over sorted words, an else-if chain comparing elements.
    {"binary_search_words",
     "var a: array of string; i, lo, hi, mid, f, k: Longint; key: string;\n"
     "begin SetArrayLength(a, 1000); for i := 0 to 999 do a[i] := 'k' + IntToStr(1000 + i);\n"
     "for k := 1 to 20000 do begin key := 'k' + IntToStr(1000 + (k * 7) mod 1200); lo := 0; hi := 999;\n"
     "while lo <= hi do begin mid := (lo + hi) div 2; if a[mid] = key then begin f := f + 1; break end\n"
     "else if a[mid] < key then lo := mid + 1 else hi := mid - 1 end end end.",
     "    a = ['k' + str(1000 + i) for i in range(1000)]\n"
     "    f = 0\n"
     "    for k in range(1, 20001):\n"
     "        key = 'k' + str(1000 + (k * 7) % 1200)\n"
     "        lo = 0\n"
     "        hi = 999\n"
     "        while lo <= hi:\n"
     "            mid = (lo + hi) // 2\n"
     "            if a[mid] == key:\n"
     "                f = f + 1\n"
     "                break\n"
     "            elif a[mid] < key:\n"
     "                lo = mid + 1\n"
     "            else:\n"
     "                hi = mid - 1\n"
     "    return f\n"},
    // Row 94: a string list filled by Add in a loop, then read back by GetItem.
    {"stringlist_add_getitem",
     "var l: StringList; i, n: Longint;\n"
     "begin l := StringList.Create; for i := 1 to 100000 do l.Add(IntToStr(i));\n"
     "for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i)); l.Free end.",
     "    l = []\n"
     "    for i in range(1, 100001):\n"
     "        l.append(str(i))\n"
     "    n = 0\n"
     "    for i in range(0, len(l)):\n"
     "        n = n + len(l[i])\n"
     "    return n\n"},
    // Row 95: a text grown by UpperCase of another.
    {"append_uppercase",
     "var s, t: string; i: Longint;\n"
     "begin t := 'abc'; for i := 1 to 100000 do s := s + UpperCase(t) end.",
     "    s = ''\n"
     "    t = 'abc'\n"
     "    for i in range(1, 100001):\n"
     "        s = s + t.upper()\n"
     "    return len(s)\n"},
    // Row 96: a text grown by a CHAR variable.
    {"append_char_variable",
     "var s: string; c: char; i: Longint;\n"
     "begin c := 'x'; for i := 1 to 100000 do s := s + c end.",
     "    s = ''\n"
     "    c = 'x'\n"
     "    for i in range(1, 100001):\n"
     "        s = s + c\n"
     "    return len(s)\n"},
    // Row 97: a const STRING parameter of a LONGINT function whose loop reads its characters.
    {"const_string_param_longint",
     "var i, n: Longint; w, c: string;\n"
     "function CountOf(const x: string; const y: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(x) do if Copy(x, k, 1) = y then Result := Result + 1 end;\n"
     "begin w := 'hello world, hello moon'; c := 'o'; for i := 1 to 20000 do n := n + CountOf(w, c) end.",
     "    def count_of(x, y):\n"
     "        r = 0\n"
     "        for k in range(1, len(x) + 1):\n"
     "            if x[k - 1:k] == y:\n"
     "                r = r + 1\n"
     "        return r\n"
     "    n = 0\n"
     "    w = 'hello world, hello moon'\n"
     "    c = 'o'\n"
     "    for i in range(1, 20001):\n"
     "        n = n + count_of(w, c)\n"
     "    return n\n"},
    // Row 98: a const STRING parameter of a STRING function whose loop builds its text.
    {"const_string_param_string",
     "var i, n: Longint; w, r: string;\n"
     "function Spaced(const x: string): string; var k: Longint;\n"
     "begin Result := ''; for k := 1 to Length(x) do Result := Result + Copy(x, k, 1) + '.' end;\n"
     "begin w := 'hello world'; for i := 1 to 20000 do begin r := Spaced(w); n := n + Length(r) end end.",
     "    def spaced(x):\n"
     "        r = ''\n"
     "        for k in range(1, len(x) + 1):\n"
     "            r = r + x[k - 1:k] + '.'\n"
     "        return r\n"
     "    n = 0\n"
     "    w = 'hello world'\n"
     "    for i in range(1, 20001):\n"
     "        r = spaced(w)\n"
     "        n = n + len(r)\n"
     "    return n\n"},
    // Row 99: the characters of words made from numbers taken into a CHAR variable one by one
    // and classed by an or of comparisons.
    {"char_variable_scan",
     "var i, j, n: Longint; w: string; c: Char;\n"
     "begin n := 0; for i := 1 to 50000 do begin w := 'w' + IntToStr(i * 31 mod 9973);\n"
     "for j := 1 to Length(w) do begin c := StrGet(w, j); if (c = '1') or (c = '3') or (c = '7') then n := n + 1 end end end.",
     "    n = 0\n"
     "    for i in range(1, 50001):\n"
     "        w = 'w' + str(i * 31 % 9973)\n"
     "        for j in range(0, len(w)):\n"
     "            c = w[j]\n"
     "            if c == '1' or c == '3' or c == '7':\n"
     "                n = n + 1\n"
     "    return n\n"},
    // Row 100: a text grown by a script function of the text itself.
    {"append_function_of_itself",
     "var i: Longint; s: string;\n"
     "function Last(x: string): string; begin Result := Copy(x, Length(x), 1) end;\n"
     "begin s := 'ab'; for i := 1 to 100000 do s := s + Last(s) end.",
     "    def last(x):\n"
     "        return x[-1:]\n"
     "    s = 'ab'\n"
     "    for i in range(1, 100001):\n"
     "        s = s + last(s)\n"
     "    return len(s)\n"},
    // Row 101: Fibonacci numbers kept in a global array by a function that calls itself: an
    // else-if chain whose condition reads the memo, the memo written after the two calls.
    {"fib_memo_global_array",
     "var memo: array of Longint;\n"
     "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
     "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
     "var i, k, s: Longint;\n"
     "begin SetArrayLength(memo, 100); for k := 1 to 600 do begin for i := 0 to 99 do memo[i] := -1;\n"
     "s := (s + Fib(80 + k mod 10)) mod 1000000 end end.",
     "    memo = [0] * 100\n"
     "    def fib(n):\n"
     "        if n < 2:\n"
     "            return n\n"
     "        elif memo[n] >= 0:\n"
     "            return memo[n]\n"
     "        else:\n"
     "            r = (fib(n - 1) + fib(n - 2)) % 1000000\n"
     "            memo[n] = r\n"
     "            return r\n"
     "    s = 0\n"
     "    for k in range(1, 601):\n"
     "        for i in range(0, 100):\n"
     "            memo[i] = -1\n"
     "        s = (s + fib(80 + k % 10)) % 1000000\n"
     "    return s\n"},
    // Row 102: a quicksort of REAL elements by a procedure that calls itself twice, the second
    // call after the first in its statement list.
    {"quicksort_real_recursive",
     "var a: array of Real; i, k: Longint; s: Real;\n"
     "procedure QS(lo, hi: Longint); var i, j: Longint; p, t: Real;\n"
     "begin i := lo; j := hi; p := a[(lo + hi) div 2];\n"
     "repeat while a[i] < p do i := i + 1; while a[j] > p do j := j - 1;\n"
     "if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end until i > j;\n"
     "if lo < j then QS(lo, j); if i < hi then QS(i, hi) end;\n"
     "begin SetArrayLength(a, 2000); for k := 1 to 4 do begin for i := 0 to 1999 do a[i] := ((i * 7919 + k * 13) mod 10007) / 7;\n"
     "QS(0, 1999); for i := 0 to 1999 do s := s + a[i] * (i mod 3) end end.",
     "    a = [0.0] * 2000\n"
     "    def qs(lo, hi):\n"
     "        i = lo\n"
     "        j = hi\n"
     "        p = a[(lo + hi) // 2]\n"
     "        while True:\n"
     "            while a[i] < p:\n"
     "                i = i + 1\n"
     "            while a[j] > p:\n"
     "                j = j - 1\n"
     "            if i <= j:\n"
     "                t = a[i]\n"
     "                a[i] = a[j]\n"
     "                a[j] = t\n"
     "                i = i + 1\n"
     "                j = j - 1\n"
     "            if i > j:\n"
     "                break\n"
     "        if lo < j:\n"
     "            qs(lo, j)\n"
     "        if i < hi:\n"
     "            qs(i, hi)\n"
     "    s = 0.0\n"
     "    for k in range(1, 5):\n"
     "        for i in range(0, 2000):\n"
     "            a[i] = ((i * 7919 + k * 13) % 10007) / 7\n"
     "        qs(0, 1999)\n"
     "        for i in range(0, 2000):\n"
     "            s = s + a[i] * (i % 3)\n"
     "    return s\n"},
    // Row 103: objects of several kinds in an array, their methods dispatching by a case over a
    // kind field, called on the elements inside expressions.
    {"kind_case_methods_of_elements",
     "type TEnt = class kind: Longint; a, b, c: Real; function Len: Real; function Name: string; end;\n"
     "function TEnt.Len: Real; begin case kind of 0: Result := Abs(b - a); 1: Result := 2 * PI * a; 2: Result := a * c / 180 * PI;\n"
     "3: Result := 2 * (a + b) else Result := 0 end end;\n"
     "function TEnt.Name: string; begin case kind of 0: Result := 'LINE'; 1: Result := 'CIRCLE'; 2: Result := 'ARC'; 3: Result := 'RECT'\n"
     "else Result := '?' end end;\n"
     "var e: array of TEnt; i, k, n: Longint; tot: Real;\n"
     "begin SetArrayLength(e, 200); for i := 0 to 199 do begin e[i] := TEnt.Create; e[i].kind := i mod 5; e[i].a := i mod 11 + 1;\n"
     "e[i].b := i mod 7; e[i].c := 30 + i mod 90 end;\n"
     "for k := 1 to 100 do for i := 0 to 199 do begin tot := tot + e[i].Len; n := n + Length(e[i].Name) end;\n"
     "for i := 0 to 199 do e[i].Free end.",
     "    import math\n"
     "    class TEnt:\n"
     "        def __init__(self):\n"
     "            self.kind = 0\n"
     "            self.a = 0.0\n"
     "            self.b = 0.0\n"
     "            self.c = 0.0\n"
     "        def len_(self):\n"
     "            k = self.kind\n"
     "            if k == 0:\n"
     "                return abs(self.b - self.a)\n"
     "            elif k == 1:\n"
     "                return 2 * math.pi * self.a\n"
     "            elif k == 2:\n"
     "                return self.a * self.c / 180 * math.pi\n"
     "            elif k == 3:\n"
     "                return 2 * (self.a + self.b)\n"
     "            else:\n"
     "                return 0.0\n"
     "        def name(self):\n"
     "            k = self.kind\n"
     "            if k == 0:\n"
     "                return 'LINE'\n"
     "            elif k == 1:\n"
     "                return 'CIRCLE'\n"
     "            elif k == 2:\n"
     "                return 'ARC'\n"
     "            elif k == 3:\n"
     "                return 'RECT'\n"
     "            else:\n"
     "                return '?'\n"
     "    e = [TEnt() for i in range(200)]\n"
     "    for i in range(0, 200):\n"
     "        e[i].kind = i % 5\n"
     "        e[i].a = i % 11 + 1\n"
     "        e[i].b = i % 7\n"
     "        e[i].c = 30 + i % 90\n"
     "    tot = 0.0\n"
     "    n = 0\n"
     "    for k in range(1, 101):\n"
     "        for i in range(0, 200):\n"
     "            tot = tot + e[i].len_()\n"
     "            n = n + len(e[i].name())\n"
     "    return n\n"},
    // Row 104: calendar dates written as YYYY-MM-DD by a padding function, the day carried over
    // by an if whose condition calls a function of a case with an if branch.
    {"dates_month_length_case",
     "function Pad2(n: Longint): string; begin if n < 10 then Result := '0' + IntToStr(n) else Result := IntToStr(n) end;\n"
     "function MonthLen(y, m: Longint): Longint; begin case m of 2: if ((y mod 4 = 0) and (y mod 100 <> 0)) or (y mod 400 = 0)\n"
     "then Result := 29 else Result := 28; 4, 6, 9, 11: Result := 30 else Result := 31 end end;\n"
     "var y, m, d, i, tot: Longint; s: string;\n"
     "begin y := 1990; m := 1; d := 1;\n"
     "for i := 1 to 20000 do begin s := IntToStr(y) + '-' + Pad2(m) + '-' + Pad2(d); tot := tot + Ord(StrGet(s, 9)) + Length(s);\n"
     "d := d + 1; if d > MonthLen(y, m) then begin d := 1; m := m + 1; if m > 12 then begin m := 1; y := y + 1 end end end end.",
     "    def pad2(n):\n"
     "        if n < 10:\n"
     "            return '0' + str(n)\n"
     "        else:\n"
     "            return str(n)\n"
     "    def monthlen(y, m):\n"
     "        if m == 2:\n"
     "            if (y % 4 == 0 and y % 100 != 0) or y % 400 == 0:\n"
     "                return 29\n"
     "            else:\n"
     "                return 28\n"
     "        elif m == 4 or m == 6 or m == 9 or m == 11:\n"
     "            return 30\n"
     "        else:\n"
     "            return 31\n"
     "    y = 1990\n"
     "    m = 1\n"
     "    d = 1\n"
     "    tot = 0\n"
     "    for i in range(1, 20001):\n"
     "        s = str(y) + '-' + pad2(m) + '-' + pad2(d)\n"
     "        tot = tot + ord(s[8]) + len(s)\n"
     "        d = d + 1\n"
     "        if d > monthlen(y, m):\n"
     "            d = 1\n"
     "            m = m + 1\n"
     "            if m > 12:\n"
     "                m = 1\n"
     "                y = y + 1\n"
     "    return tot\n"},
    // Row 105: a stack kept in a global array by a Push procedure and a Pop function, called
    // many times from several places, Pop's value an argument of Push.
    {"stack_push_pop_routines",
     "var st: array of Longint; sp, i, k, r: Longint;\n"
     "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n"
     "function Pop: Longint; begin sp := sp - 1; Result := st[sp] end;\n"
     "begin SetArrayLength(st, 100); r := 0;\n"
     "for i := 1 to 30000 do begin sp := 0; Push(i); Push(7); Push(Pop + Pop); Push(3); Push(Pop * Pop);\n"
     "Push(i mod 5 + 1); k := Pop; Push(Pop div k); r := (r + Pop) mod 1000003 end end.",
     "    st = [0] * 100\n"
     "    sp = 0\n"
     "    def push(v):\n"
     "        nonlocal sp\n"
     "        st[sp] = v\n"
     "        sp = sp + 1\n"
     "    def pop():\n"
     "        nonlocal sp\n"
     "        sp = sp - 1\n"
     "        return st[sp]\n"
     "    r = 0\n"
     "    for i in range(1, 30001):\n"
     "        sp = 0\n"
     "        push(i)\n"
     "        push(7)\n"
     "        push(pop() + pop())\n"
     "        push(3)\n"
     "        push(pop() * pop())\n"
     "        push(i % 5 + 1)\n"
     "        k = pop()\n"
     "        push(pop() // k)\n"
     "        r = (r + pop()) % 1000003\n"
     "    return r\n"},
    // Row 106: REAL functions nested inside each other's arguments, the outer one's body taking
    // the square root of a sum of two calls.
    {"nested_real_functions",
     "function Sq(x: Real): Real; begin Result := x * x end;\n"
     "function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt(Sq(x2 - x1) + Sq(y2 - y1)) end;\n"
     "function Lerp(a, b, t: Real): Real; begin Result := a + (b - a) * t end;\n"
     "var i, r: Longint; t, tot: Real;\n"
     "begin tot := 0;\n"
     "for i := 0 to 30000 do begin t := (i mod 1000) / 1000; tot := tot + Dist(Lerp(0, 10, t), Lerp(5, 1, t), Lerp(3, 8, 1 - t), Sq(t)) end;\n"
     "r := Round(tot * 1000) end.",
     "    import math\n"
     "    def sq(x):\n"
     "        return x * x\n"
     "    def dist(x1, y1, x2, y2):\n"
     "        return math.sqrt(sq(x2 - x1) + sq(y2 - y1))\n"
     "    def lerp(a, b, t):\n"
     "        return a + (b - a) * t\n"
     "    tot = 0.0\n"
     "    for i in range(0, 30001):\n"
     "        t = (i % 1000) / 1000\n"
     "        tot = tot + dist(lerp(0, 10, t), lerp(5, 1, t), lerp(3, 8, 1 - t), sq(t))\n"
     "    return round(tot * 1000)\n"},
    // Row 107: texts reversed in place by StrGet and StrSet in a procedure of a var STRING
    // parameter, the caller reading the reversed text back.
    {"text_reverse_var_param",
     "var s: string; i, n: Longint;\n"
     "procedure RevIn(var t: string); var a, b: Longint; c: Char;\n"
     "begin a := 1; b := Length(t); while a < b do begin c := StrGet(t, a); StrSet(StrGet(t, b), a, t); StrSet(c, b, t);\n"
     "a := a + 1; b := b - 1 end end;\n"
     "begin n := 0; for i := 1 to 20000 do begin s := 'abc' + IntToStr(i * 7) + 'xyz'; RevIn(s);\n"
     "if StrGet(s, 1) = 'z' then n := n + Ord(StrGet(s, 4)) + Length(s) end end.",
     "    def revin(t):\n"
     "        c = list(t[0])\n"
     "        a = 0\n"
     "        b = len(c) - 1\n"
     "        while a < b:\n"
     "            ch = c[a]\n"
     "            c[a] = c[b]\n"
     "            c[b] = ch\n"
     "            a = a + 1\n"
     "            b = b - 1\n"
     "        t[0] = ''.join(c)\n"
     "    n = 0\n"
     "    for i in range(1, 20001):\n"
     "        s = ['abc' + str(i * 7) + 'xyz']\n"
     "        revin(s)\n"
     "        if s[0][0] == 'z':\n"
     "            n = n + ord(s[0][3]) + len(s[0])\n"
     "    return n\n"},
    // Row 108: a text wrapped into lines of a width that changes, its words cut off the front by
    // Pos and Copy of counts the loop works out, each handed on to the line or added to it.
    {"text_wrap_pos_copy",
     "var txt, w, ln1, rest: string; i, k, p, lines, tot: Longint;\n"
     "begin txt := ''; for i := 1 to 80 do txt := txt + 'word' + IntToStr(i * 37 mod 1000) + ' '; tot := 0;\n"
     "for k := 1 to 200 do begin rest := txt; ln1 := ''; lines := 0;\n"
     "while Length(rest) > 0 do begin p := Pos(' ', rest); w := Copy(rest, 1, p - 1); rest := Copy(rest, p + 1, Length(rest));\n"
     "if Length(ln1) + Length(w) + 1 > 20 + k mod 20 then begin lines := lines + 1; tot := tot + Length(ln1); ln1 := w end\n"
     "else if ln1 = '' then ln1 := w else ln1 := ln1 + ' ' + w end;\n"
     "tot := tot + lines end end.",
     "    txt = ''\n"
     "    for i in range(1, 81):\n"
     "        txt = txt + 'word' + str(i * 37 % 1000) + ' '\n"
     "    tot = 0\n"
     "    for k in range(1, 201):\n"
     "        rest = txt\n"
     "        line = ''\n"
     "        lines = 0\n"
     "        while len(rest) > 0:\n"
     "            p = rest.find(' ') + 1\n"
     "            w = rest[0:p - 1]\n"
     "            rest = rest[p:]\n"
     "            if len(line) + len(w) + 1 > 20 + k % 20:\n"
     "                lines = lines + 1\n"
     "                tot = tot + len(line)\n"
     "                line = w\n"
     "            elif line == '':\n"
     "                line = w\n"
     "            else:\n"
     "                line = line + ' ' + w\n"
     "        tot = tot + lines\n"
     "    return tot\n"},
};

constexpr int kRounds = 7;

// The standard library and the StringList class, as the script window registers them for
// every script.
uint16_t ShapeUses(void* id, script::TIfPasScript* e, const std::string& name) {
  pvbench::StdLibUses(id, e, name);
  script::RegisterStringList(*e);
  return 0;
}

// The benchmark's own iterations of `ours`, then kRounds pairs of it alternated with the peer,
// and the counters.
template <typename Ours>
void RaceAgainstPython(benchmark::State& state, const Shape& w, Ours&& ours) {
  state.SetLabel(w.name);
  for (auto _ : state) {
    if (ours() < 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
  const std::string cmd =
      pvbench::PythonExe("/usr/bin/python3") + " " + pvbench::WriteTempFile("pelvoro9-bench-script", std::string("shape_") + w.name + ".py", pvbench::PythonF(w.python, pvbench::kPrintProcessTimeOfF));
  const pvbench::TAlternatedPairs r =
      pvbench::RunAlternatedPairs(kRounds, [&] { return pvbench::ReadChildNumber(cmd); }, ours);
  if (r.Failed) {
    state.SkipWithError("the program failed");
    return;
  }
  const bool havePeer = r.HavePeer(kRounds);
  state.counters["x_python"] = havePeer ? pvbench::Median(r.Ratios) : -1;
  state.counters["mine_ms"] = pvbench::Median(r.Mine) * 1e3;
  state.counters["python_ms"] = havePeer ? pvbench::Median(r.Peer) * 1e3 : -1;
}

void BM_ScriptShape(benchmark::State& state) {
  const Shape& w = kShapes[state.range(0)];
  script::TIfPasScript engine(nullptr);
  engine.OnUses = ShapeUses;
  engine.MaxDepth = 1000;
  RaceAgainstPython(state, w, [&] { return pvbench::TimedScriptRun(engine, w.pascal); });
}
BENCHMARK(BM_ScriptShape)
    ->DenseRange(0, static_cast<int>(sizeof(kShapes) / sizeof(kShapes[0])) - 1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The same programs as the script window runs them: a line hook like the window's, which reads
// the clock every few statements (a stride that doubles while the reads come quickly, up to 4096)
// and lets the engine skip the statements in between.
struct THostLikeHook {
  uint32_t stride = 16;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  static uint16_t Call(void* id, script::TIfPasScript* sender, int32_t) {
    auto& h = *static_cast<THostLikeHook*>(id);
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - h.last;
    h.last = now;
    if (since < std::chrono::microseconds(500))
      h.stride = std::min(h.stride * 2, 4096u);
    else if (since > std::chrono::milliseconds(2))
      h.stride = std::max(h.stride / 2, 1u);
    sender->RunLineQuiet.store(h.stride - 1, std::memory_order_relaxed);
    return 0;
  }
};

void BM_ScriptShapeHooked(benchmark::State& state) {
  const Shape& w = kShapes[state.range(0)];
  script::TIfPasScript engine(nullptr);
  THostLikeHook hook;
  engine.OnUses = ShapeUses;
  engine.MaxDepth = 1000;
  engine.Id = &hook;
  engine.OnRunLine = &THostLikeHook::Call;
  RaceAgainstPython(state, w, [&] {
    hook.stride = 16;
    return pvbench::TimedScriptRun(engine, w.pascal);
  });
}
BENCHMARK(BM_ScriptShapeHooked)
    ->DenseRange(0, static_cast<int>(sizeof(kShapes) / sizeof(kShapes[0])) - 1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
