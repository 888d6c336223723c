unit U; interface procedure Main; implementation
procedure Main; begin Main; Log(#$41 + 'it''s') end;
end.
