#function Sq(x: Real): Real; begin Result := x * x end;
function Dist(x1, y1, x2, y2: Real): Real; begin Result := Sqrt(Sq(x2 - x1) + Sq(y2 - y1)) end;
function Lerp(a, b, t: Real): Real; begin Result := a + (b - a) * t end;
function Cut(ax, ay, bx, by: Real; var px, py: Double; var e: Extended): Boolean; var d: Real;
begin d := bx * ay - by * ax; if Abs(d) < 0.001 then begin Result := False; exit end;
 px := ax / d; py := by / d + Pi; e := e + px * py / 3; Result := (px >= -1) and (py <= 4) end;
var i, n: Longint; t, tot: Real; qx, qy: Double; e: Extended;
begin for i := 0 to 40 do begin t := (i mod 10) / 10;
 tot := tot + Dist(Lerp(0, 10, t), Lerp(5, 1, -t), (Lerp(3, 8, 1 - t) / 3), Sq(Sq(t) * 0.1));
 if Cut(i mod 7, t, i / 3 - 2, Sq(t) - 0.5, qx, qy, e) then n := n + 1 end;
 Writeln(FloatToStr(tot) + ' ' + IntToStr(n) + ' ' + FloatToStr(qx) + ' ' + FloatToStr(qy) + ' ' + FloatToStr(e)) end.
