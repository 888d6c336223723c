unit conf_byte_strings;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure Main;
var
  s, t: string;
  i: Integer;
  c: Char;
begin
  Log('ord ' + IntToStr(Ord(#255)) + ' ' + IntToStr(Ord(#128)) + ' ' + IntToStr(Ord(#$C8)));
  Log('length ' + IntToStr(Length(#128#129#130)) + ' ' + IntToStr(Length('a'#200'b')));
  Log('same as Chr ' + BoolToStr(#200 = Chr(200), True) + ' ' + BoolToStr(#$FF = Chr(255), True));
  s := '';
  for i := 250 to 255 do
    s := s + Chr(i);
  Log('codes ' + IntToStr(Length(s)) + ' ' + IntToStr(Ord(s[1])) + ' ' + IntToStr(Ord(s[6])));
  Log('order ' + BoolToStr('z' < #200, True) + ' ' + BoolToStr(#128 > #127, True) + ' ' +
    IntToStr(CompareStr(#200, #100)));
  t := 'x' + #233 + 'y' + #233;
  Log('pos ' + IntToStr(Pos(#233, t)) + ' ' + IntToStr(Pos(#233, t, 3)) + ' copy ' +
    IntToStr(Ord(Copy(t, 2, 1)[1])));
  Log('upper keeps bytes ' + IntToStr(Ord(UpperCase(t)[2])) + ' ' + UpperCase(Copy(t, 1, 1)));
  c := #255;
  Log('char ' + IntToStr(Ord(c)) + ' ' + IntToStr(Ord(Succ(#200))) + ' ' + IntToStr(Ord(Pred(#1))));
  s := StringOfChar(#160, 3);
  Log('string of char ' + IntToStr(Length(s)) + ' ' + IntToStr(Ord(s[3])));
  s[2] := #7;
  Log('assigned ' + IntToStr(Ord(s[2])) + ' ' + IntToStr(Length(s)));
  i := Ord('A') + 128;
  Log('in set ' + BoolToStr(Chr(i) in [#128..#255], True) + ' ' + BoolToStr('A' in [#128..#255], True));
end;

end.
