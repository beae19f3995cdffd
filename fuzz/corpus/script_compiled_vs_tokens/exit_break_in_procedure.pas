#var i, k: Longint; s: string;
procedure Visit(var acc: Longint; n: Longint);
var q: Longint;
begin
  q := n;
  while q > 0 do begin
    acc := acc + q;
    q := q - 3;
    if acc > 500 then break
  end;
  if n mod 5 = 0 then exit;
  acc := acc + 1
end;
begin
  for i := 1 to 30 do begin
    Visit(k, i);
    if k > 400 then begin k := k - 400; continue end;
    s := s + IntToStr(k mod 10)
  end;
  Writeln(s + ' ' + IntToStr(k));
  for i := 1 to 3 do Visit(i, 2)
end.
