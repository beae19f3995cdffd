#type TA = class v: Longint; function Get(k: Longint): Longint; virtual; constructor Make(x: Longint); end;
TB = class(TA) function Get(k: Longint): Longint; override; end;
TC = class(TB) w: Longint; function Get(k: Longint): Longint; override; end;
var objs: array of TA; i, j, s: Longint; o: TA;
constructor TA.Make(x: Longint); begin v := x end;
function TA.Get(k: Longint): Longint; begin Result := v + k end;
function TB.Get(k: Longint): Longint; begin if k > 2 then Result := v * k else Result := v - k end;
function TC.Get(k: Longint): Longint; begin w := w + 1; Result := w + v + k end;
begin
  for i := 0 to 29 do begin
    case i mod 3 of 0: o := TA.Make(i); 1: o := TB.Make(i); else o := TC.Make(i) end;
    for j := 0 to 4 do s := s + o.Get(j);
    s := s + o.Get(i mod 5) * 2;
    if i mod 4 = 0 then o.Free
  end;
  Writeln(IntToStr(s))
end.
