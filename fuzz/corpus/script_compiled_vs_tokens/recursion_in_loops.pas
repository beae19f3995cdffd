#var r, i: Longint;
function F(n: Longint): Longint;
var k, acc: Longint;
begin
  acc := 0;
  for k := 1 to n do acc := acc + F(k - 1);
  Result := acc + 1
end;
function G(n: Longint): Longint;
var k: Longint; e: Extended;
begin
  Result := n;
  for k := 1 to 3 do if n > 0 then Result := Result + G(n - 1) * k
end;
procedure H(var acc: Longint; n: Longint);
var k: Longint;
begin
  for k := 1 to 4 do begin acc := acc + n; if n > 0 then H(acc, n - 1) end
end;
begin
  for i := 0 to 6 do r := r + F(i);
  Writeln(IntToStr(r));
  r := 0;
  for i := 0 to 4 do r := r + G(i);
  Writeln(IntToStr(r));
  r := 0;
  for i := 0 to 3 do H(r, i);
  Writeln(IntToStr(r))
end.
