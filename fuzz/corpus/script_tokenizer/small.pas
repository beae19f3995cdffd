program P;
var a: Integer;
begin
  a := 1 + $FF; // c
  { b } (* c *) s := 'x'#13#10;
end.