unit conf_rtl_numbers;

interface

procedure Main;

implementation

uses SysUtils, Math, Harness;

procedure Main;
var
  i: Integer;
  x: Double;
begin
  x := -3.5;
  for i := 0 to 14 do
  begin
    Log(FloatToStr(x) + ': Round ' + IntToStr(Round(x)) + ' Trunc ' + IntToStr(Trunc(x)));
    x := x + 0.5;
  end;
  Log(IntToStr(Round(1.4999)) + ' ' + IntToStr(Round(-1.5001)) + ' ' + IntToStr(Trunc(-0.999)));
  Log(IntToStr(Abs(-7)) + ' ' + FloatToStr(Abs(-2.25)) + ' ' + IntToStr(Sqr(12)) + ' ' +
    FloatToStr(Sqr(1.5)) + ' ' + FloatToStr(Sqrt(2.0)));
  Log(IntToStr(Min(3, -9)) + ' ' + IntToStr(Max(3, -9)) + ' ' + FloatToStr(Max(2.5, 1.0)));
  i := 5;
  Inc(i);
  Inc(i, 10);
  Dec(i, 3);
  Dec(i);
  Log(IntToStr(i));
  Log(Format('[%d] [%5d] [%-5d] [%.3d] [%d]', [42, 42, 42, 7, -7]));
  Log(Format('[%x] [%X] [%4x] [%.4x]', [255, 3054, 10, 255]));
  Log(Format('%.2f %.2f %.1f %f %.0f %.0f %.0f', [2.675, 1.005, 0.25, 1.0 / 3, 0.5, 1.5, 2.5]));
  Log(Format('%f %.3f %.2f [%8.3f] [%-8.2f]', [-1.005, 1e10, -0.001, 3.14159, 2.5]));
  Log(Format('%.2f %.2f %.2f %.2f %.10f', [0.125, 0.375, 1.115, 1234567.125, 0.1]));
  Log(Format('%.1f %.1f %.1f %.1f', [0.05, 0.15, 0.25, 0.35]));
  Log(Format('%g %g %.3g %.5g %.2g %g', [1.5, 1.5e20, 3.14159, 123456.0, 0.000123, 100.0]));
  Log(Format('%s and %s: %d%%', ['this', 'that', 50]));
  Log(FloatToStr(0.1 + 0.2) + ' ' + FloatToStr(1e15) + ' ' + FloatToStr(-1.5e-7) + ' ' +
    FloatToStr(123.456));
  Log(IntToStr(StrToInt('  -17')) + ' ' + IntToStr(StrToIntDef('12x', -1)) + ' ' +
    IntToStr(StrToIntDef('$1F', 0)) + ' ' + FloatToStr(StrToFloat('2.5') * 3));
end;

end.
