unit Seed;

interface

procedure Main;

implementation

uses SysUtils, StrUtils;

type
  TColor = (Red, Green, Blue);
  TColors = set of TColor;
  TPoint = packed record X, Y: Integer; Tag: string; end;
  TGrid = array[1..3, 0..1] of TPoint;
  TList = array of array of Int64;

const
  Names: array[TColor] of string = ('r', 'g', 'b');
  Origin: TPoint = (X: 1; Y: 2; Tag: 'o');
  Big = 2147483647 + 1;

function Sum(const v: array of Integer): Integer;
var
  i: Integer;

  procedure Add(k: Integer);
  begin
    Result := Result + k;
  end;

begin
  Result := 0;
  for i := Low(v) to High(v) do Add(v[i]);
end;

procedure Main;
var
  g: TGrid;
  l: TList;
  c: TColor;
  s: TColors;
  t: string;
begin
  g[2, 1] := Origin;
  SetLength(l, 2, 3);
  l[1][2] := Big * 3;
  s := [Red..Green] + [Blue] - [Red];
  Include(s, Red);
  for c := Low(TColor) to High(TColor) do
    if c in s then t := t + Names[c] + #200;
  try
    t := t + Format('%e %n %*d', [1.5, 2.5, 4, Sum([1, 2, 3])]);
  except
    on E: EConvertError do t := t + E.Message;
    on EMathError do raise;
  else
    raise EAbort.CreateFmt('%s', [t]);
  end;
end;

end.
