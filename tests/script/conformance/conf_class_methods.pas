unit conf_class_methods;

interface

procedure Main;

implementation

uses SysUtils, Harness;

type
  TPoint2 = record
    X, Y: Integer;
  end;

  TCounter = class
    Total: Integer;
    Steps: array of Integer;
    Origin: TPoint2;
    Name: string;
    procedure Add(n: Integer; times: Integer = 1);
    procedure TakeInto(var target: Integer; out doubled: Integer);
    function Summary: string;
    function Clone: TCounter;
    procedure Walk;
  end;

  TAccount = class
  private
    FBalance: Currency;
    FLog: TCounter;
  public
    constructor Create(opening: Currency);
    destructor Destroy; override;
    procedure Deposit(amount: Currency); virtual;
    function Balance: Currency;
    function Counter: TCounter;
  end;

  TSavings = class(TAccount)
    Rate: Double;
    procedure Deposit(amount: Currency); override;
  end;

  ELimit = class(Exception)
    Limit: Integer;
  end;

procedure TCounter.Add(n: Integer; times: Integer);
var
  i: Integer;
begin
  for i := 1 to times do
  begin
    Total := Total + n;
    SetLength(Steps, Length(Steps) + 1);
    Steps[High(Steps)] := Total;
  end;
end;

procedure TCounter.TakeInto(var target: Integer; out doubled: Integer);
begin
  target := target + Total;
  doubled := Total * 2;
end;

function TCounter.Summary: string;
var
  i: Integer;
begin
  Result := Name + ':';
  for i := 0 to High(Steps) do
    Result := Result + ' ' + IntToStr(Steps[i]);
  Result := Result + ' at ' + IntToStr(Origin.X) + ',' + IntToStr(Origin.Y);
end;

function TCounter.Clone: TCounter;
begin
  Result := TCounter.Create;
  Result.Total := Total;
  Result.Steps := Copy(Steps, 0, Length(Steps));
  Result.Origin := Origin;
  Result.Name := Name + ' copy';
end;

procedure TCounter.Walk;
  procedure Step(dx, dy: Integer);
  begin
    Origin.X := Origin.X + dx;
    Inc(Origin.Y, dy);
    Add(dx + dy);
  end;
begin
  Step(1, 2);
  Step(3, -1);
end;

constructor TAccount.Create(opening: Currency);
begin
  FLog := TCounter.Create;
  FLog.Name := ClassName;
  Deposit(opening);
end;

destructor TAccount.Destroy;
begin
  FLog.Free;
  Log('closed ' + CurrToStr(FBalance));
  inherited Destroy;
end;

procedure TAccount.Deposit(amount: Currency);
begin
  if amount > 1000 then
  begin
    raise ELimit.CreateFmt('%s over limit', [CurrToStr(amount)]);
  end;
  FBalance := FBalance + amount;
  FLog.Add(Round(amount));
end;

function TAccount.Balance: Currency;
begin
  Result := FBalance;
end;

function TAccount.Counter: TCounter;
begin
  Result := FLog;
end;

procedure TSavings.Deposit(amount: Currency);
begin
  inherited Deposit(amount + amount * Rate);
end;

procedure Fill(c: TCounter; n: Integer);
begin
  c.Add(n, 3);
end;

procedure Main;
var
  c, d: TCounter;
  a: TAccount;
  s: TSavings;
  x, y: Integer;
begin
  c := TCounter.Create;
  c.Name := 'c';
  c.Add(5);
  c.Add(2, 2);
  Fill(c, 1);
  c.Origin.X := 7;
  x := 10;
  c.TakeInto(x, y);
  Log(c.Summary + ' x ' + IntToStr(x) + ' y ' + IntToStr(y));
  d := c.Clone;
  d.Add(100);
  c.Walk;
  Log(c.Summary);
  Log(d.Summary);
  with d do
  begin
    Name := 'dd';
    Add(-Total);
  end;
  Log(d.Summary + ' ' + IntToStr(Length(d.Steps)));
  a := TAccount.Create(12.5);
  a.Deposit(0.125);
  Log(a.ClassName + ' ' + CurrToStr(a.Balance) + ' ' + a.Counter.Summary);
  s := TSavings.Create(0);
  s.Rate := 0.015;
  a.Free;
  a := s;
  a.Deposit(200);
  a.Deposit(99.99);
  Log(a.ClassName + ' ' + CurrToStr(a.Balance) + ' ' + s.Counter.Summary);
  try
    a.Deposit(5000);
  except
    on E: ELimit do Log('limit: ' + E.Message + ' ' + IntToStr(E.Limit));
  end;
  a.Free;
  c.Free;
  d.Free;
end;

end.
