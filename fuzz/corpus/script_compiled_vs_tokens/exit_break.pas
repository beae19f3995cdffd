#var i, hits: Longint; s: string;
procedure Stop(n: Longint);
begin
  hits := hits + 1;
  if n > 2 then break;
  hits := hits + 10
end;
function FirstOver(limit: Longint): Longint;
var k: Longint;
begin
  Result := -1;
  for k := 0 to 100 do
    if k * k > limit then begin Result := k; exit end
end;
begin
  for i := 1 to 5 do Stop(i);
  s := IntToStr(FirstOver(50)) + ' ' + IntToStr(FirstOver(200)) + ' ' + IntToStr(hits);
  Writeln(s);
  repeat
    i := i - 1;
    if i = 3 then begin hits := hits + 1; continue end;
  until i < 0;
  Writeln(IntToStr(hits))
end.
