unit conf_shortcircuit;

interface

procedure Main;

implementation

uses SysUtils, Harness;

var
  Trace: string;

function T(const name: string): Boolean;
begin
  Trace := Trace + name;
  Result := True;
end;

function F(const name: string): Boolean;
begin
  Trace := Trace + name;
  Result := False;
end;

procedure Check(const what: string; value: Boolean);
begin
  if value then
    Log(what + ' true ' + Trace)
  else
    Log(what + ' false ' + Trace);
  Trace := '';
end;

procedure Main;
var
  d: Integer;
begin
  Trace := '';
  Check('F and T', F('a') and T('b'));
  Check('T and F', T('a') and F('b'));
  Check('T or F', T('a') or F('b'));
  Check('F or T', F('a') or T('b'));
  Check('F or F and T', F('a') or F('b') and T('c'));
  Check('T xor T', T('a') xor T('b'));
  Check('not F and T', not F('a') and T('b'));
  d := 0;
  if (d <> 0) and (10 div d > 1) then
    Log('never')
  else
    Log('guarded division skipped');
  if (d = 0) or (10 div d > 1) then
    Log('or guard');
end;

end.
