unit conf_var_aliasing;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TPair = record
    A, B: Integer;
  end;
  TFive = array[0..4] of Integer;
  TBox = record
    Items: array[0..3] of Integer;
    Pair: TPair;
  end;

var
  Shared: array[0..2] of Integer;

procedure Grow(var x, y: Integer);
begin
  x := x * 12;
  y := y + 4;
  x := x + y - 5;
end;

procedure Three(var x, y, z: Integer);
begin
  x := x + 1;
  y := y * 10;
  z := z - 3;
end;

procedure Swap(var x, y: Integer);
var
  t: Integer;
begin
  t := x;
  x := y;
  y := t;
end;

procedure ThroughGlobal(var x: Integer);
begin
  Shared[1] := 50;
  x := x + 7;
end;

procedure OutPair(out x, y: Integer);
begin
  x := 11;
  y := 22;
end;

procedure Main;
var
  a: TFive;
  copyOfA: TFive;
  p: TPair;
  box: TBox;
  i: Integer;
  s: string;
begin
  a[0] := 12; a[1] := 5;
  Grow(a[0], a[1]);
  Log('elements ' + IntToStr(a[0]) + ' ' + IntToStr(a[1]));

  a[2] := 3;
  Three(a[2], a[2], a[2]);
  Log('same element three ways ' + IntToStr(a[2]));

  p.A := 1; p.B := 2;
  Swap(p.A, p.B);
  Log('fields ' + IntToStr(p.A) + ' ' + IntToStr(p.B));

  box.Items[0] := 7; box.Items[3] := 9; box.Pair.A := 4; box.Pair.B := 6;
  Swap(box.Items[0], box.Items[3]);
  Swap(box.Pair.A, box.Items[1]);
  Grow(box.Pair.B, box.Pair.A);
  Log('nested ' + IntToStr(box.Items[0]) + ' ' + IntToStr(box.Items[1]) + ' ' +
      IntToStr(box.Items[3]) + ' ' + IntToStr(box.Pair.A) + ' ' + IntToStr(box.Pair.B));

  for i := 0 to 4 do a[i] := i;
  copyOfA := a;
  Swap(a[0], a[4]);
  Swap(a[1], a[3]);
  s := '';
  for i := 0 to 4 do s := s + IntToStr(a[i]) + IntToStr(copyOfA[i]) + ' ';
  Log('after copy ' + s);

  Shared[1] := 1;
  ThroughGlobal(Shared[1]);
  Log('global element ' + IntToStr(Shared[1]));

  OutPair(a[0], a[1]);
  Log('out ' + IntToStr(a[0]) + ' ' + IntToStr(a[1]));
end;

end.
