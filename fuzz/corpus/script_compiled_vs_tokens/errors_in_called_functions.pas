#var i, s, depth: Longint;
function F(n: Longint): Longint;
begin
  if n <= 0 then begin Result := 0; exit end;
  Result := n + F(n - 1);
  if n = 7 then Result := Result div (depth - depth)
end;
function G(n: Longint): Longint;
begin Result := n * 2 end;
begin
  for i := 1 to 20 do begin
    s := s + G(i) + F(i mod 6);
    try s := s + F(i mod 9); except s := s + 1000 end;
  end;
  Writeln(IntToStr(s));
  for i := 1 to 10 do s := s + F(i)
end.
