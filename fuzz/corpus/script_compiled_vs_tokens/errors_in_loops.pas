#var i, j, k, z: Longint; a: array of Longint;
function Div3(x: Longint): Longint;
begin Result := 12 div (x - 3) end;
begin
  SetArrayLength(a, 3);
  for i := 0 to 5 do begin
    try
      k := k + Div3(i);
    except
      Writeln('div ' + IntToStr(GetLastErrorCode) + ' at ' + IntToStr(GetLastErrorPosition))
    end;
    try a[i] := i; except Writeln('range ' + IntToStr(i) + ' ' + IntToStr(GetLastErrorCode)) end;
  end;
  j := 0;
  while j < 10 do begin j := j + 1; k := k + j div (5 - j) end;
  Writeln('not reached')
end.
