#var i, s, r: Longint;
function F(n: Longint): Longint;
begin
  if n >= 2 then Result := F(n - 1) + F(n - 2) * 2
  else if n = 0 then begin Result := 1 end else begin Result := 3 end
end;
function G(a, b: Longint): Longint;
begin
  if a < 1 then if b = 0 then begin Result := 7 end else begin Result := b end;
  if a >= 1 then begin a := a - 1; Result := G(a, b + 1) + (a mod 3) end
end;
function H(a, b: Longint): Longint;
begin
  begin Result := a * 3 - b; begin b := b div 2 end end;
  if a > 0 then if (b > 1) and (H(a - 1, b) > Result) or (a = 5) then Result := Result + 1;
  if a > 0 then Result := Result + H(a - 1, H(0, b)) mod 7
end;
begin
  for i := 1 to 20 do s := (s + F(i mod 7) - G(i mod 5, i) * 3 + H(i mod 4, i)) mod 100000;
  i := 0;
  while i < 10 do begin i := i + 1; if F(i mod 4) > 2 then s := s + G(2, i) end;
  r := F(12);
  Writeln(IntToStr(s) + ' ' + IntToStr(r))
end.
