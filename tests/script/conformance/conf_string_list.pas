unit conf_string_list;

interface

procedure Main;

implementation

uses SysUtils, Classes, Harness;

procedure Show(const what: string; list: TStringList);
var
  i: Integer;
  s: string;
begin
  s := '';
  for i := 0 to list.Count - 1 do
    s := s + '[' + list[i] + ']';
  Log(what + ' ' + IntToStr(list.Count) + ' ' + s);
end;

procedure Main;
var
  list, other: TStringList;
  i: Integer;
  name: string;
begin
  list := TStringList.Create;
  try
    list.Add('pear');
    list.Add('Apple');
    i := list.Add('banana');
    list.Insert(1, 'cherry');
    Show('added ' + IntToStr(i), list);
    Log('index ' + IntToStr(list.IndexOf('apple')) + ' ' + IntToStr(list.IndexOf('PEAR')) + ' ' +
        IntToStr(list.IndexOf('kiwi')));
    list.Sort;
    Show('sorted', list);
    list.Delete(0);
    list[0] := list[0] + '!';
    list.Strings[1] := 'Z' + list.Strings[1];
    Show('edited', list);
    list.Add('b');
    list.Add('_x');
    list.Add('a b');
    list.Add('10');
    list.Add('9');
    list.Sort;
    Show('sorted again', list);
    Log('comma ' + list.CommaText);
    list.CommaText := 'one,"two words",three "four",,"say ""hi"""';
    Show('from comma', list);
    Log('comma ' + list.CommaText);
    list.Text := 'first'#13#10'second'#10'third'#13'fourth';
    Show('from text', list);
    list.Clear;
    list.Add('alpha=1');
    list.Add('Beta=two');
    list.Add('gamma');
    Log('names ' + list.Names[0] + ' ' + list.Names[1] + ' [' + list.Names[2] + ']');
    Log('values ' + list.Values['ALPHA'] + ' ' + list.Values['beta'] + ' [' + list.Values['gamma'] + ']');
    list.Values['beta'] := '2';
    list.Values['delta'] := '4';
    list.Values['alpha'] := '';
    Show('values set', list);
    other := TStringList.Create;
    try
      for i := 0 to list.Count - 1 do
        other.Add(UpperCase(list[i]));
      name := other[other.Count - 1];
      Show('other', other);
      Log('last ' + name);
    finally
      other.Free;
    end;
  finally
    list.Free;
  end;
end;

end.
