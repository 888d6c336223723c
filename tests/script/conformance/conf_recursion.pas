unit conf_recursion;

interface

procedure Main;

implementation

uses SysUtils, Harness;

function Depth(n: Integer): Integer;
begin
  if n = 0 then
    Result := 0
  else
    Result := Depth(n - 1) + 1;
end;

function SumTo(n: Integer): Int64;
var
  here: Int64;
begin
  here := n;
  if n = 0 then
    Result := 0
  else
    Result := here + SumTo(n - 1);
end;

function IsOdd(n: Integer): Boolean; forward;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;

function Chain(n: Integer; const text: string): string;
var
  i: Integer;
begin
  Result := text;
  for i := 1 to 1 do
    try
      if n > 0 then Result := Chain(n - 1, text);
    finally
      if n mod 2500 = 0 then Log('unwound ' + IntToStr(n));
    end;
end;

procedure Main;
begin
  Log('depth ' + IntToStr(Depth(10000)));
  Log('sum ' + IntToStr(SumTo(10000)));
  Log('even ' + BoolToStr(IsEven(10000), True) + ' odd ' + BoolToStr(IsOdd(9999), True));
  Log('chain ' + Chain(10000, 'end'));
  Log('again ' + IntToStr(Depth(12000)));
end;

end.
