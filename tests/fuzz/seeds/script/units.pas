unit Loop;
interface
uses SysUtils, Other, Math;
const K = 3;
var G: Integer;
function F(x: Integer): Integer;
implementation
uses Third;
function F(x: Integer): Integer; begin Result := Round(x / K) + Length(Format('%d', [x])) end;
end.
