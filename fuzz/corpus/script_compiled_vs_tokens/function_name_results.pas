#var i, k, m: Longint; e: Extended;
function F(n: Longint): Longint; begin F := n * 2; if n > 5 then exit; F := F(n + 1) + 1 end;
function Z(n: Longint): Longint; var w: Extended; begin w := n / 4; Z := Round(w) end;
procedure Q(var acc: Longint; n: Longint); begin acc := acc + n; n := n * 100 end;
begin
  for i := 1 to 20 do begin F(i); k := k + F(i mod 8); Q(m, i); e := e + Z(i) end;
  Writeln(IntToStr(k) + ' ' + IntToStr(m) + ' ' + FloatToStr(e));
  for i := 1 to 5 do Q(i, 1)
end.
