unit conf_conversion_errors;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure TryInt(const text: string);
begin
  try
    Log('StrToInt(''' + text + ''') = ' + IntToStr(StrToInt(text)));
  except
    on E: EConvertError do Log('StrToInt(''' + text + ''') raises EConvertError');
  end;
end;

procedure TryFloat(const text: string);
begin
  try
    Log('StrToFloat(''' + text + ''') = ' + FloatToStr(StrToFloat(text)));
  except
    on E: EConvertError do Log('StrToFloat(''' + text + ''') raises EConvertError');
  end;
end;

procedure TryFormat(const f: string; const args: array of const);
begin
  try
    Log(f + ' -> ' + Format(f, args));
  except
    on E: EConvertError do Log(f + ' raises EConvertError');
  end;
end;

procedure Main;
var
  x, y: Double;
  i: Integer;
  big: Int64;
begin
  TryInt('12');
  TryInt('  -17');
  TryInt('$1F');
  TryInt('12 ');
  TryInt('');
  TryInt('1.5');
  TryInt('12x');
  TryFloat('2.5');
  TryFloat(' -1.25e3 ');
  TryFloat('.5');
  TryFloat('$10');
  TryFloat('');
  TryFloat('1,5');
  Log('defaults ' + IntToStr(StrToIntDef('12 ', -1)) + ' ' + IntToStr(StrToIntDef(' 12', -1)));

  x := 1e300;
  try
    y := x * 1e10;
    Log('no overflow ' + FloatToStr(y));
  except
    on E: EOverflow do Log('overflow: ' + E.Message);
  end;
  try
    y := -x * x;
    Log('no overflow ' + FloatToStr(y));
  except
    on E: EOverflow do Log('negative overflow: ' + E.Message);
  end;
  y := 0;
  try
    x := y / y;
    Log('no invalid operation ' + FloatToStr(x));
  except
    on E: EInvalidOp do Log('invalid: ' + E.Message);
  end;
  i := 0;
  try
    i := 7 div i;
  except
    on E: EDivByZero do Log('integer division: ' + E.Message);
  end;

  TryFormat('[%.9e]', [1234.5678]);
  TryFormat('[%.3e] [%10.2e] [%-12.4e]', [0.000123, 5.0, -1e100]);
  TryFormat('[%.4e] [%.1e]', [0.0, 9.96]);
  TryFormat('[%n] [%.0n] [%.3n] [%n]', [1234567.891, 1234567.5, 12.3456, 999.999]);
  TryFormat('[%n]', [-0.5]);
  TryFormat('[%m] [%.0m] [%m] [%m]', [1234.5, 99.5, -3.25, 0.001]);
  TryFormat('[%*d] [%-*d] [%.*f] [%*.*f] [%*s]', [5, 42, 4, 7, 2, 3.14159, 8, 3, 2.5, 6, 'ab']);
  big := 3000000000;
  i := -1;
  TryFormat('[%d] [%u] [%x] [%u] [%x]', [big, big, big, i, i]);
  TryFormat('%f', [3]);
  TryFormat('%d', [3.5]);
  TryFormat('%s', [3]);
  TryFormat('%d', ['x']);
  TryFormat('%e', [7]);
  TryFormat('%x', [1.5]);
  TryFormat('%d %d', [1]);
end;

end.
