#var s, t: string; i: Longint; a: array of string;
function G: string; begin s := s + 'Q'; Result := 'x' end;
function H(k: Longint): string; begin s := ''; Result := IntToStr(k) end;
function W(var z: string): string; begin z := z + 'w'; Result := 'v' end;
begin
  s := 'a'; s := s + G; Writeln(s);
  s := 'b'; s := s + 'c' + G; Writeln(s);
  s := 'd'; for i := 1 to 3 do s := s + H(i); Writeln(s);
  s := 'e'; s := s + W(s); Writeln(s);
  SetArrayLength(a, 2); a[0] := 'f'; a[0] := a[0] + W(a[0]); Writeln(a[0]);
  t := 'g'; s := 'h'; s := s + t + W(t) + t; Writeln(s)
end.
