unit conf_strings;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure Compare(const a, b: string);
var
  s: string;
begin
  s := '';
  if a < b then s := s + '<';
  if a <= b then s := s + '<=';
  if a = b then s := s + '=';
  if a <> b then s := s + '<>';
  if a >= b then s := s + '>=';
  if a > b then s := s + '>';
  Log('[' + a + '] vs [' + b + ']: ' + s);
end;

procedure Main;
var
  s, t: string;
  i: Integer;
  c: Char;
begin
  s := 'Hello';
  t := s + ', ' + 'World' + '!';
  Log(t);
  Log('it''s quoted');
  Log('A' + #66 + #$43);
  s := '';
  for i := 1 to 5 do
    s := s + IntToStr(i);
  Log(s);
  Log(s[1] + s[5]);
  s[3] := 'x';
  Log(s);
  c := s[2];
  Log(c + c);
  Compare('abc', 'abd');
  Compare('abc', 'ab');
  Compare('ab', 'abc');
  Compare('B', 'a');
  Compare('same', 'same');
  Compare('', 'a');
  Compare('Zebra', 'apple');
  t := '';
  for i := 1 to 3 do
    t := 'x' + t + 'y';
  Log(t);
  Log('number ' + IntToStr(-42) + ' end');
end;

end.
