#var s, t: string; i, n: Longint; b: Byte; ok: Boolean; r: Real;
function Tag(k: Longint): string;
begin
  case k mod 4 of
    0: Result := 'zero';
    1, 2: Result := 'low' + IntToStr(k);
  else Result := Chr(65 + k mod 26)
  end
end;
begin
  for i := 0 to 30 do begin
    s := s + Tag(i);
    t := t + Chr(97 + i mod 26);
    b := b + 37;
    case Copy(s, 1, 4) of 'zero': n := n + 1; 'low1': n := n + 100; end;
  end;
  ok := (b > 100) and (Length(s) > 50);
  r := 0.25;
  case r * 2 of 0.5: n := n + 1000; 1: n := 0; end;
  Writeln(Copy(s, 1, 20) + ' ' + t + ' ' + IntToStr(b) + ' ' + IntToStr(n));
  if ok then Writeln('ok') else Writeln('');
  b := 300;
  Writeln(IntToStr(b))
end.
