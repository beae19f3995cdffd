#var i, j, k, n: Longint; r: Real;
procedure Try1;
begin
  try for i := 1 to 10 do k := k + 10 div (5 - i); except n := n + 1 end;
  i := i + 100;
  try for i := 1 to 3 do for j := 1 to 10 do k := k + 10 div (7 - j); except n := n + 10 end;
  i := i + 1000; j := j + 1000;
  try for i := 1 to 50 do begin r := r + i / 3; if i = 40 then k := k div (i - i) end; except n := n + 100 end;
  i := i + 5
end;
begin
  Try1; Try1;
  Writeln(IntToStr(i) + ' ' + IntToStr(j) + ' ' + IntToStr(k) + ' ' + IntToStr(n) + ' ' + FloatToStr(r))
end.
