unit conf_arrays;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TIntArray = array of Integer;
  TMatrix = array[1..3, 1..4] of Integer;
  TGrid = array of array of string;
  TTen = array[1..10] of Double;

function Join(const values: array of Integer): string;
var
  i: Integer;
begin
  Result := '[';
  for i := Low(values) to High(values) do
  begin
    if i > Low(values) then Result := Result + ' ';
    Result := Result + IntToStr(values[i]);
  end;
  Result := Result + '] n=' + IntToStr(Length(values));
end;

function Sum(const values: array of Double): Double;
var
  i: Integer;
begin
  Result := 0;
  for i := 0 to High(values) do
    Result := Result + values[i];
end;

procedure DoubleAll(var values: array of Integer);
var
  i: Integer;
begin
  for i := 0 to High(values) do
    values[i] := values[i] * 2;
end;

procedure ChangeCopy(values: array of Integer);
begin
  values[0] := -1;
  Log('inside ' + Join(values));
end;

procedure Grow(var a: TIntArray; value: Integer);
begin
  SetLength(a, Length(a) + 1);
  a[High(a)] := value;
end;

function Squares(n: Integer): TIntArray;
var
  i: Integer;
begin
  SetLength(Result, n);
  for i := 0 to n - 1 do
    Result[i] := i * i;
end;

procedure Main;
var
  m, copyOfM: TMatrix;
  ten: TTen;
  a, b, c: TIntArray;
  grid: TGrid;
  fixed: array[-2..2] of Integer;
  i, j: Integer;
  s: string;
begin
  { static arrays, one and more dimensions, copied on assignment }
  for i := 1 to 3 do
    for j := 1 to 4 do
      m[i, j] := i * 10 + j;
  copyOfM := m;
  copyOfM[2][3] := 0;
  Log('matrix ' + IntToStr(m[2, 3]) + ' ' + IntToStr(copyOfM[2, 3]) + ' ' + IntToStr(m[3][4]));
  Log('bounds ' + IntToStr(Low(m)) + '..' + IntToStr(High(m)) + ' ' + IntToStr(Low(m[1])) + '..' +
    IntToStr(High(m[1])) + ' length ' + IntToStr(Length(m)) + ' ' + IntToStr(Length(m[1])));
  for i := Low(fixed) to High(fixed) do
    fixed[i] := i * i;
  Log('negative bounds ' + Join(fixed));
  for i := 1 to 10 do
    ten[i] := i / 2;
  Log('sum ' + FloatToStr(Sum(ten)));

  { dynamic arrays: SetLength keeps the contents, assignment shares the array }
  Log('empty ' + IntToStr(Length(a)) + ' ' + IntToStr(High(a)) + ' ' + IntToStr(Low(a)));
  SetLength(a, 3);
  a[0] := 5;
  a[1] := 6;
  a[2] := 7;
  b := a;
  b[0] := 50;
  Log('shared ' + Join(a) + ' ' + Join(b));
  c := Copy(a);
  c[1] := 60;
  Log('copy ' + Join(a) + ' ' + Join(c));
  Log('slice ' + Join(Copy(a, 1, 5)));
  SetLength(b, 5);
  b[4] := 9;
  Log('after SetLength ' + Join(a) + ' ' + Join(b));
  SetLength(a, 2);
  Log('shrunk ' + Join(a));
  for i := 1 to 5 do
    Grow(c, i);
  Log('grown ' + Join(c));
  Log('function result ' + Join(Squares(6)));
  a := nil;
  Log('nil ' + IntToStr(Length(a)));

  { two-dimensional dynamic arrays }
  SetLength(grid, 2, 3);
  for i := 0 to 1 do
    for j := 0 to 2 do
      grid[i, j] := Chr(Ord('a') + i) + IntToStr(j);
  SetLength(grid[1], 4);
  grid[1][3] := 'extra';
  s := '';
  for i := 0 to High(grid) do
    for j := 0 to High(grid[i]) do
      s := s + grid[i][j] + ' ';
  Log('grid ' + s + IntToStr(Length(grid[0])) + ' ' + IntToStr(Length(grid[1])));

  { open array parameters and array constructors }
  Log('constructor ' + Join([3, 1, 4, 1, 5]));
  Log('empty constructor ' + Join([]));
  Log('static as open ' + Join(fixed));
  Log('sum of constructor ' + FloatToStr(Sum([1.5, 2.25, 3])));
  DoubleAll(fixed);
  Log('var open array ' + Join(fixed));
  ChangeCopy(fixed);
  Log('after value open array ' + Join(fixed));
  a := TIntArray.Create(8, 9);
  Log('Create ' + Join(a));
  a := [1, 2, 3];
  Log('assigned constructor ' + Join(a));
end;

end.
