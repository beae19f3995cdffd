#type TB = class a: Longint; t: string; c: Char; ok: Boolean; function Tag(n: Longint): string; virtual; function Pad(x: string; w: Longint): string; end;
TD = class(TB) u: string; function Tag(n: Longint): string; override; end;
function TB.Tag(n: Longint): string; begin Result := t + Chr(97 + (a + n) mod 26) end;
function TB.Pad(x: string; w: Longint): string; var r: string; begin r := x; while Length(r) < w do r := c + r; if ok then r := r + t; Result := r end;
function TD.Tag(n: Longint): string; begin Result := u + IntToStr(n mod 7) end;
var o, b: TB; d: TD; i, n: Longint; s, x, line: string;
begin b := TB.Create; b.t := 'p'; b.c := '0'; d := TD.Create; d.u := 'q'; d.c := '*'; o := b;
  for i := 1 to 40 do begin s := s + o.Tag(i); x := o.Pad(IntToStr(i), 4); line := '<' + o.Tag(i) + '>';
    if o.Tag(i) = 'pc' then n := n + 1 end;
  o := d; for i := 1 to 30 do begin s := s + o.Tag(i) + o.Pad(x, i mod 5); if i = 20 then o := nil end;
  Writeln(s + x + line + IntToStr(n)) end.
