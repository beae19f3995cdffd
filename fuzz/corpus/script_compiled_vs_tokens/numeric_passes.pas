#var i, j, k, acc: Longint; r: Real; b: Byte; t: Boolean;
function Sq(x: Longint): Longint; begin Result := x * x end;
function Avg(a, c: Longint): Real; begin Result := (a + c) / 2 end;
procedure Add(var into: Longint; d: Longint); begin into := into + d end;
begin
  for i := 1 to 150 do begin
    acc := acc + Sq(i mod 10) - i div 3;
    r := r + Avg(i, acc mod 7);
    b := b + i;
    Add(k, i mod 4);
    if acc > 100000 then acc := acc - 99999;
    t := (b > 128) or t
  end;
  j := 0;
  while j < 200 do begin j := j + 1; if j mod 7 = 0 then continue; acc := acc xor j; if acc = 12345 then break end;
  repeat j := j - 3; k := k + j mod 5 until j < 0;
  for i := 10 downto 1 do acc := acc + 100 div (i - 3);
  Writeln('not reached')
end.
