unit conf_types;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TColor = (Red, Green, Blue, Yellow);
  TPrimary = Red..Blue;
  TDigit = 0..9;
  TLetter = 'a'..'z';
  TCount = Integer;
  TName = string;
  TPoint = record
    X, Y: Integer;
  end;
  TLine = record
    A, B: TPoint;
    Name: TName;
    Color: TColor;
  end;
  TPolygon = record
    Corners: array[1..4] of TPoint;
    Count: TCount;
  end;

const
  ColorNames: array[TColor] of string = ('red', 'green', 'blue', 'yellow');
  Origin: TPoint = (X: 0; Y: 0);

function ColorName(c: TColor): string;
begin
  Result := ColorNames[c];
end;

function MakePoint(x, y: Integer): TPoint;
begin
  Result.X := x;
  Result.Y := y;
end;

function PointText(const p: TPoint): string;
begin
  Result := '(' + IntToStr(p.X) + ',' + IntToStr(p.Y) + ')';
end;

procedure Shift(var p: TPoint; dx: Integer);
begin
  p.X := p.X + dx;
end;

procedure Untouched(p: TPoint);
begin
  p.X := 999;
end;

procedure Main;
var
  c: TColor;
  p, q: TPoint;
  line, copyOfLine: TLine;
  poly: TPolygon;
  points: array[0..2] of TPoint;
  d: TDigit;
  l: TLetter;
  n: TCount;
  name: TName;
  i: Integer;
  s: string;
begin
  { enumerations }
  s := '';
  for c := Red to Yellow do
    s := s + ColorName(c) + '=' + IntToStr(Ord(c)) + ' ';
  Log(s);
  c := Green;
  Log(ColorName(Succ(c)) + ' ' + ColorName(Pred(c)) + ' ' + ColorName(High(TColor)) + ' ' +
    ColorName(Low(TColor)));
  if c < Blue then Log('green before blue');
  if c in [Green, Yellow] then Log('green in set');
  case c of
    Red: Log('case red');
    Green, Blue: Log('case green or blue');
  else
    Log('case other');
  end;
  c := TColor(3);
  Log('cast ' + ColorName(c) + ' ' + IntToStr(Ord(TColor(0))));
  Log('primary ' + ColorName(High(TPrimary)) + ' ' + IntToStr(Ord(High(TPrimary)) - Ord(Low(TPrimary))));

  { subranges and aliases }
  d := 7;
  Log('digit ' + IntToStr(d) + ' ' + IntToStr(Low(TDigit)) + '..' + IntToStr(High(TDigit)));
  l := 'q';
  Log('letter ' + l + ' ' + Low(TLetter) + High(TLetter) + ' ' + Succ(l));
  n := 41;
  Inc(n);
  name := 'alias';
  Log(name + ' ' + IntToStr(n));

  { records: fields, nesting, copies on assignment }
  p.X := 1;
  p.Y := 2;
  q := p;
  q.X := 10;
  Log('copy ' + PointText(p) + ' ' + PointText(q));
  line.A := p;
  line.B := MakePoint(5, 6);
  line.Name := 'diagonal';
  line.Color := Blue;
  copyOfLine := line;
  copyOfLine.B.Y := 60;
  copyOfLine.Name := 'changed';
  Log(line.Name + ' ' + PointText(line.A) + PointText(line.B) + ' ' + ColorName(line.Color));
  Log(copyOfLine.Name + ' ' + PointText(copyOfLine.A) + PointText(copyOfLine.B));
  Shift(line.A, 100);
  Untouched(line.B);
  Log('var field ' + PointText(line.A) + ' value field ' + PointText(line.B));
  Log('typed constant ' + PointText(Origin));

  { records in arrays, arrays in records }
  for i := 0 to 2 do
    points[i] := MakePoint(i, i * i);
  points[1].Y := -1;
  s := '';
  for i := Low(points) to High(points) do
    s := s + PointText(points[i]);
  Log('array of records ' + s);
  poly.Count := 4;
  for i := 1 to poly.Count do
  begin
    poly.Corners[i].X := i * 10;
    poly.Corners[i].Y := -i;
  end;
  Shift(poly.Corners[2], 5);
  s := '';
  for i := 1 to 4 do
    s := s + PointText(poly.Corners[i]);
  Log('record with array ' + s);
end;

end.
