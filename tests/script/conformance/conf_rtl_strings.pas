unit conf_rtl_strings;

interface

procedure Main;

implementation

uses SysUtils, Harness;

procedure Main;
var
  s: string;
  i: Integer;
begin
  s := 'hello';
  Log('[' + Copy(s, 2, 3) + '] [' + Copy(s, 3, 100) + '] [' + Copy(s, 10, 2) + '] [' +
    Copy(s, 0, 2) + '] [' + Copy(s, -1, 3) + '] [' + Copy(s, 2, -1) + ']');
  Log(IntToStr(Pos('lo', s)) + ' ' + IntToStr(Pos('z', s)) + ' ' + IntToStr(Pos('', s)) + ' ' +
    IntToStr(Pos('bc', 'abcbc')));
  for i := -1 to 6 do
  begin
    s := 'hello';
    Delete(s, i, 2);
    Log('Delete at ' + IntToStr(i) + ': ' + s);
  end;
  s := 'hello';
  Delete(s, 2, -1);
  Log(s);
  s := 'hello';
  Delete(s, 4, 100);
  Log(s);
  for i := -1 to 7 do
  begin
    s := 'hello';
    Insert('XY', s, i);
    Log('Insert at ' + IntToStr(i) + ': ' + s);
  end;
  Log('[' + Trim('  a b  ') + '] [' + Trim(#9#13#10) + '] [' + Trim('x') + ']');
  Log(UpperCase('Mixed Case 123') + ' ' + LowerCase('Mixed Case 123'));
  Log(IntToStr(Length('')) + ' ' + IntToStr(Length('four')));
  Log(IntToStr(Ord('A')) + ' ' + Chr(66) + Chr(67) + ' ' + IntToStr(Ord(True)));
  Log(ExtractFileExt('a/b.c/d') + '|' + ExtractFileExt('a/b.tar.gz') + '|' +
    ChangeFileExt('a/b.txt', '.mid') + '|' + ChangeFileExt('a/b', '.mid') + '|' +
    IncludeTrailingPathDelimiter('a') + '|' + IncludeTrailingPathDelimiter('a/') + '|' +
    ExtractFileName('/x/y/z.pas') + '|' + ExtractFilePath('/x/y/z.pas') + '|' + PathDelim);
end;

end.
