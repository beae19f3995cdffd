#type TA = array of Longint; TS = array of string;
var a: TA; ss: TS; i, k, total: Longint;
procedure Bump(var x: Longint; by: Longint);
begin x := x + by end;
procedure Look(const x: Longint; var out: Longint);
begin out := out + x * 10 end;
function Shrink(n: Longint): Longint;
begin SetArrayLength(a, n); Result := n end;
begin
  SetArrayLength(a, 5); SetArrayLength(ss, 3);
  for i := 0 to 4 do a[i] := i * i;
  for i := 0 to 4 do Bump(a[i], i);
  for i := 4 downto 0 do Look(a[i], total);
  ss[0] := 'x'; ss[1] := ss[0] + 'y'; ss[2] := ss[1] + ss[0];
  k := Shrink(3);
  total := total + GetArrayLength(a) + k;
  Writeln(IntToStr(total) + ' ' + ss[2]);
  for i := 0 to 5 do total := total + a[i]
end.
