// Opening songs: MIDI files, arrangements, new and live-input songs, layer and audio tracks.
#include "core/arrangement_cache.h"
#include "core/common.h"
#include "core/document_host.h"
#include "core/drive_paths.h"
#include "core/song_document.h"
#include "core/song_settings.h"
#include "core/track_reset.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/mount_roots.h"
#include "tests/core/song_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/smf_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

using namespace test;

// One object plays all four host roles of a document. Its public fields hold the answers a test
// prepares before opening, and the calls of OpenFile leave their arguments in searches, created
// and tempo for checking afterwards.
class OpenHost : public SongSoundHost,
                 public DocumentPlaybackHost,
                 public DocumentDialogHost,
                 public DocumentViewHost {
public:
    // Lets a test pass the host object directly to OpenFile and FreeTracks. The result points back
    // at this object in all four places, so it may be used only while this object lives.
    operator DocumentHost() {
        DocumentHost h;
        h.Sounds = this;
        h.Playback = this;
        h.Dialogs = this;
        h.Views = this;
        return h;
    }
    std::string DefSf2FileName() override { return defSf2; }
    bool PlayListRunning() override { return playList; }
    // The start path is recorded before the answer is given, so a test can tell that a search took
    // place even when answer is empty and no file is chosen.
    std::optional<std::string> SearchMissingFile(const std::string& start) override {
        searches.push_back(start);
        return answer;
    }
    // Leaves the arrangement untouched and only reports what the test set; true makes OpenFile
    // treat the sounds as changed.
    bool ResolveTrackSounds(MemIniFile&) override { return replaced; }
    void TrackCreated(int track) override { created.push_back(track); }
    void ShowTempo(double bpm, double newTempo) override { tempo = {bpm, newTempo}; }
    std::pair<double, double> tempo;
    std::string defSf2;
    bool playList = false;
    bool replaced = false;
    std::optional<std::string> answer;
    std::vector<std::string> searches;
    std::vector<int> created;
};

class OpenFileTest : public SongTest {
protected:
    // The base class resets the song and the options first. After that, every path the document
    // code reads from the common settings is pointed into a new temporary folder, so tests cannot
    // meet each other's files.
    void SetUp() override {
        SongTest::SetUp();
        dir = NewTempFolder();
        Common().ArrFolder = dir + "arr/";
        Common().IniFileName = dir + "settings.ini";
        Common().MidiFolder.clear();
        host.defSf2 = PutFile(dir + "default.sf2", "x");
        // The caches outlive a test. Clearing them keeps an arrangement found by an earlier test
        // from being matched here.
        ArrangementCaches() = {};
        // A fixed root replaces the drives of the machine, so searches for moved files do not
        // depend on where the tests run.
        SetMountedDrives({"/"});
        // The callback captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetLogCapture([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The tracks go first, while the song and the host passed in are still set up. The base
        // class comes last, in the reverse order of SetUp.
        FreeTracks(host);
        SetLogCapture(nullptr);
        SetMountedDrives(ReadMountRoots());
        ArrangementCaches() = {};
        Common().ArrFolder.clear();
        Common().IniFileName.clear();
        SongTest::TearDown();
    }

    // A song of `tracks` tracks: track t plays one note on channel chnl[t-1] (-1: no notes).
    std::string Midi(const std::string& name, std::vector<int> channels = {0, 1}) {
        std::vector<SmfTrack> tracks;
        for (int ch : channels) {
            SmfTrack t;
            // Each track sets 400000 microseconds per quarter note, which is 60000000 / 400000 =
            // 150 beats per minute.
            t.Tempo(0, 400000);
            // A track with channel -1 holds just the tempo and the end of track, which gives the
            // tests a track without notes.
            if (ch >= 0) {
                // Controller 0 selects bank 1 and controller 7 sets volume 90. Tests below expect
                // these numbers in DefBank and DefVol.
                t.Controller(0, ch, 0, 1).Program(0, ch, 5).Controller(0, ch, 7, 90);
                // The note starts one quarter note into the song, at tick 96, so markers placed at
                // a first note can be told from the one at tick 0.
                t.NoteOn(96, ch, 60, 100).NoteOff(96, ch, 60);
            }
            t.EndOfTrack();
            tracks.push_back(t);
        }
        const Bytes bytes = SmfFile(1, 96, tracks);
        return PutFile(dir + name, std::string(bytes.begin(), bytes.end()));
    }
    // The extra text follows directly after the MIDI file line. Keys at its start therefore still
    // belong to [Arrangement], until the text opens a section of its own.
    std::string ArrText(const std::string& midi, const std::string& extra = "") {
        return "[File]\nVersion=2502\n[Arrangement]\nMidi file=" + midi + "\n" + extra;
    }
    // The name goes in through MidiFileName whatever it is: a MIDI file, an arrangement, "?4" for
    // a new song or "<<" for the last file. OpenFile may replace it, so tests read the field again
    // afterwards. The result is 0 on success and an error code otherwise.
    int Open(const std::string& path, bool noMessages = false, bool noArrMidi = false) {
        doc.MidiFileName = path;
        return doc.OpenFile(noMessages, noArrMidi, settings, host);
    }
    // Compares whole lines, so a test has to give the complete text including any path.
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    std::string dir;
    OpenHost host;
    SongDocument doc;
    SongSettings settings;
    ScriptedUi ui;
    std::vector<std::string> log;
};

TEST_F(OpenFileTest, MidiFileWithoutArrangement) {
    const std::string midi = Midi("song.mid", {0, 1, -1});
    ASSERT_EQ(Open(midi), 0);
    EXPECT_FALSE(doc.HasArrangement);
    // The third track has no notes but still counts.
    EXPECT_EQ(Song().NumMidiTracks, 3);
    EXPECT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(settings.SelectedTrack, 2);
    EXPECT_EQ(T(1).DefVol, 90);
    EXPECT_EQ(Song().Markers.at(0)->Txt, "Start");
    EXPECT_FALSE(doc.FileLoading);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_TRUE(Logged("OpenFile (MIDI): " + midi));
    EXPECT_TRUE(Logged("AnalyzeTracks done"));
    EXPECT_TRUE(Logged("<< Open file DONE!"));
    // SetUp cleared the MIDI folder, so this value can only come from opening the file.
    EXPECT_EQ(Common().MidiFolder, dir);
}

TEST_F(OpenFileTest, SelectedTrackWithoutNotesMovesToFirstWithNotes) {
    ASSERT_EQ(Open(Midi("a.mid", {-1, -1, 3})), 0);
    EXPECT_EQ(settings.SelectedTrack, 3);
    // The same settings object is used again and still says track 3, which a file with one track
    // does not have.
    ASSERT_EQ(Open(Midi("b.mid", {4})), 0);
    EXPECT_EQ(settings.SelectedTrack, 1);
}

TEST_F(OpenFileTest, ArrangementOpensItsMidiFile) {
    const std::string midi = Midi("song.mid");
    // "Selected track" lands in [Arrangement] and the name in its own section, as the extra text
    // is appended to the MIDI file line.
    const std::string arr = PutFile(dir + "arr/song.t2arr",
                                    ArrText(midi, "Selected track=2\n[Track names]\n1=Piano\n"));
    ASSERT_EQ(Open(arr), 0);
    EXPECT_TRUE(doc.HasArrangement);
    EXPECT_EQ(doc.MidiFileName, midi);
    EXPECT_EQ(doc.ArrFileName, arr);
    EXPECT_EQ(T(1).TrName, "Piano");
    EXPECT_EQ(settings.SelectedTrack, 2);
    EXPECT_TRUE(Logged("OpenFile (ARR): " + arr));

    // Opening the MIDI file finds the same arrangement through the cache.
    FindArrFiles();
    // The MIDI file lies in the main folder and the arrangement in arr/, so the match does not
    // rest on the two being neighbours.
    ASSERT_EQ(Open(midi), 0);
    EXPECT_EQ(doc.ArrFileName, arr);
}

TEST_F(OpenFileTest, ArrangementOfAnotherMidiFileIsNotUsed) {
    const std::string midi = Midi("song.mid");
    // The name and folder fit the MIDI file, but the stored path names another one. The stored
    // path decides.
    PutFile(dir + "song.t2arr", ArrText(dir + "other.mid"));
    ASSERT_EQ(Open(midi), 0);
    EXPECT_FALSE(doc.HasArrangement);
    EXPECT_EQ(doc.ArrFileName, "");
}

// The song is opened once to fill the MIDI data, which is then saved inside an arrangement. With
// the MIDI file deleted, a second open can only succeed from the stored data.
TEST_F(OpenFileTest, StoredMidiDataOpenWithoutTheMidiFile) {
    const std::string midi = Midi("song.mid", {0, 1, 2});
    ASSERT_EQ(Open(midi), 0);
    ForceDirectories(dir + "arr/");
    MemIniFile arr(dir + "arr/song.t2arr");
    // SetText comes before SaveMidiInArr, so the stored data is added to the basic text.
    arr.SetText(ArrText(midi));
    Io().SaveMidiInArr(arr);
    arr.WriteBool("File", "Has midi data", true);
    // OpenFile gets only a file name, so the changes made in memory must be on disk first.
    ASSERT_TRUE(arr.UpdateFile());
    ASSERT_EQ(::remove(midi.c_str()), 0);
    // Drops the messages of the first open, so the check below sees those of the second one alone.
    ui.shown.clear();
    ASSERT_EQ(Open(arr.FileName()), 0);
    EXPECT_EQ(Song().NumMidiTracks, 3);
    EXPECT_TRUE(doc.ArrHasMidiData);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_TRUE(host.searches.empty());
    // Ignoring the stored data needs the file.
    EXPECT_EQ(Open(arr.FileName(), true, true), 1);
    // A path on a network share is taken unchanged.
    arr.WriteString("Arrangement", "Midi file", "//server/share/song.mid");
    // The object still holds the MIDI data from above, so the file on disk now has both the data
    // and the share path.
    ASSERT_TRUE(arr.UpdateFile());
    ASSERT_EQ(Open(arr.FileName()), 0);
    EXPECT_EQ(doc.MidiFileName, "//server/share/song.mid");
    // A new MemIniFile reads the file again and shows that opening did not rewrite the entry.
    EXPECT_EQ(MemIniFile(arr.FileName()).ReadString("Arrangement", "Midi file"),
              "//server/share/song.mid");
}

TEST_F(OpenFileTest, ArrangementWithoutMidiFileOrData) {
    const std::string arr = PutFile(dir + "arr/x.t2arr", "[File]\nVersion=2502\n");
    // The message about the missing file appears although noMessages is true. Its path is empty
    // because the arrangement names no file, and the search runs once without an answer.
    EXPECT_EQ(Open(arr, true), 1);
    EXPECT_EQ(doc.MidiFileName, "");
    EXPECT_EQ(doc.ArrFileName, "");
    EXPECT_EQ(ui.Texts().at(0), "MIDI file not found: ");
    EXPECT_EQ(host.searches.size(), 1u);
    EXPECT_TRUE(Logged("OpenFile Error Result=1"));
}

TEST_F(OpenFileTest, MissingMidiFileCanBeChosen) {
    const std::string midi = Midi("real.mid");
    // The stored folder does not exist, so OpenFile has to ask the host, whose answer is set on
    // the next line.
    const std::string arr = PutFile(dir + "arr/x.t2arr", ArrText("/gone/folder/real.mid"));
    host.answer = midi;
    ASSERT_EQ(Open(arr), 0);
    EXPECT_EQ(doc.MidiFileName, midi);
    // The dialog starts in the MIDI folder, which the arrangement's path set.
    EXPECT_EQ(host.searches, std::vector<std::string>{dir + "arr/real.mid"});
    // The corrected path is written back.
    EXPECT_EQ(MemIniFile(arr).ReadString("Arrangement", "Midi file"), midi);
}

TEST_F(OpenFileTest, MidiFileMovedToAnotherDrive) {
    const std::string rootA = dir + "a/", rootB = dir + "b/";
    ForceDirectories(rootA);
    // Two folders act as drive roots beside "/". The file exists below rootB only.
    SetMountedDrives({"/", rootA, rootB});
    const Bytes smf = SmfFile(1, 96, {SmfTrack().NoteOn(0, 0, 60, 90).NoteOff(10, 0, 60)});
    const std::string moved = PutFile(rootB + "Music/a.mid", std::string(smf.begin(), smf.end()));
    // The drive letter D: has no root here. What follows it, Music\a.mid, is found as Music/a.mid
    // below rootB, and the new path is written back.
    const std::string arr = PutFile(dir + "arr/a.t2arr", ArrText("D:\\Music\\a.mid"));
    ASSERT_EQ(Open(arr), 0);
    EXPECT_EQ(doc.MidiFileName, moved);
    EXPECT_EQ(MemIniFile(arr).ReadString("Arrangement", "Midi file"), moved);
    // This time the path starts with a known root where the file is absent. The same remainder,
    // Music/a.mid, again leads to rootB.
    const std::string arr2 = PutFile(dir + "arr/b.t2arr", ArrText(rootA + "Music/a.mid"));
    ASSERT_EQ(Open(arr2), 0);
    EXPECT_EQ(doc.MidiFileName, moved);
}

TEST_F(OpenFileTest, NewSongOfFourTracks) {
    ASSERT_EQ(Open("?4"), 0);
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_EQ(T(1).TrName, "METADATA");
    // The only event is a tempo event: type 81 is 0x51, and 500000 microseconds per quarter note
    // are 120 beats per minute.
    ASSERT_EQ(T(1).Data.size(), 1u);
    EXPECT_EQ(T(1).Data[0].Ctrl, kMeta);
    EXPECT_EQ(T(1).Data[0].Note, 81);
    EXPECT_EQ(T(1).Data[0].Tempo, 500000);
    EXPECT_EQ(doc.MidiFileName, "New unsaved file.mid");
    EXPECT_TRUE(Io().NewUnsavedFile);
    // Track 1 is kept for the metadata, so channels count from track 2: track t gets channel t -
    // 2, and track 4 gets channel 2.
    EXPECT_EQ(T(2).MidiChnl, 0);
    EXPECT_EQ(T(4).MidiChnl, 2);
}

TEST_F(OpenFileTest, NewSongAfterAnArrangementIsNew) {
    const std::string midi = Midi("song.mid", {0, 1, 2});
    ASSERT_EQ(Open(PutFile(dir + "song.t2arr", ArrText(midi))), 0);
    // The same document is used again, so the arrangement and its name from the first open must be
    // cleared.
    ASSERT_EQ(Open("?2"), 0);
    EXPECT_FALSE(doc.HasArrangement);
    EXPECT_EQ(doc.ArrFileName, "");
    EXPECT_EQ(Song().NumTracks, 2);
}

// At least one track is made and at most 255, the highest track number that the fixture resets.
TEST_F(OpenFileTest, NewSongTrackCountIsClamped) {
    ASSERT_EQ(Open("?0"), 0);
    EXPECT_EQ(Song().NumTracks, 1);
    ASSERT_EQ(Open("?99999"), 0);
    EXPECT_EQ(Song().NumTracks, 255);
    EXPECT_EQ(Song().NumMidiTracks, 255);
}

TEST_F(OpenFileTest, LiveInputArrangement) {
    // The arrangement names no MIDI file. The live input key lets it open anyway, and "Num tracks"
    // gives the size of the song.
    const std::string arr =
        PutFile(dir + "arr/live.t2arr", "[File]\nFor live input only=1\nNum tracks=3\n");
    ASSERT_EQ(Open(arr), 0);
    EXPECT_TRUE(doc.LiveInputArrangement);
    EXPECT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(doc.MidiFileName, "New unsaved file.mid");
    PutFile(arr, "[File]\nFor live input only=1\nNum tracks=100000\n");
    ASSERT_EQ(Open(arr), 0);
    EXPECT_EQ(Song().NumTracks, 255);

    // While a play list runs, a live input arrangement is refused with 1, and no message may
    // interrupt the list.
    host.playList = true;
    ui.shown.clear();
    EXPECT_EQ(Open(arr), 1);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(OpenFileTest, SongBankAndDrumBanks) {
    const std::string midi = Midi("song.mid", {0, 9});
    ASSERT_EQ(Open(midi), 0);
    // Bank 1 comes from controller 0 in the file. Track 2 is on channel 9, the drum channel, and
    // gets bank 128 instead.
    EXPECT_EQ(T(1).DefBank, 1);
    EXPECT_EQ(T(2).DefBank, 128);
    // A SoundFont with the name of the song now lies beside it. The melodic track moves to bank 0,
    // both in the track and in its first program entry, while the drums stay at 128.
    PutFile(dir + "song.sf2", "x");
    ASSERT_EQ(Open(midi), 0);
    EXPECT_EQ(T(1).DefBank, 0);
    ASSERT_FALSE(T(1).Progs.empty());
    EXPECT_EQ(T(1).Progs[0].DefBank, 0);
    EXPECT_EQ(T(2).DefBank, 128);
}

TEST_F(OpenFileTest, NoDefaultSoundFont) {
    // Neither this name nor the same name with ".sf2" exists in the folder.
    host.defSf2 = dir + "missing";
    const std::string midi = Midi("song.mid");
    // noMessages suppresses the dialog only; the error still reaches the log.
    EXPECT_EQ(Open(midi, true), 4);
    EXPECT_TRUE(Logged("OpenFile Error Result=4"));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(Open(midi, false), 4);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "Could not successfully open MIDI or Arrangement file! Error code=4."});
    // An arrangement opens without one.
    EXPECT_EQ(Open(PutFile(dir + "song.t2arr", ArrText(midi))), 0);
    // A default without extension gets ".sf2".
    host.defSf2 = dir + "default";
    EXPECT_EQ(Open(midi, true), 0);
}

TEST_F(OpenFileTest, SingleTrackKeepsFlagsAndVoiceLimits) {
    const std::string midi = Midi("one.mid", {0});
    // The flags ask for track 1 to be silent and inactive, but in a song with a single track both
    // stay on.
    const std::string arr =
        PutFile(dir + "one.t2arr", ArrText(midi, "Play Tracks=,0\nActive Tracks=,0\n[Options]\n"
                                                 "Max polyphony=50\n"));
    ASSERT_EQ(Open(midi), 0);
    EXPECT_TRUE(T(1).Play);
    EXPECT_TRUE(T(1).Active);
    EXPECT_EQ(settings.VoiceLimit, 100);
    struct Case {
        int stored, expected;
    } cases[] = {{5000, -1}, {-7, -1}, {250, 250}, {123, -1}, {0, 100}};
    for (const Case& c : cases) {
        MemIniFile a(arr);
        a.WriteInteger("Options", "Max polyphony", c.stored);
        a.UpdateFile();
        // The MIDI file is opened here, and the arrangement of the same name beside it supplies
        // the new value each time.
        ASSERT_EQ(Open(midi), 0);
        EXPECT_EQ(settings.VoiceLimit, c.expected) << c.stored;
    }
    // Without an arrangement: no limit.
    ::remove(arr.c_str());
    // Without this a cached entry could still lead to the arrangement just deleted.
    ArrangementCaches() = {};
    ASSERT_EQ(Open(midi), 0);
    EXPECT_EQ(settings.VoiceLimit, -1);
}

TEST_F(OpenFileTest, LayerAndAudioTracks) {
    const std::string midi = Midi("song.mid", {9, 0});
    const std::string wav = dir + "take.wav";
    // Needs the sox program on the machine. It writes a short mono file at 22050 Hz, the rate
    // checked below.
    ASSERT_EQ(
        std::system(("sox -q -n -r 22050 -c 1 -b 16 " + wav + " synth 0.05 sine 300").c_str()), 0);
    // Tracks are numbered in the order MIDI, layer, audio: two MIDI tracks, then layers 3 to 5,
    // then audio track 6.
    PutFile(dir + "song.t2arr",
            ArrText(midi, "Num Layer Tracks=3\nNum Audio Tracks=1\nTrack 3 parent=1\n"
                          "Track 4 parent=2\nTrack 5 parent=5\nTrack 6 Audio Data=" +
                              dir + "take\n[Track names]\n4=Doubled\n"));
    ASSERT_EQ(Open(midi), 0);
    EXPECT_EQ(Song().NumMidiTracks, 2);
    EXPECT_EQ(Song().NumTracks, 6);
    EXPECT_EQ(T(3).ParentTrack, 1);
    // The parent plays on drum channel 9, and 25 is 16 + 9. Layer 4, whose parent is on channel 0,
    // gets 32 instead.
    EXPECT_EQ(T(3).MidiChnl, 25);
    EXPECT_EQ(T(3).TrName, "Layer for track 1");
    EXPECT_EQ(T(4).ParentTrack, 2);
    EXPECT_EQ(T(4).MidiChnl, 32);
    EXPECT_EQ(T(4).TrName, "Doubled");
    EXPECT_EQ(T(5).ParentTrack, 0); // a track cannot be its own parent
    ASSERT_NE(T(6).AudioData, nullptr);
    EXPECT_EQ(T(6).MidiChnl, 33);
    // The arrangement stores the path without an extension; the wave file is found all the same.
    EXPECT_EQ(T(6).AudioData->FileName, wav);
    EXPECT_EQ(T(6).AudioData->SampleRate, 22050);
    EXPECT_EQ(T(6).AudioData->typ, 2);
    EXPECT_TRUE(T(6).AudioData->Active);
    // Track 5 is not reported to the host, as its parent entry was rejected.
    EXPECT_EQ(host.created, (std::vector<int>{3, 4, 6}));
    // A new open releases the audio record.
    ASSERT_EQ(Open("?1"), 0);
    // The slot can still be read although the new song has one track, because the track table has
    // a fixed size.
    EXPECT_EQ(T(6).AudioData, nullptr);
}

TEST_F(OpenFileTest, TrackCountsFromTheArrangementAreClamped) {
    const std::string midi = Midi("song.mid", {0, 1});
    // 2147483647 is the largest 32-bit integer, so adding the counts before limiting them would
    // overflow.
    PutFile(dir + "song.t2arr",
            ArrText(midi, "Num Layer Tracks=100000\nNum Audio Tracks=2147483647\n"));
    ASSERT_EQ(Open(midi, true), 0);
    EXPECT_EQ(Song().NumTracks, 255);
}

TEST_F(OpenFileTest, AlternativesDropStaleEntries) {
    const std::string midi = Midi("song.mid");
    const std::string alt = PutFile(dir + "arr/alt.t2arr", ArrText(midi));
    // Entry 1 is a bare name found in the arrangement's folder, 2 does not exist, 3 is empty and 4
    // is the arrangement itself. Only the first survives, in the settings and in the file.
    const std::string arr =
        PutFile(dir + "arr/song.t2arr",
                ArrText(midi, "[Alternatives]\n1=alt.t2arr\n2=/gone.t2arr\n3=\n4=" + dir +
                                  "arr/song.t2arr\n"));
    ASSERT_EQ(Open(arr), 0);
    EXPECT_EQ(settings.Alternatives, std::vector<std::string>{alt});
    EXPECT_EQ(MemIniFile(arr).ReadSection("Alternatives"), std::vector<std::string>{"1"});
}

TEST_F(OpenFileTest, LastFileAndUnreadableInput) {
    const std::string midi = Midi("song.mid");
    // "<<" takes the name of the last file from the settings file, so the entry must be there
    // before opening.
    DirectIniFile(Common().IniFileName).WriteString("Files", "Last 2", midi);
    ASSERT_EQ(Open("<<"), 0);
    EXPECT_EQ(doc.MidiFileName, midi);
    // A file that exists but cannot be parsed gives 2, and a missing one gives 1 below.
    EXPECT_EQ(Open(PutFile(dir + "bad.mid", "MThd garbage"), true), 2);
    EXPECT_EQ(doc.ArrFileName, "");
    EXPECT_EQ(Open(dir + "nothing.mid", true), 1);
}

TEST_F(OpenFileTest, ReplacedBanksMarkersAndTempo) {
    const std::string midi = Midi("song.mid", {0, 1});
    const std::string arr =
        PutFile(dir + "song.t2arr", ArrText(midi, "[Track names]\n1=Piano\n"
                                                  "[Pianoroll Markers]\nVerse=192\n"));
    Options().CreateTrackMarkers = true;
    // The host's answer alone sets ArrChanged and causes the message.
    host.replaced = true;
    ASSERT_EQ(Open(arr), 0);
    EXPECT_TRUE(doc.ArrChanged);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The Arrangement has changed: some SoundFonts "
                                                   "have been replaced or the path has changed."});
    std::vector<std::pair<std::string, int>> markers;
    for (const auto& m : Song().Markers)
        markers.emplace_back(m->Txt, m->When);
    // The track markers sit at tick 96, where each track's first note starts. Track 2 has no name,
    // so its marker shows the number only.
    EXPECT_EQ(markers, (std::vector<std::pair<std::string, int>>{
                           {"Start", 0}, {"1: (Piano)", 96}, {"2:", 96}, {"Verse", 192}}));
    EXPECT_DOUBLE_EQ(host.tempo.first, 150.0); // 400000 microseconds per quarter note
    // The change is reported again, but a running play list suppresses the message.
    host.playList = true;
    ui.shown.clear();
    ASSERT_EQ(Open(arr), 0);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(OpenFileTest, SplitStateFromArrangementOrOption) {
    const std::string midi = Midi("song.mid");
    Options().AlwaysSplitTracks = true;
    ASSERT_EQ(Open(midi), 0);
    EXPECT_EQ(Io().DoSplitTracks, 14);
    EXPECT_EQ(DirectIniFile(Common().IniFileName).ReadInteger("Options", "Split tracks", 0), 10);
    // The text is written out because the key belongs in [File], where ArrText has no room for it.
    // The option is still on, yet the arrangement's value wins.
    PutFile(dir + "song.t2arr", "[File]\nSplit tracks=7\n[Arrangement]\nMidi file=" + midi);
    ASSERT_EQ(Open(midi), 0);
    EXPECT_EQ(Io().DoSplitTracks, 7);
}

} // namespace
} // namespace tv
