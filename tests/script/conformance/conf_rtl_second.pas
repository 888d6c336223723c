unit conf_rtl_second;

{$ASSERTIONS ON}

interface

procedure Main;

implementation

uses SysUtils, StrUtils, Math, Harness;

procedure Check(ok: Boolean; const what: string);
begin
  Assert(ok, what);
end;

procedure Main;
var
  x: Integer;
  d: Double;
  values: array[0..6] of Double;
  i: Integer;
  s: string;
  items: array of Integer;
  price, total: Currency;
begin
  try
    Check(1 > 2, 'numbers');
  except
    on E: EAssertionFailed do Log(E.ClassName + ': ' + E.Message);
  end;
  try
    Assert(False);
  except
    on E: Exception do Log(E.ClassName + ': ' + E.Message);
  end;
  Assert(True, 'never');
  try
    Abort;
  except
    on E: EAbort do Log(E.ClassName + ': ' + E.Message);
  end;
  s := BoolToStr(TryStrToInt('12', x), True) + IntToStr(x) + ' ' +
       BoolToStr(TryStrToInt('1x', x), True) + IntToStr(x) + ' ' +
       BoolToStr(TryStrToInt('0x1F', x), True) + IntToStr(x);
  Log('TryStrToInt ' + s);
  s := BoolToStr(TryStrToFloat('1.5', d), True) + FloatToStr(d) + ' ' +
       BoolToStr(TryStrToFloat('abc', d), True) + FloatToStr(d) + ' ' +
       BoolToStr(TryStrToFloat(' 2e3 ', d), True) + FloatToStr(d);
  Log('TryStrToFloat ' + s);
  Log('Assigned ' + BoolToStr(Assigned(items), True));
  SetLength(items, 1);
  Log('Assigned ' + BoolToStr(Assigned(items), True));

  values[0] := 1234.5678; values[1] := -0.000123456; values[2] := 1.005; values[3] := 123456789.125;
  values[4] := 0; values[5] := 1e20; values[6] := 0.5;
  for i := 0 to 6 do
  begin
    Log('general ' + FloatToStrF(values[i], ffGeneral, 15, 2) + ' | ' + FloatToStrF(values[i], ffGeneral, 4, 0) + ' | ' +
        FloatToStrF(values[i], ffGeneral, 2, 5));
    Log('exponent ' + FloatToStrF(values[i], ffExponent, 15, 2) + ' | ' + FloatToStrF(values[i], ffExponent, 4, 0) + ' | ' +
        FloatToStrF(values[i], ffExponent, 6, 3));
    Log('fixed ' + FloatToStrF(values[i], ffFixed, 15, 2) + ' | ' + FloatToStrF(values[i], ffFixed, 4, 0) + ' | ' +
        FloatToStrF(values[i], ffFixed, 2, 5));
    Log('number ' + FloatToStrF(values[i], ffNumber, 15, 2) + ' | ' + FloatToStrF(values[i], ffNumber, 6, 3));
  end;

  Log(LeftStr('abcdef', 3) + '|' + RightStr('abcdef', 2) + '|' + MidStr('abcdef', 2, 3) + '|' +
      LeftStr('ab', 5) + '|' + RightStr('ab', 9) + '|' + MidStr('abc', 0, 2) + '|' + LeftStr('abc', -1) + '|');
  Log(AnsiUpperCase('abc') + AnsiLowerCase('ABC') + IntToStr(AnsiCompareStr('a', 'b')) +
      IntToStr(AnsiCompareStr('b', 'a')) + IntToStr(AnsiCompareText('ABC', 'abd')) +
      IntToStr(AnsiCompareText('x', 'X')) + BoolToStr(AnsiSameText('Ab', 'aB'), True) +
      IntToStr(AnsiPos('c', 'abc')) + BoolToStr(AnsiSameStr('a', 'A'), True));
  Log(BoolToStr(AnsiContainsText('Hello', 'ELL'), True) + BoolToStr(AnsiStartsText('he', 'Hello'), True) +
      BoolToStr(AnsiEndsText('LO', 'Hello'), True) + BoolToStr(AnsiContainsStr('Hello', 'ELL'), True) +
      BoolToStr(AnsiStartsStr('He', 'Hello'), True) + BoolToStr(AnsiEndsStr('lo', 'Hello'), True));
  Log(AnsiReplaceStr('aXbXc', 'X', '--') + ' ' + AnsiReplaceText('aXbxc', 'x', '+') + ' ' +
      AnsiQuotedStr('it''s', ''''));
  { stored first: the reference compiler's math routines answer in extended precision }
  d := Log10(1000); s := FloatToStr(d);
  d := Log10(2); s := s + ' ' + FloatToStr(d);
  d := Tan(0.5); s := s + ' ' + FloatToStr(d);
  d := Tan(0); s := s + ' ' + FloatToStr(d);
  d := Tan(-1.25); s := s + ' ' + FloatToStr(d);
  Log('Log10 Tan ' + s);

  total := 0;
  price := 0.1;
  for i := 1 to 10 do total := total + price;
  Log('currency ' + BoolToStr(total = 1, True) + ' ' + FloatToStr(total));
  price := 2.71828;
  total := price * 3;
  Log('currency ' + FloatToStr(price) + ' ' + FloatToStr(total) + ' ' + CurrToStr(total / 7));
end;

end.
