#type TP = class x, y: Longint; constructor Make(ax, ay: Longint); function Len: Longint; procedure Step(var acc: Longint; k: Longint); virtual; end;
TQ = class(TP) procedure Step(var acc: Longint; k: Longint); override; end;
var p: TP; i, sum, total: Longint; s: string;
constructor TP.Make(ax, ay: Longint); begin x := ax; y := ay end;
function TP.Len: Longint; begin if x > y then Result := x - y else Result := y - x end;
procedure TP.Step(var acc: Longint; k: Longint); begin x := x + k; if x mod 3 = 0 then acc := acc + Len else acc := acc - 1 end;
procedure TQ.Step(var acc: Longint; k: Longint); begin inherited; y := y + acc mod 5 end;
begin
  for i := 1 to 200 do begin
    if i mod 2 = 0 then p := TP.Make(i, 3) else p := TQ.Make(3, i);
    p.Step(sum, i mod 7);
    total := total + p.Len + p.x;
    s := s + Chr(65 + total mod 26);
    p.Free
  end;
  Writeln(IntToStr(sum) + ' ' + IntToStr(total) + ' ' + Copy(s, 1, 30))
end.
