/*
 * Supplies the source text of a sample Pascal script unit with macros for MIDI events and audio
 * conversion. The C++ side only hands the text out; it neither parses nor runs it. Inside the
 * script, the macros that change events enter their repeat loop only after GetFirstEvent has
 * reported events, and go on until GetNextEvent returns false. The folder macros leave early on an
 * empty folder name or file list, and test StopNow before each file.
 */
#include "options/script/demo_script.h"

namespace tv::script {

// The returned view refers to static storage, so it stays valid for the whole run and the caller
// has nothing to free.
std::string_view JvDemoUnit() {
    // A raw literal keeps the script's quotes and line breaks exactly as typed. It ends at the
    // first closing parenthesis directly followed by a double quote, so the script must not
    // contain that pair. The text begins on the same line as the opening delimiter, which makes
    // the unit heading its first line with no blank line before it. The length is worked out at
    // compile time.
    static constexpr std::string_view kText = R"(unit DemoMacro1;

{ Demo macros. The procedures named in the interface are offered in the Scripts menu and in
  the editor's "Procedure to run" list. Copy this file to write your own. }

interface

procedure Set_Midi_Program_Piano;
procedure Write_Audio_Midi_folder;
procedure Change_Hold_Pedal_Midi_folder;
procedure Change_note_velocity;
procedure Change_note_length;
procedure Change_track_volume;
procedure Set_Pan_to_middle;

implementation

{ Every hold pedal of every track of the song in the track table gets NewVal. }
procedure ChangeHoldPedal(NewVal: Integer);
var
  md: RMidiData;
  t: Integer;
begin
  for t := 1 to GetNumTracks do
    if md.GetFirstEvent(t, 0) > 0 then
      repeat
        if md.IsCHoldPedal then
          md.CValue := NewVal;
      until not md.GetNextEvent;
end;

procedure Set_Midi_Program_Piano;
var
  md: RMidiData;
  t: Integer;
begin
  for t := 1 to GetNumTracks do
    if md.GetFirstEvent(t, 0) > 0 then
      repeat
        if md.IsMidiProg then
          md.MidiProg := 0;
      until not md.GetNextEvent;
end;

procedure Write_Audio_Midi_folder;
var
  ad: RAudioData;
  folder: String;
  files: Variant;
  i: Integer;
begin
  folder := BrowseForFolder(MyDocuments + 'temp');
  if folder = '' then Exit;
  files := GetFilesInFolder(folder, '*.mid');
  if VarArrayIsEmpty(files) then Exit;
  ad.Format := fMP3;
  ad.BitRate := fBRVarHigh;
  ad.SkipConverted := False;
  ad.Folder := folder + PathDelim + 'audio';
  ad.FileNameAdd := '-A';
  ad.TagArtist := 'Artist';
  ad.TagAlbum := 'Best of';
  ad.TagCopyright := 'Copyright';
  ad.TagTrack := '1';
  ad.TagGenre := 'Pop/Rock';
  ad.TagProducer := 'Producer';
  ShowEditor;
  for i := 0 to GetArrayLength(files) - 1 do
  begin
    if StopNow then Break;
    if ReadMidiFile(files[i]) = 0 then
      ad.Execute;
    { or: WriteAudioFile(fWMA, fBRVarHigh, True, folder + PathDelim + 'audio'); }
  end;
  HideEditor;
end;

procedure Change_Hold_Pedal_Midi_folder;
var
  folder: String;
  files: Variant;
  i, value: Integer;
begin
  folder := BrowseForFolder(MyDocuments + 'temp');
  if folder = '' then Exit;
  files := GetFilesInFolder(folder, '*.mid');
  if VarArrayIsEmpty(files) then Exit;
  value := AskInteger('New Hold Pedal (0=OFF)', 0);
  for i := 0 to GetArrayLength(files) - 1 do
  begin
    if StopNow then Break;
    if ReadMidiFile(files[i]) = 0 then
    begin
      ChangeHoldPedal(value);
      SaveMidiFile;
    end;
  end;
end;

procedure Change_note_velocity;
var
  md: RMidiData;
  n, velocity: Integer;
begin
  n := md.GetFirstEvent(0, 0);
  if n = 0 then Exit;
  Debug('Track ', md.Track, ': ', n, ' events');
  velocity := AskInteger('New velocity', 33);
  repeat
    if md.IsNote then
      md.Velocity := velocity;
  until not md.GetNextEvent;
end;

procedure Change_note_length;
var
  md: RMidiData;
  factor: Single;
begin
  if md.GetFirstEvent(0, 0) = 0 then Exit;
  factor := AskFloat('Length factor', 1.0);
  if (factor <= 0) or (factor = 1) then Exit;
  repeat
    if md.IsNote then
      md.Length := Round(md.Length * factor);
  until not md.GetNextEvent;
end;

procedure Change_track_volume;
var
  md: RMidiData;
  n, volume: Integer;
begin
  n := md.GetFirstEvent(0, 0);
  if n = 0 then Exit;
  Debug('Track ', md.Track, ': ', n, ' events');
  volume := AskInteger('New volume', 100);
  repeat
    if md.IsCVolume then
      md.CValue := volume;
  until not md.GetNextEvent;
end;

procedure Set_Pan_to_middle;
var
  md: RMidiData;
  t: Integer;
begin
  for t := 1 to GetNumTracks do
    if md.GetFirstEvent(t, 0) > 0 then
      repeat
        if md.IsCPan then
        begin
          Debug('Track ', t, ' pan was ', md.CValue);
          md.CValue := PanCenter;
        end;
      until not md.GetNextEvent;
end;

end.
)";
    return kText;
}

} // namespace tv::script
