#var i, s: Longint;
function Gcd(a, b: Longint): Longint; var t: Longint;
begin while b <> 0 do begin t := a mod b; a := b; b := t end; Result := a end;
function B(n: Longint): Longint; var k: Longint; done: Boolean;
begin while k < n do if k mod 2 = 0 then begin k := k + 1; Result := Result + 2 end else begin k := k + 3 end;
  while not done do begin Result := Result - 1; done := Result < 3 end;
  if n > 9 then while k > 0 do k := k - 4 else exit; Result := Result + 100 div (k + 2) end;
begin for i := 0 to 30 do s := s + Gcd(i, 36) + B(i); Writeln(IntToStr(s)) end.
