#var k, n: Longint; s: string;
procedure P(d: Longint); begin n := n + 1; if d > 0 then P(d - 1) end;
function F(d: Longint): Longint; begin if d > 0 then Result := F(d - 1) + 1 else Result := 0 end;
begin
  P(60); k := F(60);
  s := 'x'; while Length(s) < 3000 do s := s + s;
  Writeln(IntToStr(n) + ' ' + IntToStr(k) + ' ' + IntToStr(Length(s)));
  P(150)
end.
