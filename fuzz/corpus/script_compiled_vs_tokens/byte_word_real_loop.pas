#var i, j, k: Longint; r: Real; b: Byte; w: Word; t: Boolean; s: string;
begin
  for i := 1 to 40 do begin
    b := b + 13;
    w := w * 3 + i;
    r := r / 2 + i;
    t := b > w;
    if t then k := k + 1 else k := k - 1;
    j := j + i * i - b;
    s := s + Chr(48 + b mod 10)
  end;
  Writeln(IntToStr(b) + ' ' + IntToStr(w) + ' ' + FloatToStr(r) + ' ' + IntToStr(k) + ' ' + IntToStr(j) + ' ' + s);
  for i := 1 to 40 do begin b := b + 100; j := j div (b - 44) end;
end.
