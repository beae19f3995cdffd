#type TN = class v: Longint; next: TN; function Sum(d: Longint): Longint; constructor Make(x: Longint); end;
var head, p: TN; i, t: Longint;
constructor TN.Make(x: Longint); begin v := x end;
function TN.Sum(d: Longint): Longint;
var k: Longint;
begin
  Result := v;
  for k := 1 to 2 do if next <> nil then Result := Result + next.Sum(d + 1) * k
end;
begin
  for i := 1 to 6 do begin p := TN.Make(i); p.next := head; head := p end;
  for i := 1 to 3 do t := t + head.Sum(0);
  Writeln(IntToStr(t))
end.
