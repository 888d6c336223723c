unit conf_routines;

interface

procedure Main;

implementation

uses SysUtils, Harness;

var
  Calls: Integer;

function Fib(n: Integer): Integer;
begin
  Calls := Calls + 1;
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

function Ack(m, n: Integer): Integer;
begin
  if m = 0 then
    Ack := n + 1
  else if n = 0 then
    Ack := Ack(m - 1, 1)
  else
    Ack := Ack(m - 1, Ack(m, n - 1));
end;

procedure Swap(var a, b: Integer);
var
  t: Integer;
begin
  t := a;
  a := b;
  b := t;
end;

procedure Append(var s: string; const part: string; times: Integer);
begin
  while times > 0 do
  begin
    s := s + part;
    times := times - 1;
  end;
end;

function FirstMultiple(step, limit: Integer): Integer;
var
  i, j: Integer;
begin
  Result := -1;
  for i := 1 to limit do
    for j := 1 to limit do
      if (i * j) mod step = 0 then
      begin
        Result := i * 1000 + j;
        Exit;
      end;
end;

procedure Sort3(var a, b, c: Integer);
begin
  if a > b then Swap(a, b);
  if b > c then Swap(b, c);
  if a > b then Swap(a, b);
end;

procedure Main;
var
  x, y, z: Integer;
  s: string;
begin
  Calls := 0;
  Log('fib 20 = ' + IntToStr(Fib(20)) + ' in ' + IntToStr(Calls) + ' calls');
  Log('ack 2 3 = ' + IntToStr(Ack(2, 3)));
  x := 1; y := 2;
  Swap(x, y);
  Log(IntToStr(x) + ' ' + IntToStr(y));
  s := '>';
  Append(s, 'ab', 3);
  Log(s);
  x := 3;
  Append(s, '-', x);
  Log(s + ' ' + IntToStr(x));
  Log('first ' + IntToStr(FirstMultiple(7, 5)));
  Log('first ' + IntToStr(FirstMultiple(97, 5)));
  x := 9; y := 4; z := 6;
  Sort3(x, y, z);
  Log(IntToStr(x) + IntToStr(y) + IntToStr(z));
end;

end.
