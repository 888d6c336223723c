unit Seed;
interface
procedure Main;
implementation
type
  TShape = class
  private
    FName: string;
    FItems: array of Integer;
  public
    Origin: record X, Y: Integer; end;
    constructor Create(const AName: string);
    destructor Destroy; override;
    function Area: Double; virtual;
    procedure Add(n: Integer; times: Integer = 1);
  end;
  TRect = class(TShape)
    W, H: Double;
    Next: TRect;
    constructor Create(AW, AH: Double);
    function Area: Double; override;
  end;
  EShape = class(Exception);
  ECode = class(EShape)
    Code: Integer;
    constructor Create(const Msg: string; ACode: Integer);
  end;
constructor TShape.Create(const AName: string);
begin inherited Create; FName := AName end;
destructor TShape.Destroy;
begin Log(FName); inherited end;
function TShape.Area: Double;
begin Result := 0 end;
procedure TShape.Add(n: Integer; times: Integer);
  procedure Put(v: Integer);
  begin SetLength(FItems, Length(FItems) + 1); FItems[High(FItems)] := v; Inc(Origin.X) end;
var i: Integer;
begin for i := 1 to times do Put(n) end;
constructor TRect.Create(AW, AH: Double);
begin inherited Create('rect'); W := AW; H := AH end;
function TRect.Area: Double;
begin Result := inherited Area + W * H end;
constructor ECode.Create(const Msg: string; ACode: Integer);
begin inherited CreateFmt('%s %d', [Msg, ACode]); Code := ACode end;
procedure Main;
var s: TShape; r: TRect; c, d: Currency;
begin
  r := TRect.Create(2, 3.5);
  r.Next := TRect.Create(1, 1);
  s := r;
  with s do Add(3, 2);
  if (s is TRect) and Assigned(s) then Log(FloatToStr((s as TRect).Area + TRect(s).Next.W));
  c := StrToCurr('12.34565'); d := c * 3 / 7 - 0.00005;
  Log(CurrToStr(d) + Format('%.2f %m', [c, d]) + CurrToStrF(c, ffFixed, 1) + IntToStr(Round(d)));
  try
    raise ECode.Create('bad', 7);
  except
    on E: ECode do Log(E.Message + IntToStr(E.Code) + E.ClassName);
    on E: Exception do raise;
  end;
  s.Free;
end;
end.
