unit conf_exceptions;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure Fail(const text: string);
begin
  Log('raising ' + text);
  raise Exception.Create(text);
end;

procedure Nested;
begin
  try
    try
      Fail('inner');
      Log('not reached');
    finally
      Log('inner finally');
    end;
  finally
    Log('outer finally');
  end;
end;

function Guarded(n: Integer): Integer;
begin
  Result := 0;
  try
    if n = 0 then Exit;
    Result := 100 div n;
  finally
    Log('guarded finally ' + IntToStr(n));
  end;
end;

procedure Main;
var
  i, zero: Integer;
begin
  try
    Nested;
  except
    on E: Exception do Log('caught ' + E.Message);
  end;
  zero := 0;
  try
    i := 10 div zero;
    Log('not reached ' + IntToStr(i));
  except
    on E: Exception do Log('caught ' + E.Message);
  end;
  Log(IntToStr(Guarded(0)) + ' ' + IntToStr(Guarded(7)));
  for i := 1 to 3 do
    try
      if i = 2 then Continue;
      Log('loop ' + IntToStr(i));
    finally
      Log('loop finally ' + IntToStr(i));
    end;
  try
    try
      Fail('again');
    except
      Log('handler');
      raise;
    end;
  except
    on E: Exception do Log('re-raised ' + E.Message);
  end;
end;

end.
