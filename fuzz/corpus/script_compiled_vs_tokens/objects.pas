#type TShape = class
  w, h: Longint; name: string;
  constructor Make(aw, ah: Longint; n: string);
  function Area: Longint; virtual;
  procedure Grow(var by: Longint); virtual;
  function Describe: string;
end;
TBox = class(TShape)
  depth: Longint;
  function Area: Longint; override;
  procedure Grow(var by: Longint); override;
end;
var sh: TShape; bx: TBox; i, sum, step: Longint; txt: string;
constructor TShape.Make(aw, ah: Longint; n: string);
begin w := aw; h := ah; name := n end;
function TShape.Area: Longint;
begin if w > h then Result := w * h else Result := h * w + 1 end;
procedure TShape.Grow(var by: Longint);
begin w := w + by; by := by + 1 end;
function TShape.Describe: string;
begin Result := name + ':' + IntToStr(Area) end;
function TBox.Area: Longint;
begin Result := w * h * depth end;
procedure TBox.Grow(var by: Longint);
begin inherited; depth := depth + 1 end;
begin
  step := 1;
  for i := 1 to 6 do begin
    if i mod 2 = 0 then sh := TShape.Make(i, 3, 'S') else begin bx := TBox.Make(i, 2, 'B'); sh := bx end;
    sh.Grow(step);
    sum := sum + sh.Area;
    with sh do begin h := h + 1; if w > 4 then name := name + '!' end;
    txt := txt + sh.Describe + ' ';
    sh.Free
  end;
  Writeln(txt);
  Writeln(IntToStr(sum) + ' ' + IntToStr(step));
  sh.Grow(step)
end.
