#type TA = array of Longint; TR = record a: Longint; s: string; end; TRA = array of TR;
TC = class f: Longint; g: string; procedure Touch(var x: Longint); end;
var a: TA; ra: TRA; o: TC; i, n: Longint; s: string;
procedure Shrink(var x: Longint; const c: Longint);
begin SetArrayLength(a, 0); x := x + c + 1; n := n + x end;
function Cut: Longint;
begin SetArrayLength(a, 1); Result := 7 end;
procedure Swap(var t: string);
begin o.Free; o := TC.Create; t := t + 'z'; s := s + t end;
procedure TC.Touch(var x: Longint);
begin Free; x := x + 1; n := n + x end;
begin
  for i := 1 to 4 do begin
    SetArrayLength(a, 5); a[3] := i;
    Shrink(a[3], a[3]);
    SetArrayLength(a, 4);
    try a[2] := Cut; except n := n + 1000 end;
    SetArrayLength(ra, 3);
    with ra[1] do begin SetArrayLength(ra, 0); a := 4; s := s + 'q' end;
    o := TC.Create; o.g := 'g';
    with o do Swap(g);
    o.f := i; with o do Touch(f)
  end;
  Writeln(IntToStr(n) + ' ' + s + ' ' + IntToStr(GetArrayLength(a)))
end.
