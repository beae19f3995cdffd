#var a, b, c: Longint;
function Fib(n: Longint): Longint;
begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;
function Ack(m, n: Longint): Longint;
begin
  if m = 0 then Result := n + 1
  else if n = 0 then Result := Ack(m - 1, 1)
  else Result := Ack(m - 1, Ack(m, n - 1))
end;
function IsOdd(n: Longint): Boolean; forward;
function IsEven(n: Longint): Boolean;
begin if n = 0 then Result := True else Result := IsOdd(n - 1) end;
function IsOdd(n: Longint): Boolean;
begin if n = 0 then Result := False else Result := IsEven(n - 1) end;
procedure Down(n: Longint; var hits: Longint);
begin hits := hits + 1; if n > 0 then Down(n - 1, hits) end;
begin
  a := Fib(15); b := Ack(2, 3);
  if IsEven(10) and not IsOdd(10) then c := 1;
  Down(60, c);
  Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(c));
  Down(500, c);
  Writeln('not reached')
end.
