unit conf_number_edges;

interface

procedure Main;

implementation

uses SysUtils, Harness;

const
  Mask = $FFFFFFFF;
  High32 = $80000000;
  Small = $7FFFFFFF;
  Wide = $100000000;

procedure Main;
var
  big, masked: Int64;
  i: Integer;
  texts: array[0..6] of string;
  floats: array[0..7] of Double;
  s: string;
begin
  texts[0] := '0x10'; texts[1] := '0X1f'; texts[2] := '$10'; texts[3] := '-0x10';
  texts[4] := ' 0x7FFFFFFF'; texts[5] := '010'; texts[6] := '0x';
  s := '';
  for i := 0 to 6 do
    try
      s := s + IntToStr(StrToInt(texts[i])) + ' ';
    except
      on E: EConvertError do s := s + 'error ';
    end;
  Log('StrToInt ' + s);
  Log('StrToInt64 ' + IntToStr(StrToInt64('0x100000000')));

  Log('MaxInt ' + IntToStr(MaxInt) + ' ' + IntToStr(MaxInt div 2) + ' ' + IntToStr(-MaxInt - 1));
  Log('MaxLongint ' + IntToStr(MaxLongint));

  floats[0] := 10011291.50390625; floats[1] := 0.5; floats[2] := 1234567.891011125;
  floats[3] := 2.5; floats[4] := 123456789012345.5; floats[5] := 0.000123456789012345;
  floats[6] := 1; floats[6] := floats[6] / 3; floats[7] := 99999999999999.95;
  s := '';
  for i := 0 to 7 do s := s + FloatToStr(floats[i]) + ' ';
  Log('FloatToStr ' + s);
  Log('FloatToStr negative ' + FloatToStr(-10011291.50390625));

  big := $123456789;
  masked := big and $FFFFFFFF;
  Log('mask ' + IntToStr(masked) + ' ' + IntToStr(big and Mask));
  Log('hex constants ' + IntToStr(Mask) + ' ' + IntToStr(High32) + ' ' + IntToStr(Small) + ' ' +
      IntToStr(Wide));
  Log('hex compare ' + BoolToStr($FFFFFFFF > 0, True) + ' ' + BoolToStr($80000000 > $7FFFFFFF, True));
  big := -1;
  Log('hex ops ' + IntToStr(big and $FFFF0000) + ' ' + IntToStr($FFFFFFFF + 1) + ' ' +
      IntToStr($FF) + ' ' + IntToStr(-$10));
  i := $7FFFFFFF;
  Log('hex integer ' + IntToStr(i) + ' ' + IntToStr(i and $FF00));
end;

end.
