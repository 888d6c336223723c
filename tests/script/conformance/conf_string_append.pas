unit conf_string_append;

interface

procedure Main;

implementation

uses SysUtils, Harness;

var
  Shared: string;

function Numbers(n: Integer): string;
var
  i: Integer;
begin
  Result := '';
  for i := 1 to n do
    Result := Result + IntToStr(i) + ',';
end;

function Touch: string;
begin
  Shared := 'replaced';
  Result := '!';
end;

procedure AppendTo(var s: string; const part: string);
begin
  s := s + part;
end;

procedure Main;
var
  s, t, u: string;
  i, sum: Integer;
begin
  s := '';
  for i := 1 to 200000 do
    s := s + Chr(Ord('a') + i mod 26);
  sum := 0;
  for i := 1 to Length(s) do
    sum := (sum * 31 + Ord(s[i])) mod 1000003;
  Log('length ' + IntToStr(Length(s)) + ' hash ' + IntToStr(sum) + ' tail ' + Copy(s, Length(s) - 4, 5));
  Log('numbers ' + Numbers(12));
  t := 'ab';
  u := t;
  t := t + 'cd';
  Log('shared before append ' + t + ' ' + u);
  t := t + t;
  Log('self ' + t);
  t := t + 'x' + 'y' + IntToStr(7);
  Log('several ' + t);
  for i := 1 to 3 do
    AppendTo(u, IntToStr(i));
  Log('var parameter ' + u);
  Shared := 'start';
  Shared := Shared + Touch;
  Log('changed while appending ' + Shared);
  s := '';
  for i := 1 to 5 do
  begin
    s := s + '<';
    s := '>' + s;
  end;
  Log('both ends ' + s);
end;

end.
