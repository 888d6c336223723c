unit conf_nested;

interface

procedure Main;

implementation

uses SysUtils, Harness;

function Outer(n: Integer): Integer;
var
  total: Integer;

  procedure Add(k: Integer);
  begin
    total := total + k * n;
  end;

  function Twice: Integer;

    function Inner: Integer;
    begin
      Inner := total + n;
    end;

  begin
    Result := Inner * 2;
  end;

begin
  total := 0;
  Add(1);
  Add(2);
  Result := Twice;
end;

function CountDown(start: Integer): string;
var
  steps: string;

  procedure Step(k: Integer);
  begin
    steps := steps + IntToStr(k) + ' ';
    if k > 0 then Step(k - 1);
  end;

begin
  steps := '';
  Step(start);
  Result := steps;
end;

procedure Accumulate(var target: Integer; times: Integer);
var
  i: Integer;

  procedure Bump;
  begin
    target := target + i;
  end;

begin
  for i := 1 to times do
    Bump;
end;

function Tree(depth: Integer): string;
var
  visits: Integer;

  function Walk(level: Integer; const path: string): string;
  var
    local: string;

    procedure Note;
    begin
      visits := visits + 1;
      local := local + '.';
    end;

  begin
    local := path;
    Note;
    if level < depth then
      Result := Walk(level + 1, local + 'L') + ' ' + Walk(level + 1, local + 'R')
    else
      Result := local;
  end;

begin
  visits := 0;
  Result := Walk(0, '') + ' visits=' + IntToStr(visits);
end;

function Shadowing: string;
var
  x: Integer;

  function Inner: string;
  var
    x: Integer;
  begin
    x := 5;
    Result := 'inner x=' + IntToStr(x);
  end;

begin
  x := 1;
  Result := Inner + ' outer x=' + IntToStr(x);
end;

function Fib(n: Integer): Integer;
var
  memo: array[0..40] of Integer;

  function Calc(k: Integer): Integer;
  begin
    if memo[k] < 0 then
    begin
      if k < 2 then
        memo[k] := k
      else
        memo[k] := Calc(k - 1) + Calc(k - 2);
    end;
    Result := memo[k];
  end;

var
  i: Integer;
begin
  for i := 0 to 40 do
    memo[i] := -1;
  Result := Calc(n);
end;

procedure Main;
var
  v: Integer;
begin
  Log('outer ' + IntToStr(Outer(3)) + ' ' + IntToStr(Outer(10)));
  Log('count down ' + CountDown(5));
  v := 100;
  Accumulate(v, 4);
  Log('accumulate ' + IntToStr(v));
  Log('tree ' + Tree(2));
  Log(Shadowing);
  Log('fib 40 = ' + IntToStr(Fib(40)));
end;

end.
