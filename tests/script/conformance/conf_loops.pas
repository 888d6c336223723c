unit conf_loops;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure Main;
var
  i, j, n, total: Integer;
  s: string;
begin
  s := '';
  for i := 1 to 10 do
  begin
    if i mod 3 = 0 then Continue;
    if i > 8 then Break;
    s := s + IntToStr(i) + ' ';
  end;
  Log(s);
  s := '';
  for i := 10 downto 1 do
    if i mod 4 = 0 then s := s + IntToStr(i) + ' ';
  Log(s);
  n := 3;
  total := 0;
  for i := 1 to n do
  begin
    n := 100;
    total := total + i;
  end;
  Log('bounds once ' + IntToStr(total));
  s := '';
  for i := 1 to 4 do
    for j := 1 to 4 do
    begin
      if j > i then Break;
      if (i + j) mod 2 = 1 then Continue;
      s := s + IntToStr(i) + IntToStr(j) + ' ';
    end;
  Log(s);
  i := 0;
  total := 0;
  while i < 100 do
  begin
    i := i + 7;
    if i mod 2 = 0 then Continue;
    total := total + i;
    if total > 200 then Break;
  end;
  Log('while ' + IntToStr(i) + ' ' + IntToStr(total));
  i := 0;
  repeat
    i := i + 1;
    if i = 3 then Continue;
    if i = 6 then Break;
    Log('repeat ' + IntToStr(i));
  until i >= 10;
  i := 5;
  repeat
    i := i - 1;
  until True;
  Log('repeat once ' + IntToStr(i));
  total := 0;
  for i := 5 to 4 do
    total := total + 1;
  Log('empty for ' + IntToStr(total));
end;

end.
