unit conf_with_for_in;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TPoint = record
    X, Y: Integer;
  end;
  TShape = record
    Name: string;
    Origin: TPoint;
    Corners: array[0..2] of TPoint;
  end;
  TDay = (Mon, Tue, Wed, Thu, Fri);
  TDays = set of TDay;
  TNumbers = array of Integer;

function MakePoint(x, y: Integer): TPoint;
begin
  Result.X := x;
  Result.Y := y;
end;

procedure Move(var p: TPoint; dx: Integer);
begin
  with p do
  begin
    X := X + dx;
    Y := Y - dx;
  end;
end;

function Sum(const items: array of Integer): Integer;
var
  n: Integer;
begin
  Result := 0;
  for n in items do
    Result := Result + n;
end;

procedure Main;
var
  p: TPoint;
  shape: TShape;
  shapes: array[0..1] of TShape;
  X: Integer;
  i, n, total: Integer;
  ch: Char;
  day: TDay;
  days: TDays;
  numbers: TNumbers;
  words: array[0..2] of string;
  w, s: string;
begin
  X := 100;
  with p do
  begin
    X := 3;
    Y := 4;
  end;
  Log('with ' + IntToStr(p.X) + ' ' + IntToStr(p.Y) + ' outer X ' + IntToStr(X));
  Move(p, 10);
  Log('with var param ' + IntToStr(p.X) + ' ' + IntToStr(p.Y));
  with shape, Origin do
  begin
    Name := 'triangle';
    X := 7;
    Y := X * 2;
    for i := 0 to 2 do
      with Corners[i] do
      begin
        X := i;
        Y := i * i + Origin.X;
      end;
  end;
  s := shape.Name + ' ' + IntToStr(shape.Origin.X) + ',' + IntToStr(shape.Origin.Y);
  for i := 0 to 2 do
    s := s + ' ' + IntToStr(shape.Corners[i].X) + ',' + IntToStr(shape.Corners[i].Y);
  Log('nested with ' + s);
  for i := 0 to 1 do
    with shapes[i] do
    begin
      Name := 'shape' + IntToStr(i);
      Origin := MakePoint(i, -i);
    end;
  Log('with element ' + shapes[1].Name + ' ' + IntToStr(shapes[1].Origin.Y));
  with MakePoint(5, 6) do
    Log('with value ' + IntToStr(X + Y));

  total := 0;
  SetLength(numbers, 4);
  for i := 0 to 3 do numbers[i] := (i + 1) * 10;
  for n in numbers do
    total := total + n;
  Log('for in dynamic ' + IntToStr(total) + ' open ' + IntToStr(Sum([1, 2, 3, 4])));
  words[0] := 'alpha'; words[1] := 'beta'; words[2] := 'gamma';
  s := '';
  for w in words do
  begin
    if w = 'beta' then Continue;
    s := s + w + ';';
  end;
  Log('for in static ' + s);
  s := '';
  for ch in 'Hello' do
  begin
    if ch = 'l' then Break;
    s := s + ch + '.';
  end;
  Log('for in string ' + s);
  days := [Fri, Tue, Wed];
  s := '';
  for day in days do
    s := s + IntToStr(Ord(day));
  Log('for in set ' + s);
  s := '';
  for ch in ['z', 'a', 'm'] do
    s := s + ch;
  Log('for in char set ' + s);
  s := '';
  for n in [] do s := s + 'never';
  for w in words do
    for ch in w do
      if ch = 'a' then s := s + w[1];
  Log('for in nested ' + s);
end;

end.
