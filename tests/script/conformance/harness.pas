{ Free Pascal side of the conformance tests: Log writes one line. }
unit Harness;

interface

procedure Log(const s: string);

implementation

procedure Log(const s: string);
begin
  WriteLn(s);
end;

end.
