#type TNode = class v: Longint; s: string; procedure Add(var into: Longint); function Twice: Longint; end;
type TR = record x: Longint; y: string; end;
var o: TNode; r: TR; i, t: Longint;
procedure TNode.Add(var into: Longint); begin into := into + v; v := v + 1 end;
function TNode.Twice: Longint; begin if v > 3 then Result := v * 2 else Result := v end;
begin
  o := TNode.Create;
  for i := 1 to 4 do with o do begin Add(t); s := s + IntToStr(v); if Twice > 6 then t := t + 100 end;
  with r do begin x := t; y := o.s end;
  Writeln(IntToStr(r.x) + ' ' + r.y);
  o.Free;
  with o do v := 1;
  Writeln('after')
end.
