unit conf_classes;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TShape = class
  private
    FName: string;
    FCount: Integer;
  public
    constructor Create(const AName: string);
    destructor Destroy; override;
    function Area: Double; virtual;
    function Describe: string;
    procedure Touch;
  end;

  TRect = class(TShape)
    W, H: Double;
    constructor Create(AW, AH: Double);
    function Area: Double; override;
  end;

  TSquare = class(TRect)
    constructor Create(ASide: Double);
    function Area: Double; override;
    destructor Destroy; override;
  end;

  TCircle = class(TShape)
    R: Double;
    function Area: Double; override;
  end;

  TNode = class
    Value: Integer;
    Next: TNode;
  end;

  TIntStack = class
  private
    FItems: array of Integer;
    FTop: Integer;
  public
    procedure Push(v: Integer);
    function Pop: Integer;
    function Empty: Boolean;
    function Count: Integer;
  end;

  EShapeError = class(Exception);

  ECodeError = class(EShapeError)
  public
    Code: Integer;
    constructor Create(const Msg: string; ACode: Integer);
  end;

  EOddError = class(EConvertError)
    constructor Create(n: Integer);
  end;

constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  FCount := 0;
end;

destructor TShape.Destroy;
begin
  Log('destroy shape ' + FName);
  inherited;
end;

function TShape.Area: Double;
begin
  Result := 0;
end;

function TShape.Describe: string;
begin
  Touch;
  Result := FName + ' ' + ClassName + ' area ' + FloatToStr(Area) + ' touched ' +
    IntToStr(FCount);
end;

procedure TShape.Touch;
begin
  Inc(FCount);
  Self.FCount := Self.FCount + 1;
end;

constructor TRect.Create(AW, AH: Double);
begin
  inherited Create('rect');
  W := AW;
  H := AH;
end;

function TRect.Area: Double;
begin
  Result := W * H;
end;

constructor TSquare.Create(ASide: Double);
begin
  inherited Create(ASide, ASide);
  FName := 'square';
end;

function TSquare.Area: Double;
begin
  Result := inherited Area + 0.5;
end;

destructor TSquare.Destroy;
begin
  Log('destroy square first');
  inherited Destroy;
end;

function TCircle.Area: Double;
begin
  Result := 3 * R * R;
end;

procedure TIntStack.Push(v: Integer);
begin
  if FTop >= Length(FItems) then
    SetLength(FItems, FTop * 2 + 1);
  FItems[FTop] := v;
  Inc(FTop);
end;

function TIntStack.Pop: Integer;
begin
  if FTop = 0 then
    raise EShapeError.Create('stack empty');
  Dec(FTop);
  Result := FItems[FTop];
end;

function TIntStack.Empty: Boolean;
begin
  Result := FTop = 0;
end;

function TIntStack.Count: Integer;
begin
  Result := FTop;
end;

constructor ECodeError.Create(const Msg: string; ACode: Integer);
begin
  inherited Create(Msg + ' #' + IntToStr(ACode));
  Code := ACode;
end;

constructor EOddError.Create(n: Integer);
begin
  inherited CreateFmt('%d is odd', [n]);
end;

procedure Shapes;
var
  shapes: array[0..3] of TShape;
  s: TShape;
  c: TCircle;
  i: Integer;
begin
  shapes[0] := TShape.Create('plain');
  shapes[1] := TRect.Create(2, 3.5);
  shapes[2] := TSquare.Create(3);
  c := TCircle.Create('circle');
  c.R := 2;
  shapes[3] := c;
  for i := 0 to 3 do
  begin
    s := shapes[i];
    Log(IntToStr(i) + ': ' + s.Describe + ' ' + BoolToStr(s is TRect, True) + ' ' +
      BoolToStr(s is TSquare, True) + ' ' + BoolToStr(s is TShape, True));
  end;
  Log('again ' + shapes[2].Describe);
  Log('as ' + FloatToStr((shapes[2] as TRect).W) + ' ' + FloatToStr(TRect(shapes[1]).H));
  try
    c := shapes[1] as TCircle;
    Log('cast passed');
  except
    on E: EInvalidCast do Log('invalid cast ' + E.ClassName);
  end;
  s := nil;
  Log('nil ' + BoolToStr(s is TShape, True) + ' ' + BoolToStr(Assigned(s), True) + ' ' +
    BoolToStr(Assigned(shapes[0]), True) + ' ' + BoolToStr(shapes[0] = shapes[0], True) + ' ' +
    BoolToStr(shapes[0] = shapes[1], True));
  s := shapes[0] as TShape;
  Log('same ' + BoolToStr(s = shapes[0], True));
  for i := 3 downto 0 do
    shapes[i].Free;
  s := nil;
  s.Free;
end;

procedure Lists;
var
  head, node: TNode;
  i, sum: Integer;
  stack: TIntStack;
begin
  head := nil;
  for i := 1 to 5 do
  begin
    node := TNode.Create;
    node.Value := i * i;
    node.Next := head;
    head := node;
  end;
  sum := 0;
  node := head;
  while node <> nil do
  begin
    sum := sum + node.Value;
    node := node.Next;
  end;
  Log('list sum ' + IntToStr(sum) + ' head ' + IntToStr(head.Value) + ' second ' +
    IntToStr(head.Next.Value));
  stack := TIntStack.Create;
  try
    for i := 1 to 10 do
      stack.Push(i * 3);
    Log('stack count ' + IntToStr(stack.Count));
    sum := 0;
    while not stack.Empty do
      sum := sum * 2 + stack.Pop;
    Log('stack popped ' + IntToStr(sum));
    stack.Pop;
  finally
    stack.Free;
  end;
end;

function Raised(kind: Integer): string;
begin
  try
    case kind of
      0: raise EShapeError.Create('shape');
      1: raise ECodeError.Create('coded', 42);
      2: raise EOddError.Create(7);
      3: raise ECodeError.CreateFmt('fmt %s', ['x']);
      4: raise Exception.Create('plain');
    end;
    Result := 'none';
  except
    on E: ECodeError do Result := 'code ' + E.Message + ' ' + IntToStr(E.Code) + ' ' + E.ClassName;
    on E: EShapeError do Result := 'shape ' + E.Message + ' ' + E.ClassName;
    on E: EConvertError do Result := 'convert ' + E.Message + ' ' + E.ClassName + ' ' +
      BoolToStr(E is EOddError, True);
    on E: Exception do Result := 'other ' + E.Message + ' ' + BoolToStr(E is EShapeError, True);
  end;
end;

procedure Main;
var
  kind: Integer;
begin
  Shapes;
  try
    Lists;
  except
    on E: Exception do Log('lists: ' + E.ClassName + ' ' + E.Message);
  end;
  for kind := 0 to 4 do
    Log('raised ' + IntToStr(kind) + ': ' + Raised(kind));
end;

end.
