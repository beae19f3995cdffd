#var i, j, n, total: Longint; r: Real; s, tg: string;
procedure Acc(var t: Longint; k: Longint; const tag: string);
begin
  if k mod 3 = 0 then begin t := t + k * 2; exit end;
  t := t + k;
  if Length(tag) > 2 then t := t - 1
end;
function Half(x: Real): Real;
begin Result := x / 2 end;
begin
  total := 0; r := 1;
  for i := 1 to 9 do begin
    if i = 7 then continue;
    tg := 'ab' + Chr(64 + i); if i > 5 then tg := 'a';
    Acc(total, i, tg);
    r := r + Half(i);
    j := 0;
    while j < i do begin
      j := j + 1;
      if j > 4 then break;
      n := n + j
    end;
    repeat n := n - 1; if n mod 5 = 0 then break until n < 3;
  end;
  s := IntToStr(total) + ' ' + IntToStr(n) + ' ' + FloatToStr(r);
  Writeln(s)
end.
