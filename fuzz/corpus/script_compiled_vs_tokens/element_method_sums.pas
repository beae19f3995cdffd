#type TEnt = class kind, d: Longint; a, b: Real; x: Extended; function Len: Real; virtual; function Name: string; virtual; function Big: Extended; end;
TArc = class(TEnt) r: Real; function Len: Real; override; end;
function TEnt.Len: Real; begin case kind of 0: Result := Abs(b - a); 1: Result := 2 * PI * a; 2: Result := a * 30 / 180 * PI else Result := 0 end end;
function TEnt.Name: string; begin case kind of 0: Result := 'LINE'; 1: Result := 'CIRCLE' else Result := '' end end;
function TEnt.Big: Extended; begin Result := x / 7 + d end;
function TArc.Len: Real; begin Result := r / 180 * PI end;
var L: array of TEnt; i, k, n: Longint; t, u: Real; z: Extended;
begin SetArrayLength(L, 6); for i := 0 to 5 do begin if i = 4 then L[i] := TArc.Create else L[i] := TEnt.Create; L[i].kind := i mod 4; L[i].a := i + 0.5; L[i].b := 3 - i; L[i].d := i; L[i].x := i / 3 end;
for k := 1 to 5 do for i := 0 to 5 do begin t := t + L[i].Len; n := n + Length(L[i].Name); u := L[i].Len * 2 - u; z := k + L[i].Big; n := n div (Length(L[i].Name) + 1) end;
Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + FloatToStr(u) + ' ' + FloatToStr(z));
L[2].Free; for i := 0 to 5 do t := L[i].Len + t end.
