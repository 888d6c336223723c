unit conf_overloads_defaults;

interface

procedure Main;
function Describe(i: Integer): string; overload;
function Describe(const s: string): string; overload;

implementation

uses SysUtils, Harness;

function Describe(i: Integer): string;
begin
  Result := 'integer ' + IntToStr(i);
end;

function Describe(const s: string): string;
begin
  Result := 'string ' + s;
end;

function Describe(d: Double; digits: Integer = 2): string; overload;
begin
  Result := 'double ' + FloatToStrF(d, ffFixed, 15, digits);
end;

function Describe(b: Boolean): string; overload;
begin
  Result := 'boolean ' + BoolToStr(b, True);
end;

function Pad(const s: string; width: Integer = 8; fill: Char = '.'): string;
begin
  Result := s;
  while Length(Result) < width do
    Result := Result + fill;
end;

function Area(w: Integer; h: Integer = -1): Integer;
begin
  if h < 0 then h := w;
  Result := w * h;
end;

procedure Add(var total: Integer; amount: Integer = 1); overload;
begin
  total := total + amount;
end;

procedure Add(var total: Double; amount: Double = 0.5); overload;
begin
  total := total + amount;
end;

function Later(x: Integer): Integer; forward;

function Twice(x: Integer): Integer;
begin
  Result := Later(x) * 2;
end;

function Later(x: Integer): Integer;
begin
  Result := x + 1;
end;

function Max3(a, b: Integer): Integer; overload;
begin
  if a > b then Result := a else Result := b;
end;

function Max3(a, b, c: Integer): Integer; overload;
begin
  Result := Max3(Max3(a, b), c);
end;

procedure Main;
var
  n: Integer;
  x: Double;
  big: Int64;
begin
  Log(Describe(42) + '; ' + Describe('text') + '; ' + Describe(2.5) + '; ' + Describe(True));
  n := 0;
  Log(Describe(3.14159, 4) + '; ' + Describe(n + 1));
  Log('[' + Pad('ab') + '] [' + Pad('ab', 4) + '] [' + Pad('ab', 5, '*') + '] [' + Pad('abcdefghij') + ']');
  Log('area ' + IntToStr(Area(3)) + ' ' + IntToStr(Area(3, 4)));
  n := 10; x := 1;
  Add(n); Add(n, 5); Add(x); Add(x, 2);
  Log('add ' + IntToStr(n) + ' ' + FloatToStr(x));
  Log('forward ' + IntToStr(Twice(4)) + ' max ' + IntToStr(Max3(3, 9)) + ' ' + IntToStr(Max3(4, 1, 7)));
  big := 5;
  Log('int64 ' + Describe(big * 2));
end;

end.
