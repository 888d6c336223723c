unit conf_exception_classes;

interface

procedure Main;

implementation

uses SysUtils, Harness;

function Classify(kind: Integer): string;
var
  zero, n: Integer;
  x, y: Double;
begin
  zero := 0;
  x := 0;
  Result := 'no exception';
  try
    case kind of
      0: n := 10 div zero;
      1: n := 10 mod zero;
      2: begin x := 1; y := x / zero; end;
      3: begin y := 1e300; y := y * 1e10; end;
      4: y := x / x;
      5: n := StrToInt('12 ');
      6: y := StrToFloat('$10');
      7: n := StrToInt('abc');
      8: raise ERangeError.Create('range ' + IntToStr(kind));
      9: raise EConvertError.CreateFmt('format %d of %s', [kind, 'ten']);
      10: raise Exception.Create('plain');
      11: raise EAbort.Create('quietly');
      12: n := Round(x);
    end;
  except
    on E: EDivByZero do Result := 'EDivByZero ' + E.Message;
    on E: EZeroDivide do Result := 'EZeroDivide ' + E.Message;
    on E: EOverflow do Result := 'EOverflow ' + E.Message;
    on E: EMathError do Result := 'EMathError ' + E.ClassName + ' ' + E.Message;
    on E: EConvertError do Result := 'EConvertError';
    on E: EIntError do Result := 'EIntError ' + E.ClassName + ' ' + E.Message;
    on EAbort do Result := 'EAbort';
  else
    Result := 'else';
  end;
  if kind = 12 then Result := Result + ' ' + IntToStr(n);
end;

procedure Reraise;
begin
  try
    raise EConvertError.Create('inner');
  except
    on E: EMathError do Log('not a math error');
  end;
  Log('not reached');
end;

procedure Main;
var
  i: Integer;
begin
  for i := 0 to 12 do
    Log(IntToStr(i) + ': ' + Classify(i));
  try
    Reraise;
  except
    on E: Exception do Log('passed on ' + E.ClassName + ' ' + E.Message);
  end;
  try
    try
      raise EZeroDivide.Create('first');
    except
      on E: EInvalidOp do Log('wrong handler');
    end;
  except
    on E: EMathError do Log('outer ' + E.ClassName + ' ' + E.Message);
  end;
  try
    raise EOverflow.Create('custom');
  except
    on E: EExternal do Log('external ' + E.ClassName + ' ' + E.Message);
  end;
end;

end.
