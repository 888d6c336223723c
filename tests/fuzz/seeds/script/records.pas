unit Recs;
interface
procedure Main;
implementation
procedure Walk(var r: RRec);
begin
  repeat r.Value := r.Value + 1 until not r.Next(1);
end;
procedure Main;
var md: RRec; n: Integer;
begin
  n := md.Value; md.Next; Walk(md); Inc(n, 2); Debug('x', n, 1.5, True);
end;
end.
