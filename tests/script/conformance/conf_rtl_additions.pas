unit conf_rtl_additions;

interface

procedure Main;

implementation

uses SysUtils, StrUtils, Math, Variants, Harness;

type
  TLevel = (Low1, Mid1, High1);

procedure Main;
var
  v: Variant;
  c: Char;
  l: TLevel;
  d, t: Double;
  i: Integer;
  s: string;
begin
  { ordinals }
  c := 'm';
  l := Mid1;
  Log('succ/pred ' + IntToStr(Succ(41)) + ' ' + IntToStr(Pred(-5)) + ' ' + Succ(c) + Pred(c) + ' ' +
    IntToStr(Ord(Succ(l))) + ' ' + IntToStr(Ord(Pred(l))) + ' ' + BoolToStr(Succ(False), True));
  Log('odd ' + BoolToStr(Odd(3), True) + ' ' + BoolToStr(Odd(-4), True) + ' ' + BoolToStr(Odd(0), True));
  Log('upcase ' + UpCase('q') + UpCase('Q') + UpCase('5'));

  { strings }
  Log('string of char [' + StringOfChar('*', 5) + '] [' + StringOfChar('x', 0) + '] [' +
    StringOfChar('x', -3) + ']');
  Log('quoted ' + QuotedStr('it''s') + ' ' + QuotedStr('') + ' ' + QuotedStr('a''''b'));
  Log('compare text ' + IntToStr(CompareText('abc', 'ABD')) + ' ' + IntToStr(CompareText('b', 'a')) +
    ' ' + IntToStr(CompareText('Hello', 'hELLO')) + ' ' + IntToStr(CompareText('ab', 'abc')));
  Log('compare str ' + IntToStr(CompareStr('a', 'B')) + ' ' + IntToStr(CompareStr('abc', 'abcd')) +
    ' ' + IntToStr(CompareStr('same', 'same')) + ' ' + IntToStr(CompareStr('b', 'a')));
  Log('same text ' + BoolToStr(SameText('Ab', 'aB'), True) + ' ' + BoolToStr(SameText('a', 'b'), True));
  s := 'aXbxcXX';
  Log('replace ' + StringReplace(s, 'x', '-', [rfReplaceAll, rfIgnoreCase]) + ' ' +
    StringReplace(s, 'x', '-', []) + ' ' + StringReplace(s, 'X', '-', [rfReplaceAll]) + ' ' +
    StringReplace(s, 'X', '', [rfIgnoreCase]) + ' ' + StringReplace('aaa', 'a', 'aa', [rfReplaceAll]));
  Log('trim [' + TrimLeft('  a b  ') + '] [' + TrimRight('  a b  ') + '] [' + TrimLeft(#9#10' x') + ']');
  s := 'banana';
  Log('pos ' + IntToStr(Pos('an', s)) + ' ' + IntToStr(Pos('an', s, 3)) + ' ' + IntToStr(Pos('an', s, 5)) +
    ' ' + IntToStr(Pos('a', s, 6)) + ' ' + IntToStr(Pos('a', s, 7)) + ' ' + IntToStr(Pos('a', s, 0)));
  Log('posex ' + IntToStr(PosEx('an', s)) + ' ' + IntToStr(PosEx('an', s, 3)) + ' ' +
    IntToStr(PosEx('x', s, 1)));

  { conversions }
  Log('hex ' + IntToHex(255, 4) + ' ' + IntToHex(-1, 8) + ' ' + IntToHex(255, 0) + ' ' +
    IntToHex(300, 1) + ' ' + IntToHex(0, 3));
  Log('bool ' + BoolToStr(True) + ' ' + BoolToStr(False) + ' ' + BoolToStr(True, True) + ' ' +
    BoolToStr(False, True));
  v := 12;
  s := VarToStr(v);
  v := 'text';
  s := s + ' ' + VarToStr(v);
  v := 2.5;
  s := s + ' ' + VarToStr(v);
  v := Unassigned;
  Log('var to str ' + s + ' [' + VarToStr(v) + ']');

  { numbers }
  Log('frac/int ' + FloatToStr(Frac(2.75)) + ' ' + FloatToStr(Frac(-2.75)) + ' ' + FloatToStr(Int(-2.75)) +
    ' ' + FloatToStr(Int(3.999)));
  Log('ceil/floor ' + IntToStr(Ceil(2.1)) + ' ' + IntToStr(Floor(-2.1)) + ' ' + IntToStr(Ceil(-2.9)) +
    ' ' + IntToStr(Floor(2.0)) + ' ' + IntToStr(Ceil(5.0)));
  Log('power ' + FloatToStr(Power(2, 10)) + ' ' + FloatToStr(Power(2, 0.5)) + ' ' +
    FloatToStr(Power(10, -2)) + ' ' + FloatToStr(Power(0, 0)));
  Log('exp/ln ' + FloatToStr(Exp(1)) + ' ' + FloatToStr(Ln(10)) + ' ' + FloatToStr(Exp(0)) + ' ' +
    FloatToStr(Ln(1)));
  Log('trig ' + FloatToStr(Sin(1)) + ' ' + FloatToStr(Cos(1)) + ' ' + FloatToStr(ArcTan(1)) + ' ' +
    FloatToStr(Pi) + ' ' + FloatToStr(Sin(0)));
  Log('format float ' + FormatFloat('0.00', 3.14159) + ' ' + FormatFloat('#,##0.00', 1234567.891) + ' ' +
    FormatFloat('0.###', 2.5) + ' ' + FormatFloat('000', 7) + ' ' + FormatFloat('0.00E+00', 12345.678));
  Log('format float ' + FormatFloat('#.##', 0) + ' [' + FormatFloat('#', 0) + '] ' +
    FormatFloat('0;(0);zero', -5) + ' ' + FormatFloat('0;(0);zero', 0) + ' ' + FormatFloat('00-00', 1234) +
    ' ' + FormatFloat('"x"0', -5) + ' ' + FormatFloat('$#,##0.00', 1234.5));
  Log('format float ' + FormatFloat('0.0', 0.05) + ' ' + FormatFloat('0.0', 0.15) + ' ' +
    FormatFloat('0.0', 0.25) + ' ' + FormatFloat('0', 2.5) + ' ' + FormatFloat('0', -2.5) + ' ' +
    FormatFloat('0.00', 1.005) + ' ' + FormatFloat('.00', 0.456) + ' ' + FormatFloat('##0.0#', 0.5));

  { dates and times }
  d := Date;
  t := Time;
  Log('date ' + BoolToStr(Frac(d) = 0, True) + ' ' + BoolToStr(d > 45000, True) + ' ' +
    BoolToStr((t >= 0) and (t < 1), True) + ' ' + BoolToStr(Now >= d, True));
  Log('date to str ' + DateToStr(45356) + ' ' + DateToStr(45356.75) + ' ' + TimeToStr(0.5) + ' ' +
    TimeToStr(45356 + (7 * 3600 + 8 * 60 + 9) / 86400));
  i := 0;
  Sleep(1);
  Sleep(0);
  Log('slept ' + IntToStr(i));
end;

end.
