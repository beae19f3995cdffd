unit U;
type TA = class(TObject)
  a: Integer;
  function F(x: Integer): Integer; virtual;
  property P: Integer read a write a;
end;
TE = (One, Two);
const C = 5;
function TA.F(x: Integer): Integer;
begin
end;
end.