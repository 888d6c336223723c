unit conf_integers;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure Show(const name: string; value: Integer);
begin
  Log(name + ' = ' + IntToStr(value));
end;

procedure Main;
var
  a, b, c: Integer;
  i: Integer;
begin
  a := 17; b := 5;
  Show('add', a + b);
  Show('sub', b - a);
  Show('mul', a * b);
  Show('div', a div b);
  Show('mod', a mod b);
  a := -17;
  Show('neg div', a div b);
  Show('neg mod', a mod b);
  b := -5;
  Show('neg neg div', a div b);
  Show('neg neg mod', a mod b);
  a := 17;
  Show('pos neg div', a div b);
  Show('pos neg mod', a mod b);
  { wrap-around of 32-bit arithmetic }
  a := 2147483647;
  c := a + 1;
  Show('max + 1', c);
  a := -2147483647;
  c := a - 2;
  Show('min - 1', c);
  a := 65536;
  c := a * a;
  Show('65536 squared', c);
  a := 123456789;
  c := a * 1000;
  Show('big product', c);
  c := 1;
  for i := 1 to 40 do
    c := c * 3;
  Show('3 to the 40', c);
  c := 0;
  for i := 1 to 100000 do
    c := c + i * i;
  Show('sum of squares', c);
  { precedence and unary minus }
  a := 7; b := 3;
  Show('prec 1', a + b * 2);
  Show('prec 2', (a + b) * 2);
  Show('prec 3', -a * b);
  Show('prec 4', a - b - 1);
  Show('prec 5', a div b * b + a mod b);
  { bit operations on non-negative values }
  a := 12; b := 10;
  Show('and', a and b);
  Show('or', a or b);
  Show('xor', a xor b);
  c := 1 shl 20;
  Show('shl', c);
  c := 1000000 shr 3;
  Show('shr', c);
  Show('hex', $FF + $10);
end;

end.
