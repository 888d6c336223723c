unit conf_currency;

interface

procedure Main;

implementation

uses SysUtils, Harness;

const
  Doubles: array[0..9] of Double = (1.23456, 0.00005, 0.00015, 0.00025, -0.00015, 2.5,
    123456789.12345, -7.77775, 0.1, 1e-5);
  Texts: array[0..7] of string = ('12.34565', '12.34575', '0.00005', '-0.00015', '1e3',
    ' 5 ', '922337203685477.5807', '-0.5e-3');
  Amounts: array[0..9] of Currency = (1.005, 1.0045, 0.125, 0.0045, 1.9995, -1.0045, 0.3333,
    999.9999, -0.0001, 12345678901.2345);

function Show(c: Currency): string;
begin
  Result := CurrToStr(c);
end;

procedure Conversions;
var
  i: Integer;
  c: Currency;
  x: Double;
  n: Int64;
begin
  for i := Low(Doubles) to High(Doubles) do
  begin
    c := Doubles[i];
    x := c;
    Log('double ' + IntToStr(i) + ': ' + Show(c) + ' ' + FloatToStr(x) + ' ' +
      IntToStr(Round(c)) + ' ' + IntToStr(Trunc(c)));
  end;
  for i := Low(Texts) to High(Texts) do
    Log('text ' + IntToStr(i) + ': ' + Show(StrToCurr(Texts[i])));
  i := 2147483647;
  c := i;
  n := 922337203685;
  Log('integer ' + Show(c) + ' ' + Show(-c) + ' ' + IntToStr(Round(c)));
  c := n;
  Log('int64 ' + Show(c) + ' ' + FloatToStr(c));
  c := 0.5;
  Log('round half ' + IntToStr(Round(c)) + ' ' + IntToStr(Round(c + 1)) + ' ' +
    IntToStr(Round(-c)) + ' ' + IntToStr(Round(c + 2)) + ' ' + IntToStr(Trunc(-c - 1)));
  try
    c := StrToCurr('abc');
  except
    on E: EConvertError do Log('abc: ' + E.ClassName);
  end;
  try
    c := StrToCurr('1e20');
  except
    on E: EConvertError do Log('1e20: ' + E.ClassName);
  end;
end;

function Quotient(a, b: Currency): string;
begin
  try
    Result := Show(a / b);
  except
    on E: EMathError do Result := E.ClassName;
  end;
end;

procedure Arithmetic;
var
  a, b, c: Currency;
  i: Integer;
  x: Double;
begin
  a := 10;
  b := 3;
  Log('10/3 ' + Show(a / b) + ' 2/3 ' + Show((a - 8) / b) + ' 10/-3 ' + Show(a / -b));
  a := 1.5;
  b := 1.5;
  Log('1.5*1.5 ' + Show(a * b));
  a := 0.0001;
  b := 0.5;
  Log('tiny ' + Show(a * b) + ' ' + Show((a * 3) * b) + ' ' + Show(a * a));
  a := 1.2345;
  i := 3;
  x := 0.5;
  Log('mixed ' + Show(a * i) + ' ' + Show(a * x) + ' ' + FloatToStr(a * x) + ' ' +
    Show(a / i) + ' ' + FloatToStr(a / 3));
  a := 3;
  x := 0.00001;
  c := a + x;
  Log('plus double ' + Show(c) + ' ' + Show(a - x));
  a := 7;
  Log('halves ' + Show(a / 2) + ' ' + Show(a / 8) + ' ' + Show(a * 1.5 + 0.00005));
  a := 123456789.1234;
  b := 987654321.9876;
  Log('large ' + Show(a + b) + ' ' + Show(a - b) + ' ' + Show(a * 1000) + ' ' + Show(b / a));
  a := -7.25;
  Log('sign ' + Show(-a) + ' ' + Show(Abs(a)) + ' ' + BoolToStr(a < 0, True) + ' ' +
    BoolToStr(a > -8, True) + ' ' + BoolToStr(a = -7.25, True) + ' ' + BoolToStr(a <> -7, True));
  Log('by zero ' + Quotient(a, 0) + ' ' + Quotient(0, 0) + ' ' + Quotient(1, 0.00001));
  c := 0;
  for i := 1 to 1000 do
    c := c + 0.0001;
  x := 0;
  for i := 1 to 1000 do
    x := x + 0.0001;
  Log('sum ' + Show(c) + ' ' + BoolToStr(c = 0.1, True) + ' ' + FloatToStr(x));
end;

procedure Texts2;
var
  i: Integer;
  c: Currency;
begin
  for i := Low(Amounts) to High(Amounts) + 2 do
  begin
    if i <= High(Amounts) then
      c := Amounts[i]
    else if i = High(Amounts) + 1 then
      c := StrToCurr('922337203685477.5807')
    else
      c := StrToCurr('-922337203685477.5808');
    Log(Show(c) + ' | ' + Format('%.0f %.1f %.2f %.3f %.4f %.6f %f %n', [c, c, c, c, c, c, c,
      c]) + ' | ' + FloatToStrF(c, ffFixed, 15, 2) + ' ' + CurrToStrF(c, ffFixed, 1) + ' ' +
      FloatToStrF(c, ffNumber, 15, 3) + ' ' + FloatToStr(c));
  end;
end;

type
  TLine = record
    Name: string;
    Price: Currency;
    Count: Integer;
  end;

procedure Invoice;
var
  lines: array[0..2] of TLine;
  total, tax: Currency;
  i: Integer;
begin
  lines[0].Name := 'strings';
  lines[0].Price := 19.99;
  lines[0].Count := 3;
  lines[1].Name := 'reeds';
  lines[1].Price := 2.345;
  lines[1].Count := 12;
  lines[2].Name := 'rosin';
  lines[2].Price := 7.1;
  lines[2].Count := 1;
  total := 0;
  for i := 0 to 2 do
  begin
    total := total + lines[i].Price * lines[i].Count;
    Log(Format('%-8s %3d x %8.2f', [lines[i].Name, lines[i].Count, lines[i].Price]));
  end;
  tax := total * 0.19;
  Log('total ' + Show(total) + ' tax ' + Show(tax) + ' ' + Format('%.2f', [total + tax]));
end;

procedure Main;
begin
  Conversions;
  Arithmetic;
  Texts2;
  Invoice;
end;

end.
