unit conf_sets;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);
  TDays = set of TDay;
  TChars = set of Char;
  TSmall = set of Byte;

const
  Weekend: TDays = [Sat, Sun];
  Vowels = ['a', 'e', 'i', 'o', 'u'];
  DayNames: array[TDay] of string = ('Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun');

function DaysText(days: TDays): string;
var
  d: TDay;
begin
  Result := '[';
  for d := Low(TDay) to High(TDay) do
    if d in days then Result := Result + DayNames[d] + ' ';
  Result := Result + ']';
end;

function CharsText(const chars: TChars): string;
var
  c: Char;
begin
  Result := '';
  for c := #0 to #255 do
    if c in chars then Result := Result + c;
end;

function NumbersText(const numbers: TSmall): string;
var
  i: Integer;
begin
  Result := '';
  for i := 0 to 31 do
    if i in numbers then Result := Result + IntToStr(i) + ' ';
end;

procedure Main;
var
  work, some: TDays;
  letters, digits: TChars;
  numbers: TSmall;
  s: string;
  i: Integer;
  b, lo, hi: Byte;
  c: Char;
begin
  work := [Mon..Fri];
  Log('work ' + DaysText(work) + ' weekend ' + DaysText(Weekend));
  Log('union ' + DaysText(work + Weekend));
  Log('difference ' + DaysText(work - [Tue, Thu]));
  Log('intersection ' + DaysText(work * [Fri, Sat]));
  some := [];
  Include(some, Wed);
  Include(some, Sun);
  Include(some, Wed);
  Exclude(some, Mon);
  Log('include ' + DaysText(some));
  Exclude(some, Sun);
  Log('exclude ' + DaysText(some));
  if Wed in some then Log('Wed in');
  if not (Sun in some) then Log('Sun not in');
  if [Mon, Tue] <= work then Log('subset');
  if work >= [Fri] then Log('superset');
  if not (Weekend <= work) then Log('not subset');
  if work * Weekend = [] then Log('disjoint');
  if work <> Weekend then Log('different');
  if [Fri, Mon] = [Mon, Fri] then Log('equal');

  letters := ['a'..'f', 'x'] - ['c'];
  Log('letters ' + CharsText(letters));
  digits := ['0'..'9'];
  s := 'a1b2c3x9';
  Log('digits in ' + s + ':');
  for i := 1 to Length(s) do
    if s[i] in digits then Log('  ' + s[i]);
  s := '';
  for c := 'a' to 'z' do
    if c in Vowels then s := s + UpCase(c);
  Log('vowels ' + s);
  Include(letters, 'z');
  Exclude(letters, 'a');
  Log('letters ' + CharsText(letters) + ' ' + CharsText(letters * ['a'..'e']));

  numbers := [1, 3, 5..7];
  numbers := numbers + [31] - [6];
  Log('numbers ' + NumbersText(numbers));
  i := 5;
  Log('member ' + BoolToStr(i in numbers, True) + ' ' + BoolToStr(4 in numbers, True) + ' ' +
    BoolToStr(i + 26 in numbers, True));
  b := i;
  lo := i * 2;
  hi := lo + 3;
  numbers := [b, lo..hi];
  Log('computed ' + NumbersText(numbers));
end;

end.
