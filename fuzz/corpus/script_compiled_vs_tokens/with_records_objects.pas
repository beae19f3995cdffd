#type TR = record n: Longint; s: string; end; TC = class r: TR; k: Longint; procedure Put(x: Longint); end;
var c: TC; rec: TR; i: Longint; arr: array of TR;
procedure TC.Put(x: Longint); begin with r do begin n := n + x; s := s + IntToStr(x) end; k := k + 1 end;
begin
  c := TC.Create;
  SetArrayLength(arr, 3);
  for i := 1 to 12 do begin
    c.Put(i);
    with arr[i mod 3] do begin n := n + i; s := s + '.' end;
    with c, rec do begin n := n + 1; k := k + 10 end
  end;
  Writeln(IntToStr(c.r.n) + ' ' + c.r.s + ' ' + IntToStr(c.k) + ' ' + IntToStr(rec.n) + ' ' + IntToStr(arr[1].n) + arr[2].s)
end.
