unit conf_int64;

interface

procedure Main;

implementation

uses SysUtils, Harness;

const
  Big = 2147483647 + 1;
  Huge = 3000000000;
  Product = 65536 * 65536;
  Folded = Huge div 2;

function Factorial(n: Integer): Int64;
var
  i: Integer;
begin
  Result := 1;
  for i := 2 to n do
    Result := Result * i;
end;

procedure Main;
var
  a, b, c: Int64;
  i: Integer;
  d: Double;
  s: string;
begin
  Log('constants ' + IntToStr(Big) + ' ' + IntToStr(Huge) + ' ' + IntToStr(Product) + ' ' +
    IntToStr(Folded));
  Log('literals ' + IntToStr(3000000000 div 2) + ' ' + IntToStr(3000000000 mod 7) + ' ' +
    IntToStr(-3000000000 div 7) + ' ' + IntToStr(9223372036854775807));
  d := 3e9;
  a := Round(d);
  Log('round ' + IntToStr(a) + ' ' + IntToStr(Round(-2.5e9)) + ' ' + IntToStr(Trunc(-4.9e9)));
  a := 3000000000;
  b := a * 4;
  Log('arithmetic ' + IntToStr(b) + ' ' + IntToStr(a div 7) + ' ' + IntToStr(a mod 7) + ' ' +
    IntToStr(-a) + ' ' + IntToStr(a - 4000000000) + ' ' + IntToStr(Abs(-a)));
  Log('bits ' + IntToStr(a shl 2) + ' ' + IntToStr(a shr 1) + ' ' + IntToStr(a and $FFFF) + ' ' +
    IntToStr(a or 1) + ' ' + IntToStr(a xor 1));
  i := 5;
  b := i;
  c := b * 1000000000;
  Log('mixed ' + IntToStr(c) + ' ' + IntToStr(c + i) + ' ' + BoolToStr(c > i, True) + ' ' +
    BoolToStr(c = 5000000000, True));
  a := High(Int64);
  b := a + 1;
  Log('wrap ' + IntToStr(b) + ' ' + IntToStr(Low(Int64)) + ' ' + IntToStr(High(Int64)));
  Log('factorial 20 = ' + IntToStr(Factorial(20)));
  c := 0;
  for i := 1 to 100000 do
    c := c + Int64(i) * i;
  Log('sum of squares ' + IntToStr(c));
  a := StrToInt64('-9000000000');
  Log('parsed ' + IntToStr(a) + ' ' + IntToHex(a, 16) + ' ' + IntToHex(Huge, 4));
  d := a;
  Log('as double ' + FloatToStr(d) + ' ' + FloatToStr(a / 3));
  s := Format('%d %u %x', [a, Int64(3000000000), Huge]);
  Log('format ' + s);
  a := 0;
  for i := 1 to 5 do
    Inc(a, 1000000000);
  Dec(a);
  Log('inc ' + IntToStr(a));
  if Huge > High(Integer) then Log('compare above Integer');
  i := a;
  Log('truncated to Integer ' + IntToStr(i));
end;

end.
