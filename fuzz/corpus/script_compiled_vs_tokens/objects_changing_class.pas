#type TA = class a, b: Longint; function Sum: Longint; virtual; constructor Make(x: Longint); end;
TB = class(TA) c: Longint; function Sum: Longint; override; end;
TC = class(TA) d, e: Longint; function Sum: Longint; override; end;
var o, p: TA; i, k: Longint;
constructor TA.Make(x: Longint); begin a := x; b := x * 2 end;
function TA.Sum: Longint; begin Result := a + b end;
function TB.Sum: Longint; begin Result := a + b + c end;
function TC.Sum: Longint; begin Result := a - b + d * e end;
begin
  for i := 1 to 60 do begin
    case i mod 3 of 0: o := TA.Make(i); 1: o := TB.Make(i); else o := TC.Make(i) end;
    o.a := o.a + i;
    o.b := o.b * 2 - o.a;
    k := k + o.Sum * 2 + o.a;
    if i mod 5 = 0 then begin p := o; o.Free; o := TB.Create; o.a := 1; end;
    k := k + o.Sum;
    o.Free
  end;
  Writeln(IntToStr(k));
  k := k + p.Sum
end.
