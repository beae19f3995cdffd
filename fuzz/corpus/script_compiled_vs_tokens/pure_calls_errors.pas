#var r, k: Longint;
function D(n: Longint): Longint;
begin if n = 0 then Result := 100 div n else Result := D(n - 1) + 1 end;
function S(n: Longint): Longint;
begin if n = 0 then Result := 0 else if n mod 3 = 0 then begin Result := n + S(n - 1) end else Result := S(n - 1) - 1 end;
begin
  for k := 1 to 3 do try r := r + D(10 + k) except r := r - 1 end;
  r := r + S(30);
  Writeln(IntToStr(r));
  r := S(90);
  Writeln('not reached')
end.
