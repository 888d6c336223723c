unit conf_small_ordinals;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure Bump(var b: Byte);
begin
  b := b + 10;
end;

function Twice(w: Word): Word;
begin
  Result := w * 2;
end;

procedure Main;
var
  b: Byte;
  w: Word;
  si: ShortInt;
  sm: SmallInt;
  c, d: Cardinal;
  lw: LongWord;
  i: Integer;
  big: Int64;
  bytes: array[0..2] of Byte;
  s: string;
begin
  { assignment keeps the low bits of the type }
  i := 260; b := i; Log('Byte 260 ' + IntToStr(b));
  i := -1; b := i; Log('Byte -1 ' + IntToStr(b));
  i := 300; b := i; Log('Byte 300 ' + IntToStr(b));
  big := 1000000000000; b := big; Log('Byte 10^12 ' + IntToStr(b));
  i := 70000; w := i; Log('Word 70000 ' + IntToStr(w));
  i := -2; w := i; Log('Word -2 ' + IntToStr(w));
  i := 200; si := i; Log('ShortInt 200 ' + IntToStr(si));
  i := -129; si := i; Log('ShortInt -129 ' + IntToStr(si));
  i := 40000; sm := i; Log('SmallInt 40000 ' + IntToStr(sm));
  i := -32769; sm := i; Log('SmallInt -32769 ' + IntToStr(sm));

  { arithmetic stored back wraps }
  b := 250; b := b + 10; Log('Byte 250+10 ' + IntToStr(b));
  b := 3; b := b - 5; Log('Byte 3-5 ' + IntToStr(b));
  w := 65535; Inc(w); Log('Word Inc ' + IntToStr(w));
  b := 0; Dec(b); Log('Byte Dec ' + IntToStr(b));
  si := 127; Inc(si); Log('ShortInt Inc ' + IntToStr(si));
  sm := -32768; Dec(sm); Log('SmallInt Dec ' + IntToStr(sm));
  b := 250; Bump(b); Log('Byte var param ' + IntToStr(b));
  Log('Word result ' + IntToStr(Twice(40000)));
  bytes[1] := 255; bytes[1] := bytes[1] + 2; Log('Byte element ' + IntToStr(bytes[1]));
  b := 200; i := b + b; Log('Byte sum in Integer ' + IntToStr(i));

  { Cardinal and LongWord are unsigned 32 bits }
  c := 4294967295; Log('Cardinal max ' + IntToStr(c));
  c := 3000000000; d := 2000000000;
  Log('Cardinal compare ' + BoolToStr(c > d, True) + ' ' + BoolToStr(c < d, True));
  Log('Cardinal div ' + IntToStr(c div 7) + ' mod ' + IntToStr(c mod 7));
  i := -1; c := i; Log('Cardinal -1 ' + IntToStr(c));
  c := 0; Dec(c); Log('Cardinal Dec ' + IntToStr(c));
  c := 4294967295; Inc(c); Log('Cardinal Inc ' + IntToStr(c));
  lw := 4000000000; Log('LongWord ' + IntToStr(lw) + ' ' + FloatToStr(lw / 2));
  lw := lw + 500000000; Log('LongWord wrap ' + IntToStr(lw));
  big := c; big := big + 4294967295; Log('Cardinal to Int64 ' + IntToStr(big));
  s := Format('%d %u', [c, Cardinal(3000000000)]); Log('Format ' + s);
  Log('Casts ' + IntToStr(Byte(-1)) + ' ' + IntToStr(Word(70000)) + ' ' +
      IntToStr(ShortInt(255)) + ' ' + IntToStr(Cardinal(-1)));
  Log('Bounds ' + IntToStr(High(Byte)) + ' ' + IntToStr(Low(ShortInt)) + ' ' +
      IntToStr(High(Word)) + ' ' + IntToStr(High(Cardinal)) + ' ' + IntToStr(Low(SmallInt)));
  for b := 253 to 255 do Log('for Byte ' + IntToStr(b));
end;

end.
