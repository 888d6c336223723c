unit Seed;
interface
procedure Main;
function Show(i: Integer): string; overload;
function Show(const s: string; width: Integer = 4; fill: Char = '.'): string; overload;
implementation
type
  TPoint = record X, Y: Integer; end;
  TDay = (Mon, Tue, Wed);
  TLetters = array['a'..'e'] of Byte;
var Flags: array[Boolean] of Cardinal;
function Show(i: Integer): string;
begin Result := IntToStr(i) end;
function Show(const s: string; width: Integer = 4; fill: Char = '.'): string;
begin Result := s; while Length(Result) < width do Result := Result + fill end;
procedure Twice(var a, b: Integer);
begin a := a * 2; b := b + a end;
procedure Main;
var p: TPoint; pts: array[0..1] of TPoint; ch: Char; d: TDay; n: Integer; w: Word;
    l: TLetters; big: Int64; c: Currency; s: string; list: TStringList;
begin
  with p, pts[1] do begin X := $FFFFFFFF and 7; Y := MaxInt end;
  for ch in 'abc' do l[ch] := Ord(ch) + 200;
  for d in [Tue, Wed] do n := n + Ord(d);
  for n in [1, 2, 3] do Twice(pts[0].X, pts[0].Y);
  Flags[n > 2] := 4294967295; w := 70000; big := $80000000;
  c := 0.12345; s := Show(3) + Show('x') + Show('y', 2, '*');
  Assert(StrToInt('0x10') = 16, 'hex');
  if TryStrToInt(s, n) then Abort;
  s := FloatToStrF(c, ffFixed, 15, 2) + LeftStr(s, 2) + AnsiUpperCase(MidStr(s, 1, 2));
  list := TStringList.Create;
  list.CommaText := 'b,"a c",x=1'; list.Sort; list.Values['x'] := s;
  list[0] := list.Names[2] + list.Text; list.Insert(0, 'z'); list.Delete(list.IndexOf('Z'));
  list.Free;
end;
end.
