#var i, k: Longint; s, t: string;
function C(n: Longint): string; begin Result := Chr(65 + n mod 26) + 'yzabc' end;
begin
  try for i := 1 to 1100 do s := s + 'abcdefgh'; except k := k + 1 end;
  try for i := 1 to 1400 do t := t + C(i); except k := k + 10 end;
  Writeln(IntToStr(Length(s)) + ' ' + IntToStr(Length(t)) + ' ' + IntToStr(i) + ' ' + IntToStr(k));
  s := ''; t := 'q';
  for i := 1 to 3000 do begin s := s + t; t := t + Chr(65 + i mod 26) end
end.
