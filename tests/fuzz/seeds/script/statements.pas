unit Seed;
interface
uses Classes;
const Limit = $10; Name: String = 'seed'#13#10;
var Total: Integer;
procedure Main;
implementation
var Items: Variant;
function Twice(const x: Integer): Double;
begin Result := x * 2 / 1.5e0; if x < 0 then Exit(0) end;
procedure Swap(var a, b: Integer);
var t: Integer;
begin t := a; a := b; b := t end;
procedure Main;
var i, j: Integer; s: String; v: Variant;
begin
  { block } (* other *) // line
  Items := [1, 'two', 3.0, True, nil];
  for i := 0 to 4 do v := Items[i];
  for i := Limit downto 1 do begin if i mod 3 = 0 then Continue; if i < 4 then Break end;
  while i < 10 do i := i + 1;
  repeat i := i - 1 until True;
  case i of 1, 2: s := 'a'; 3..9: s := 'b' else s := 'c' end;
  case s of 'a': ; 'b', 'c': s := s + 'x' end;
  s[1] := 'z'; j := 2; Swap(i, j);
  try Total := Total div 0 except on E: Exception do Log(E.Message) end;
  try raise Exception.Create('x') finally Log(IntToStr(Total shl 2 shr 1 xor 5)) end;
  if not (i > j) and (s <> '') or False then Log(s + Name) else Log(Twice(i));
end;
initialization
  Total := 1;
finalization
  Log('done');
end.
