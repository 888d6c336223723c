unit conf_ordinal_index;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TSuit = (Clubs, Diamonds, Hearts, Spades);
  TLetters = array['a'..'z'] of Integer;

const
  YesNo: array[Boolean] of string = ('no', 'yes');
  SuitChar: array[TSuit] of Char = ('C', 'D', 'H', 'S');

function CountLetters(const s: string): TLetters;
var
  ch: Char;
  i: Integer;
begin
  for ch := 'a' to 'z' do Result[ch] := 0;
  for i := 1 to Length(s) do
    if (s[i] >= 'a') and (s[i] <= 'z') then
      Result[s[i]] := Result[s[i]] + 1;
end;

procedure Main;
var
  counts: TLetters;
  flags: array[Boolean] of Integer;
  bySuit: array[TSuit] of string;
  grid: array[Boolean, 'x'..'z'] of Char;
  bytes: array[Byte] of Byte;
  small: array[-2..2] of Integer;
  suit: TSuit;
  ch: Char;
  b: Boolean;
  i: Integer;
  s: string;
begin
  counts := CountLetters('hello world, pascal');
  s := '';
  for ch := 'a' to 'z' do
    if counts[ch] > 0 then s := s + ch + IntToStr(counts[ch]);
  Log('letters ' + s);
  Log('first ' + Low(counts) + ' ' + IntToStr(Ord(High(counts))));

  flags[False] := 0; flags[True] := 0;
  for i := 1 to 10 do
    flags[Odd(i) or (i mod 3 = 0)] := flags[Odd(i) or (i mod 3 = 0)] + 1;
  Log('flags ' + IntToStr(flags[False]) + ' ' + IntToStr(flags[True]));
  Log('yes/no ' + YesNo[3 > 2] + ' ' + YesNo[False] + ' ' + YesNo[Length(s) = 0]);

  for suit := Low(TSuit) to High(TSuit) do
    bySuit[suit] := SuitChar[suit] + IntToStr(Ord(suit));
  Log('suits ' + bySuit[Clubs] + bySuit[Hearts] + bySuit[Spades]);

  for b := False to True do
    for ch := 'x' to 'z' do
      if b then grid[b, ch] := UpCase(ch) else grid[b][ch] := ch;
  s := '';
  for b := False to True do
    for ch := 'x' to 'z' do s := s + grid[b, ch];
  Log('grid ' + s);

  for i := 0 to 255 do bytes[i] := 255 - i;
  Log('bytes ' + IntToStr(bytes[0]) + ' ' + IntToStr(bytes[Ord('A')]) + ' ' + IntToStr(bytes[255]));
  for i := -2 to 2 do small[i] := i * i;
  Log('negative low ' + IntToStr(small[-2]) + ' ' + IntToStr(small[0]) + ' ' + IntToStr(small[2]));
  ch := 'q';
  Inc(counts[ch], 5);
  Log('inc element ' + IntToStr(counts['q']));
end;

end.
