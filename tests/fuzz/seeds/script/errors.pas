unit Broken;
interface
procedure Main;
implementation
procedure Main;
var x: Integer;
begin
  x := ((((1 + 2) * 3) div 4) mod 5;
  if x then begin
    Log('unterminated
  end
end.
