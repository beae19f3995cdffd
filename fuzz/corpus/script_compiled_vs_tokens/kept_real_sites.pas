#function Sq(x: Real): Real; begin Result := x * x end;
function Ext(b: Extended; k: Longint): Extended; begin Result := b * k end;
function Mix(a: Double; b: Extended; n: Longint): Extended; begin Result := a * n + b / 3 end;
procedure Step(k: Longint; var acc: Extended); var r: Real; d: Double;
begin r := k / 7; d := r; acc := acc + Ext((r / 3) * Sq(r), 2) + Mix(Sq(d), -(d / 9) * d + 0.1, k mod 4)
 + Ext(Sq(Sqrt(k) * 0.3) / (k - 30), k) end;
var i: Longint; tot: Extended;
begin for i := 1 to 40 do Step(i, tot); Writeln(FloatToStr(tot)) end.
