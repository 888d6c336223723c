unit conf_case;

interface

procedure Main;

implementation

uses SysUtils, Harness;

function Classify(n: Integer): string;
begin
  case n of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'digit';
    10, 20..29, 100: Result := 'picked';
    -5..-1: Result := 'negative';
  else
    Result := 'other';
  end;
end;

procedure Main;
var
  i: Integer;
begin
  for i := -7 to 31 do
    Log(IntToStr(i) + ' ' + Classify(i));
  Log(Classify(100));
  case 5 of
    1: Log('no');
  end;
  Log('after empty case');
end;

end.
