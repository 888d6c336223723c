// The host functions and identifiers supplied on demand: prompts, Debug, folders and file
// lists in the scripts' code page, LocateSoundFont, AssignSoundFontPreset, the script's own
// MIDI files and MainForm.
#include "options/script/api_song_files.h"
#include "options/script_song_state.h"
#include "platform/log.h"
#include "tests/script_api/script_api_fixture.h"
#include "tests/support/smf_builder.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;

// The tests set what the host will answer, in fields such as answers and folder, and read back
// what it recorded, such as captions and browseStarts. Log output lands in log, which starts
// afresh with each Run, while run, doc and context keep their state between the Runs of one test.
class ScriptApiHostFunctions : public ScriptApiTest {};

// Without bytes this makes an empty file, which is enough where a test needs just the name to
// exist. Binary mode keeps MIDI data unchanged on platforms that would translate line ends.
void WriteFile(const std::string& path, const Bytes& bytes = {}) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(ScriptApiHostFunctions, AskIntegerRepeatsUntilAnIntegerAndCancelLeavesEmpty) {
    // The spaces around " 12 " make it invalid, so the first question takes all three answers.
    // None is left for the second question, which counts as a cancel and gives an empty Variant
    // that VarToStr turns into an empty string.
    host.answers = {"abc", " 12 ", "12"};
    ASSERT_EQ(Run("v := AskInteger('New velocity', 33); Log(v); v := AskInteger('x', 1);"
                  "Log('[' + VarToStr(v) + ']');",
                  "var v: Variant;\n"),
              "");
    EXPECT_EQ(log, (Lines{"12", "[]"}));
    EXPECT_EQ(host.captions, (Lines{"Ask for integer value", "Ask for integer - invalid value!",
                                    "Ask for integer - invalid value!", "Ask for integer value"}));
    // The first prompt of a question shows the default; a repeated prompt shows the refused text
    // so the user can correct it.
    EXPECT_EQ(host.shownTexts, (Lines{"33", "abc", " 12 ", "1"}));
}

TEST_F(ScriptApiHostFunctions, AskFloatShowsTheProgramsSeparatorAndReadsAPoint) {
    host.separator = ',';
    // The default is displayed as "1,25", yet "1,5" is refused and "1.5" is taken: the program's
    // separator affects what is shown, not what is read.
    host.answers = {"1,5", "1.5"};
    ASSERT_EQ(Run("Log(AskFloat('Length factor', 1.25));"), "");
    EXPECT_EQ(log, (Lines{"1.5"}));
    EXPECT_EQ(host.captions,
              (Lines{"Ask for floating point value", "Ask for float - invalid value!"}));
    EXPECT_EQ(host.shownTexts.at(0), "1,25");
}

TEST_F(ScriptApiHostFunctions, DebugJoinsValuesForTheEditorAndTheProgramLog) {
    host.separator = ',';
    std::vector<std::string> lines;
    // The capture holds a reference to lines, so it must be removed before lines is destroyed.
    // Being declared after lines, this object is destroyed first, also when an ASSERT returns
    // early.
    struct Capture {
        explicit Capture(std::vector<std::string>& to) {
            SetLogCapture([&to](const std::string& l) { to.push_back(l); });
        }
        ~Capture() { SetLogCapture({}); }
    } capture(lines);
    ASSERT_EQ(Run("Debug('Track ', 3, ' of ', 2.5, True, MainForm, False, '');"
                  "Debug;"),
              "");
    // Debug writes 2.5 with the program's separator, whereas Log keeps the point. MainForm adds no
    // text between True and False, and a Debug without arguments still writes an empty line.
    EXPECT_EQ(editorLog, (Lines{"Track 3 of 2,5TrueFalse", ""}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Macro Main says: Track 3 of 2,5TrueFalse");
}

TEST_F(ScriptApiHostFunctions, FilesInFolderInTheScriptsCodePage) {
    const std::string dir = TempPath("files");
    // The last two names are UTF-8. The accented letter has a one-byte form in the scripts' code
    // page, and the last name has none.
    for (const char* name : {"b.mid", "A.MID", "c.txt", "caf\xC3\xA9.mid", "\xE6\x97\xA5.mid"})
        WriteFile(dir + "/" + name);
    WriteFile(dir + "/sub/d.mid");
    std::filesystem::create_directories(dir + "/empty");
    ASSERT_EQ(Run("f := GetFilesInFolder('" + dir +
                      "', '*.mid');"
                      "for i := 0 to GetArrayLength(f) - 1 do Log(f[i]);"
                      "f := GetFilesInFolder('" +
                      dir +
                      "/empty', '*.mid'); Log(f);"
                      "Log(GetArrayLength(f)); Log(VarArrayIsEmpty(f));",
                  "var f: Variant; i: Integer;\n"),
              "");
    // The list is sorted by name, leaves out c.txt, and does not descend into sub. The two bytes
    // C3 A9 reach the script as the single byte E9. For a folder without matches the result logs
    // as 0, and GetArrayLength and VarArrayIsEmpty accept that value.
    EXPECT_EQ(log, (Lines{dir + "/A.MID", dir + "/b.mid", dir + "/caf\xE9.mid", "0", "0", "True"}));
    EXPECT_EQ(editorLog, (Lines{"Not usable in scripts: " + dir + "/\xE6\x97\xA5.mid"}));
}

TEST_F(ScriptApiHostFunctions, BrowseForFolderStartsWhereItShould) {
    const std::string dir = TempPath("browse");
    std::filesystem::create_directories(dir + "/x");
    host.midiPath = "/midi";
    host.folder = dir + "/x";
    ASSERT_EQ(Run("Log(BrowseForFolder('/no/such')); Log(BrowseForFolder(''));"
                  "Log(BrowseForFolder('" +
                  dir + "'));"),
              "");
    // A start folder that does not exist falls back to the MIDI path. An empty one uses the folder
    // chosen last, here the x picked by the first call, and an existing one is used as given.
    EXPECT_EQ(host.browseStarts, (Lines{"/midi", dir + "/x", dir}));
    EXPECT_EQ(log, (Lines{dir + "/x", dir + "/x", dir + "/x"}));
    host.folder = std::nullopt; // Cancel
    ASSERT_EQ(Run("Log('[' + VarToStr(BrowseForFolder('')) + ']');"), "");
    EXPECT_EQ(log, (Lines{"[]"}));
    // A chosen folder whose name has no form in the scripts' code page gives the script the same
    // empty result as a cancel, but is reported in the editor's log.
    host.folder = dir + "/\xE6\x97\xA5";
    ASSERT_EQ(Run("Log('[' + VarToStr(BrowseForFolder('')) + ']');"), "");
    EXPECT_EQ(log, (Lines{"[]"}));
    EXPECT_EQ(editorLog.back(), "Not usable in scripts: " + dir + "/\xE6\x97\xA5");
    // Neither the cancel nor the unusable folder replaced the remembered one, so the next empty
    // start would still open at the last good choice.
    EXPECT_EQ(run.ScriptBrowseFolder, dir + "/x");
}

TEST_F(ScriptApiHostFunctions, LocateSoundFont) {
    host.defaultSf2 = "/banks/TimGM6mb.sf2";
    host.knownFiles["piano.sf2"] = "/lib/piano.sf2";
    ASSERT_EQ(Run("Log(LocateSoundFont('timgm6mb.SF2')); Log(LocateSoundFont('C:/x/piano.sf2'));"
                  "Log(LocateSoundFont('/x/none.sf2')); Log(LocateSoundFont('none.sf2'));"),
              "");
    // The default bank is recognised without regard to case and returned with its real path. Other
    // banks are looked up by file name alone, so the folder C:/x plays no part. One that is not
    // found comes back as its bare name, with the folder removed.
    EXPECT_EQ(log, (Lines{"/banks/TimGM6mb.sf2", "/lib/piano.sf2", "none.sf2", "none.sf2"}));
}

TEST_F(ScriptApiHostFunctions, AssignSoundFontPreset) {
    const std::string bank = TempPath("assign/bank.sf2");
    WriteFile(bank);
    // The two tracks are on channels 0 and 5, which differ from the track numbers, so the expected
    // strings show which of the two the host was given.
    Tracks({0, 5});
    T(2).Data = {NoteEv(0, 5, 60, 100, 10), PcEv(10, 5, 3)};
    T(2).Data[1].Pointr = 1;
    host.selected = 2;
    const std::string f = "'" + bank + "'";
    ASSERT_EQ(Run("AssignSoundFontPreset(" + f + ", 1); AssignSoundFontPreset(" + f +
                  ");AssignSoundFontPreset(" + f + ", 0, 1); AssignSoundFontPreset(" + f +
                  ", 2, 1, 7, 8);"),
              "");
    // With no program argument the bank goes to the whole channel of the track: track 1 gives
    // channel 0. A missing track or a 0 means the selected track, here 2. When the last two
    // arguments are left out, the host receives -1:-1.
    EXPECT_EQ(host.assignments, (Lines{"channel 0 " + bank, "channel 5 " + bank,
                                       "track 2 program 1 " + bank + " -1:-1",
                                       "track 2 program 1 " + bank + " 7:8"}));
    EXPECT_EQ(host.assignmentsDone, 4);
    // what cannot be handled is the script's error
    for (const std::string& call : std::vector<std::string>{
             std::string("AssignSoundFontPreset('/no/such.sf2', 1)"),
             "AssignSoundFontPreset(" + f + ", 3)", "AssignSoundFontPreset(" + f + ", 2, 0)",
             "AssignSoundFontPreset(" + f + ", 2, 9)", std::string("AssignSoundFontPreset")}) {
        // In turn: a bank that does not exist, a track beyond the two in the song, program numbers
        // 0 and 9, and a call without arguments.
        EXPECT_NE(Run(call + ";"), "") << call;
    }
    // With no track selected, the short form has no track to fall back on and must fail instead of
    // choosing one.
    host.selected = 0;
    EXPECT_NE(Run("AssignSoundFontPreset(" + f + ");"), "");
    // The count is still 4, so none of the refused calls got as far as completing an assignment.
    EXPECT_EQ(host.assignmentsDone, 4);
}

TEST_F(ScriptApiHostFunctions, MainFormIsOpaque) {
    // MainForm can be stored in a variable, and Debug even accepts it as an argument. It is the
    // use of a member that stops the script with this message.
    EXPECT_EQ(Run("f := MainForm; Log(f.Caption);", "var f: Variant;\n"),
              "Forms and components are not available to scripts");
}

TEST_F(ScriptApiHostFunctions, ConstantsAndEditorVisibility) {
    bool visible = true;
    context.Hooks.EditorVisible = [&] { return visible; };
    context.Hooks.SetEditorVisible = [&](bool v) { visible = v; };
    // ShowEditor remembers whether the editor was visible, and HideEditor hides it only if
    // ShowEditor had to show it.
    ASSERT_EQ(Run("Log(MyDocuments); Log(CHoldPedal); Log(PanCenter); Log(fBRVarHigh);"
                  "Log(STOPAT); ShowEditor; HideEditor;"),
              "");
    EXPECT_EQ(log, (Lines{"/home/u/Documents/", "64", "64", "3", "-2"}));
    EXPECT_TRUE(visible); // it was visible at ShowEditor
    visible = false;
    ASSERT_EQ(Run("ShowEditor; Log(StopNow);"), "");
    EXPECT_TRUE(visible);
    run.StopNowPressed = true;
    // The ShowEditor that this call undoes was in the previous Run, so what it remembered has to
    // outlast a single script run.
    ASSERT_EQ(Run("HideEditor; Log(StopNow);"), "");
    EXPECT_FALSE(visible);
    EXPECT_EQ(log, (Lines{"True"}));
}

// A song of two tracks as the main window holds it.
void MainSong() {
    // Tracks count from 1. The tempo differs from the 600000 in ThreeTrackFile, so a restore that
    // forgot it would be noticed.
    Song().NumMidiTracks = Song().NumTracks = 2;
    Song().CurrentTempo = 400000;
    Song().TrackInfo[1].TrName = "Main 1";
    Song().TrackInfo[1].Data = {NoteEv(0, 0, 60, 100, 10)};
    Song().TrackInfo[2].TrName = "Main 2";
}

// A format 1 file with 96 ticks per quarter note. The first track holds just the tempo, the second
// one note, and the third a pressed hold pedal on channel 1, which is the event the save test
// edits.
Bytes ThreeTrackFile() {
    SmfTrack t0, t1, t2;
    t0.Tempo(0, 600000).EndOfTrack();
    t1.NoteOn(0, 0, 60, 90).NoteOff(96, 0, 60).EndOfTrack();
    t2.Controller(0, 1, 64, 127).EndOfTrack();
    return SmfFile(1, 96, {t0, t1, t2});
}

TEST_F(ScriptApiHostFunctions, ReadMidiFileThenTheRunsEndRestoresTheSong) {
    MainSong();
    doc.ArrFileName = "/m/main.arr";
    const std::string file = TempPath("read/song.mid");
    WriteFile(file, ThreeTrackFile());
    ASSERT_EQ(Run("Log(ReadMidiFile('" + file +
                      "')); Log(GetNumTracks);"
                      "Log(ReadMidiFile('/no/such.mid')); Log(GetNumTracks);"
                      "Log(m.GetFirstEvent(1, 0));",
                  "var m: RMidiData;\n"),
              "");
    EXPECT_EQ(log[0], "0");
    // The exact count is left open; what matters is that GetNumTracks now describes the script's
    // file and not the two tracks of the main song.
    EXPECT_NE(log[1], "2");
    EXPECT_EQ(log[2], "-1");
    EXPECT_TRUE(run.ScriptMidiLoaded);
    EXPECT_EQ(doc.ArrFileName, "");
    // The second, failed read must not save the document again: by then its name was already
    // empty, and the main song's name would be lost.
    EXPECT_EQ(run.Saved.ArrFileName, "/m/main.arr");
    RestoreMainSongAfterScript(run, doc, {});
    EXPECT_EQ(doc.ArrFileName, "/m/main.arr");
    EXPECT_EQ(Song().NumTracks, 2);
    EXPECT_EQ(Song().CurrentTempo, 400000);
    EXPECT_EQ(T(1).TrName, "Main 1");
    ASSERT_EQ(T(1).Data.size(), 1u);
    EXPECT_EQ(T(2).TrName, "Main 2");
    // The file brought more tracks than the main song has, so the restore must also clear what
    // lies beyond the main song's last track.
    EXPECT_TRUE(T(3).Data.empty());
}

TEST_F(ScriptApiHostFunctions, ScriptFileEditsAreSavedAndSavingTheOpenFileIsNoted) {
    MainSong();
    const std::string file = TempPath("save/song.mid");
    WriteFile(file, ThreeTrackFile());
    doc.MidiFileName = file;
    ASSERT_EQ(Run("ReadMidiFile('" + file + "'); SaveMidiFile;"), "");
    EXPECT_FALSE(run.ScriptSavedMainFile); // nothing changed
    // There is no ReadMidiFile in this script: the file read by the previous Run is still loaded,
    // and the edits go to it.
    ASSERT_EQ(Run("for t := 1 to GetNumTracks do begin\n"
                  "  if m.GetFirstEvent(t, 0) > 0 then repeat\n"
                  "    if m.IsCHoldPedal then m.CValue := 0;\n"
                  "  until not m.GetNextEvent;\n"
                  "  m.UpdateTrack;\n"
                  "end;\n"
                  "SaveMidiFile;",
                  "var m: RMidiData; t: Integer;\n"),
              "");
    EXPECT_TRUE(run.ScriptSavedMainFile);
    TMidiIO check;
    run.ScriptMidiIO.reset();
    ASSERT_TRUE(check.ReadFile(file, true));
    // Without this flag the loop would also pass on a song that contains no pedal event at all.
    bool found = false;
    for (int t = 1; t <= Song().NumTracks; ++t)
        for (const TrackDataRec& ev : T(t).Data)
            if (ev.Ctrl == kController && ev.Note == 64) {
                found = true;
                EXPECT_EQ(ev.Vel, 0);
            }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace tv::test
