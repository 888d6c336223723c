/*
 * Builds small songs in memory, saves them through SaveFile into a temporary folder and compares
 * the result byte by byte, or as parsed events where exact layout matters less. A test fills the
 * tracks first, then installs hooks, replaced file operations and queued dialog answers, and saves
 * last, because the save consumes them. What the save did is read back from the file, from the
 * song object and from the boxes and status lines the scripted UI recorded. The later tests make
 * single steps of the save fail and check what is left on disk.
 */
#include "tests/core/smf_parse.h"
#include "tests/core/song_fixture.h"
#include "tests/support/scripted_ui.h"

#include "core/smf_encoder.h"
#include "platform/folders.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class Writer : public SongTest {
protected:
    // Some tests call this again by hand to begin a new song within one test. That works because
    // create_directories accepts a folder that already exists; files from the earlier round stay
    // there and are overwritten by name.
    void SetUp() override {
        SongTest::SetUp();
        folder = (fs::temp_directory_path() / "songs").string() + "/";
        fs::create_directories(folder);
        // 96 ticks per quarter note fit in one delta byte (0x60), which keeps the expected byte
        // lists short.
        Io().PPQN = 96;
    }

    // Saves without dialogs into the test folder; the file's bytes, or empty on failure.
    Bytes Save(const std::string& file = "song.mid") {
        // SaveFile takes the name by reference and may change it, for example by adding an
        // extension, so it gets a local variable and the bytes are read from the name it leaves
        // there.
        std::string name = folder + file;
        if (!Io().SaveFile(name, false, false, false)) return {};
        return ReadBytes(name);
    }
    // The track chunk contents of a one-track song.
    Bytes Chunk(const Bytes& file) { return ParseSmf(file).Chunks.at(0); }

    void WriteText(const std::string& path, const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before a test goes on to save over it.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadText(const std::string& path) {
        Bytes b = ReadBytes(path);
        return {b.begin(), b.end()};
    }
    // A save of the target that fails with one box and leaves the old file and nothing else.
    void ExpectFailedSave(const std::string& target, const std::string& caption) {
        // A UI of its own makes the count of boxes below cover this one save and nothing shown
        // earlier in the test.
        ScriptedUi ui;
        std::string name = target;
        EXPECT_FALSE(Io().SaveFile(name, false, false, false));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].caption, caption);
        EXPECT_EQ(ui.shown[0].text, "Could not write file " + target);
        // The caller must have written OLD to the target beforehand, and the target must be
        // song.mid in the test folder, or this check and the next one cannot hold.
        EXPECT_EQ(ReadText(target), "OLD");
        // A temporary file or a set-aside copy of the old file that was left behind would show up
        // here as a second name.
        EXPECT_EQ(Listing(), std::vector<std::string>{"song.mid"});
    }
    // directory_iterator gives entries in no defined order, so the names are sorted before they
    // are compared with a fixed list.
    std::vector<std::string> Listing() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Ends in a slash, so tests append file names directly; code that compares folder strings
    // relies on that form too.
    std::string folder;
};

// The first note ends at tick 96, where the second one of the same key starts. The new note-on is
// written first with delta 0x60, and the note-off follows it with delta 0.
TEST_F(Writer, HeaderAndNoteOffAfterTheNoteOnOfTheSameTick) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 96), NoteEv(96, 0, 60, 90, 96)};
    const Bytes file = Save();
    ASSERT_FALSE(file.empty());
    // 22 bytes are the 14-byte header chunk plus the 8 bytes of the track chunk's tag and length.
    // The length is 20: two note-ons, two note-offs and the end of track, 4 bytes each.
    const Bytes head(file.begin(), file.begin() + 22);
    EXPECT_EQ(head, (Bytes{'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 1, 0,
                           1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, 20}));
    EXPECT_EQ(Chunk(file), (Bytes{0x00, 0x90, 60,   100,  0x60, 0x90, 60,   90,   0x00, 0x80,
                                  60,   0,    0x60, 0x80, 60,   0,    0x00, 0xFF, 0x2F, 0x00}));
}

// In MIDI a note-on with velocity 0 means note-off, so the note would be lost on reading. It is
// written with velocity 1 instead.
TEST_F(Writer, NoteOfVelocityZeroStaysANote) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 0, 10)};
    EXPECT_EQ(Chunk(Save()), (Bytes{0, 0x90, 60, 1, 10, 0x80, 60, 0, 0, 0xFF, 0x2F, 0}));
}

// This test installs no save dialog hook. A save that needs the dialog then has no answer, which
// counts as a cancel: false is returned and no file appears.
TEST_F(Writer, HeadlessSaveDialogCancels) {
    Tracks({0});
    std::string name = folder + "a.mid";
    EXPECT_FALSE(Io().SaveFile(name, true, true, false));
    EXPECT_FALSE(fs::exists(name));
}

// Keys 60 and 64 both end at tick 20 (0+20 and 5+15) and leave in the order they started. Key 67
// started last but ends at 6+4=10, so its note-off comes first, 4 ticks after its note-on; the
// next follows 10 ticks later.
TEST_F(Writer, NoteOffsOfEqualTicksLeaveInTheOrderOfTheirNotes) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 20), NoteEv(5, 0, 64, 100, 15), NoteEv(6, 0, 67, 100, 4)};
    EXPECT_EQ(Chunk(Save()),
              (Bytes{0,  0x90, 60, 100,  5,  0x90, 64, 100,  1,  0x90, 67, 100,  4,    0x80,
                     67, 0,    10, 0x80, 60, 0,    0,  0x80, 64, 0,    0,  0xFF, 0x2F, 0}));
}

TEST_F(Writer, EventBytesTable) {
    struct Case {
        const char* name;
        TrackDataRec ev;
        Bytes bytes; // after the delta time
    };
    // Pointr selects the entry in SysExData, and NLength counts the whole stored message, 6 bytes
    // with F0 and F7. The file's length byte is 5, since it counts what follows F0.
    TrackDataRec sysex = Ev(0, kSysEx, -1, 0xF0, 0);
    sysex.Pointr = 0;
    sysex.NLength = 6;
    // The last argument, 1, turns this 0x7F event into a chord taken from Chords at index 0. With
    // 0 there, as in the sequencer text case, the same event takes its bytes from the text pool.
    TrackDataRec chord = MetaEv(0, 0x7F, 0, 1);
    // Several rows check a conversion. Controller value 200 is limited to 127. Pitch bend 8191 is
    // shifted by 8192 to 16383, sent as 7F 7F. A lyric (0x05) leaves as plain text (0x01). Texts
    // are stored as UTF-8 but written in code page 1252, so the length counts converted bytes: the
    // euro sign takes one. An index outside the text pool gives two question marks. The key
    // signature carries its two data bytes at the top of the 32-bit value: 0xFD is -3, three
    // flats, and 1 is minor.
    const std::vector<Case> cases = {
        {"controller", CcEv(0, 3, 7, 200), {0xB3, 7, 127}},
        {"key pressure", Ev(0, kKeyPressure, 1, 60, 50), {0xA1, 60, 50}},
        {"stored note-off", Ev(0, 0x80, 2, 60, 64), {0x82, 60, 64}},
        {"program", PcEv(0, 9, 16), {0xC9, 16}},
        {"channel pressure", Ev(0, kChannelPressure, 4, 33, 0), {0xD4, 33}},
        {"pitch bend", BendEv(0, 5, 8191), {0xE5, 0x7F, 0x7F}},
        {"sysex", sysex, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {"sequence number", MetaEv(0, 0x00, 0x1234), {0xFF, 0x00, 0x02, 0x12, 0x34}},
        {"sequence number read as text",
         MetaEv(0, 0x00, 0, 1),
         {0xFF, 0x00, 4, 'C', 'a', 'f', 0xE9}},
        {"text", MetaEv(0, 0x01, 0), {0xFF, 0x01, 4, 'C', 'a', 'f', 0xE9}},
        {"lyric as text", MetaEv(0, 0x05, 1), {0xFF, 0x01, 3, 'l', 'a', 0x80}},
        {"copyright", MetaEv(0, 0x02, 0), {0xFF, 0x02, 4, 'C', 'a', 'f', 0xE9}},
        {"marker", MetaEv(0, 0x06, 1), {0xFF, 0x06, 3, 'l', 'a', 0x80}},
        {"bad pool index", MetaEv(0, 0x04, 99), {0xFF, 0x04, 2, '?', '?'}},
        {"track name", MetaEv(0, 0x03), {0xFF, 0x03, 4, 'B', 'a', 's', 's'}},
        {"channel prefix", MetaEv(0, 0x20, 0, 5), {0xFF, 0x20, 1, 5}},
        {"port", MetaEv(0, 0x21, 0, 2), {0xFF, 0x21, 1, 2}},
        {"tempo", TempoEv(0, 0x07A120), {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}},
        {"smpte", MetaEv(0, 0x54), {0xFF, 0x54, 5, 1, 2, 3, 4, 5}},
        {"time signature", TimeSigEv(0, 6, 3), {0xFF, 0x58, 4, 6, 3, 24, 8}},
        {"key signature", MetaEv(0, 0x59, 0xFD010000u), {0xFF, 0x59, 2, 0xFD, 1}},
        {"chord", chord, {0xFF, 0x7F, 7, 0x43, 0x7B, 0x01, 0x31, 0x08, 0, 0}},
        {"sequencer text", MetaEv(0, 0x7F, 0), {0xFF, 0x7F, 4, 'C', 'a', 'f', 0xE9}},
    };
    for (const Case& c : cases) {
        // Each row starts from a new song, so pool entries, chords and undo data of the previous
        // row cannot leak into its bytes.
        SetUp();
        Tracks({0});
        T(1).TrName = "Bass";
        Io().TextMessages = {{"Caf\xC3\xA9", nullptr}, {"la\xE2\x82\xAC", nullptr}};
        Io().SysExData = {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}};
        Io().Chords.push_back({"Cmin", 0, 0, false, 0x31, 0x08, 0, 0});
        // The SMPTE event itself carries no time; its five data bytes come from these song fields.
        Io().hr = 1, Io().mn = 2, Io().se = 3, Io().fr = 4, Io().ff = 5;
        T(1).Data = {c.ev};
        // The expected chunk is the row's bytes between a zero delta time and an end of track that
        // also has delta 0.
        Bytes expected = {0};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        expected.insert(expected.end(), {0, 0xFF, 0x2F, 0});
        EXPECT_EQ(Chunk(Save()), expected) << c.name;
    }
    // The sequence number row stores 0x12 here when it is saved; that value must not survive into
    // the last row's song.
    EXPECT_EQ(Io().SeqNumber[0], 0);
}

// Delta times count from the last event actually written. Everything between ticks 10 and 60 is
// dropped, so the note at 70 gets delta 70 from the sequence number at 0; counting from a dropped
// event would shift the music.
TEST_F(Writer, SequenceNumberIsStoredAndEventsNotWrittenHaveNoDelta) {
    ScriptedUi ui;
    Tracks({0});
    TrackDataRec badSysex = Ev(10, kSysEx, -1, 0xF0, 0);
    // Points at a SysEx entry this test does not add. Such an event is left out of the file, and
    // like the F4 event it is not part of the reported count.
    badSysex.Pointr = 7;
    TrackDataRec f4 = Ev(20, 0xF4, -1, 0, 0);
    TrackDataRec badChord = MetaEv(30, 0x7F, 3, 1);
    T(1).Data = {MetaEv(0, 0x00, 0x1234),
                 badSysex,
                 f4,
                 MetaEv(40, 0x07, 0),
                 MetaEv(50, 0x08, 0),
                 MetaEv(60, 0x09, 0),
                 badChord,
                 NoteEv(70, 0, 60, 100, 1)};
    const Bytes chunk = Chunk(Save());
    EXPECT_EQ(chunk, (Bytes{0, 0xFF, 0, 2, 0x12, 0x34, 70, 0x90, 60, 100, 1, 0x80, 60, 0, 0, 0xFF,
                            0x2F, 0}));
    EXPECT_EQ(Io().SeqNumber[0], 0x12);
    EXPECT_EQ(Io().SeqNumber[1], 0x34);
    // meta 8, meta 9 and the chord without a chord are counted; the cue point is not
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Skipped 3 unknown meta events"});
}

// Ticks are reduced by 192 but not below 0: the tempo at 100 and the first note both land on 0,
// and the note at 288 lands on 96. Its end at 298 becomes 106. Index 3, between them, is the first
// note's end, also at 96 but after the note-on.
TEST_F(Writer, InitialSilenceIsTakenOff) {
    Tracks({0});
    Io().initialSilence = 192;
    T(1).Data = {TempoEv(100, 500000), NoteEv(192, 0, 60, 100, 96), NoteEv(288, 0, 62, 100, 10)};
    const SmfFile f = ParseSmf(Save());
    ASSERT_EQ(f.Tracks[0].size(), 6u);
    EXPECT_EQ(f.Tracks[0][0].Tick, 0); // tempo before the silence's end
    EXPECT_EQ(f.Tracks[0][1].Tick, 0);
    EXPECT_EQ(f.Tracks[0][1].Bytes[0], 0x90);
    EXPECT_EQ(f.Tracks[0][2].Tick, 96);
    EXPECT_EQ(f.Tracks[0][4].Tick, 106);
}

// At equal ticks the events of track 1 come before those of track 2: 60 before the name and 70 at
// tick 0, 61 before 71 at tick 20, and their ends in the same order at tick 30. Track 2 keeps its
// name event inside the merged track, and there is a single end of track.
TEST_F(Writer, FormatZeroMergesByTickLowerTrackFirst) {
    Tracks({0, 1});
    Io().midiType = 0;
    T(1).Data = {NoteEv(0, 0, 60, 100, 10), NoteEv(20, 0, 61, 100, 10)};
    T(2).Data = {MetaEv(0, 0x03), NoteEv(0, 1, 70, 100, 5), NoteEv(20, 1, 71, 100, 10)};
    T(2).TrName = "Two";
    const SmfFile f = ParseSmf(Save());
    EXPECT_EQ(f.Format, 0);
    ASSERT_EQ(f.Tracks.size(), 1u);
    std::vector<Bytes> events;
    for (const SmfEvent& e : f.Tracks[0])
        events.push_back(e.Bytes);
    EXPECT_EQ(events, (std::vector<Bytes>{{0x90, 60, 100},
                                          {0xFF, 0x03, 'T', 'w', 'o'},
                                          {0x91, 70, 100},
                                          {0x81, 70, 0},
                                          {0x80, 60, 0},
                                          {0x90, 61, 100},
                                          {0x91, 71, 100},
                                          {0x80, 61, 0},
                                          {0x81, 71, 0},
                                          {0xFF, 0x2F}}));
}

TEST_F(Writer, DrumBankSelectIsWrittenAsTheFileGaveIt) {
    Tracks({9, 0});
    T(1).Data = {CcEv(0, 9, 0, 5), CcEv(0, 9, 32, 0), PcEv(0, 9, 16), NoteEv(0, 9, 36, 100, 10)};
    T(2).Data = {CcEv(0, 0, 0, 1), CcEv(0, 0, 32, 3), PcEv(0, 0, 16), NoteEv(0, 0, 36, 100, 10)};
    // The analysis runs before the save, so the check covers the bank values as the analysis
    // leaves them and not just as they were typed in above. Controllers 0 and 32 are the two
    // halves of a bank select.
    Io().AnalyzeTracks(0, true);
    const SmfFile f = ParseSmf(Save());
    EXPECT_EQ(f.Tracks[0][0].Bytes, (Bytes{0xB9, 0, 5}));
    EXPECT_EQ(f.Tracks[0][1].Bytes, (Bytes{0xB9, 32, 0}));
    EXPECT_EQ(f.Tracks[1][0].Bytes, (Bytes{0xB0, 0, 1}));
    EXPECT_EQ(f.Tracks[1][1].Bytes, (Bytes{0xB0, 32, 3}));
}

TEST_F(Writer, TrackOrderFollowsOrigTrackOrTheAnswer) {
    // Restarts with two tracks on channels 0 and 1 whose OrigTrack values match their table
    // positions; a scene then changes OrigTrack to make the orders differ.
    auto song = [&] {
        SetUp();
        Tracks({0, 1});
        T(1).Data = {NoteEv(0, 0, 60, 100, 1)};
        T(2).Data = {NoteEv(0, 1, 61, 100, 1)};
    };
    // The first event of each track is a note-on, so its status byte tells which track was written
    // first: 0x90 for track 1, 0x91 for track 2.
    auto firstChannel = [&](const Bytes& file) { return ParseSmf(file).Tracks[0][0].Bytes[0]; };
    {
        song();
        ScriptedUi ui;
        EXPECT_EQ(firstChannel(Save()), 0x90); // the file order: no question
        EXPECT_TRUE(ui.shown.empty());
    }
    {
        song();
        T(1).OrigTrack = 2;
        T(2).OrigTrack = 1;
        ScriptedUi ui;
        // With No the file follows OrigTrack, so track 2 comes first, and the stored positions
        // stay swapped.
        ui.Answer({mrNo});
        EXPECT_EQ(firstChannel(Save()), 0x91);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Save the new track order?"});
        EXPECT_EQ(T(1).OrigTrack, 2);
    }
    {
        song();
        T(1).OrigTrack = 2;
        T(2).OrigTrack = 1;
        int saved = 0;
        Hooks().Document.SaveArrangementForNewOrder = [&] { ++saved; };
        ScriptedUi ui;
        // With Yes the file follows the table, OrigTrack is renumbered to match it, and the
        // arrangement hook runs once, so that the arrangement is saved with the new order.
        ui.Answer({mrYes});
        EXPECT_EQ(firstChannel(Save()), 0x90);
        EXPECT_EQ(T(1).OrigTrack, 1);
        EXPECT_EQ(T(2).OrigTrack, 2);
        EXPECT_EQ(saved, 1);
    }
    {
        song(); // positions without a track (after a split): table order, nothing lost
        // Neither track has a usable place in the old order, since the song has no position 5.
        // Following OrigTrack blindly would lose both tracks.
        T(1).OrigTrack = 5;
        T(2).OrigTrack = 5;
        ScriptedUi ui;
        const SmfFile f = ParseSmf(Save());
        ASSERT_EQ(f.Tracks.size(), 2u);
        EXPECT_EQ(f.Tracks[0][0].Bytes[0], 0x90);
        EXPECT_EQ(f.Tracks[1][0].Bytes[0], 0x91);
        EXPECT_TRUE(ui.shown.empty());
    }
}

TEST_F(Writer, SuccessfulSaveUpdatesTheSong) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 1)};
    // Gives the track one undo step, so that the emptied list and the single hook call below are
    // real effects of the save.
    T(1).UndoData.emplace_back(T(1).Data, nullptr);
    Io().NewUnsavedFile = true;
    int undoHook = 0;
    Hooks().Views.UndoListsEmptied = [&] { ++undoHook; };
    ScriptedUi ui;
    std::string name = folder + "plain"; // gets the extension
    ASSERT_TRUE(Io().SaveFile(name, false, false, false));
    // The caller's variable and the song's Filename must both receive the completed name, or a
    // later save would go to a different file.
    EXPECT_EQ(name, folder + "plain.mid");
    EXPECT_EQ(Io().Filename, folder + "plain.mid");
    EXPECT_TRUE(fs::exists(folder + "plain.mid"));
    EXPECT_FALSE(Io().NewUnsavedFile);
    EXPECT_TRUE(T(1).UndoData.empty());
    EXPECT_EQ(undoHook, 1);
    EXPECT_GT(Io().File_Age, 40000.0);
    EXPECT_EQ(ui.status, std::vector<std::string>{"Created file " + folder + "plain.mid"});
    EXPECT_EQ(Listing(), std::vector<std::string>{"plain.mid"}); // no temporary file left
}

// A replaced file keeps its mode; a new one gets the mode the umask gives, not the private
// mode of the temporary file it was written as.
TEST_F(Writer, SavedFilesGetTheModeOfTheFileTheyReplaceOrTheUmasks) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 1)};
    ScriptedUi ui;
    // With mask 022 a new file gets 0666 less the group and other write bits, 0644. The mask
    // belongs to the whole process, so the old one is put back at the end.
    const mode_t oldMask = umask(022);
    const auto modeOf = [](const std::string& path) {
        return fs::status(path).permissions() & fs::perms::mask;
    };
    ASSERT_FALSE(Save("new.mid").empty());
    EXPECT_EQ(modeOf(folder + "new.mid"), fs::perms(0644));
    WriteText(folder + "shared.mid", "OLD");
    // 0664 has the group write bit that mask 022 would remove. Finding it after the save shows
    // that the mode came from the replaced file.
    fs::permissions(folder + "shared.mid", fs::perms(0664));
    ASSERT_FALSE(Save("shared.mid").empty());
    EXPECT_EQ(modeOf(folder + "shared.mid"), fs::perms(0664));
    umask(oldMask);
}

TEST_F(Writer, FormatTwoSongsAskAndUseTheDialog) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 1)};
    Io().wasType2 = true;
    Io().origMidiType = 2;
    {
        // Declining the question ends the save with false after this one box; the dialog is not
        // reached.
        ScriptedUi ui;
        ui.Answer({mrNo});
        std::string name = folder + "a.mid";
        EXPECT_FALSE(Io().SaveFile(name, false, false, false));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text,
                  "This file was originally a Format 2 file. It has been converted\r\n to a Format "
                  "1 file with multiple Sequences.\r\nIt cannot be save in Format 2 but in "
                  "Format 1.\r\nDo you want to proceed with a \"Save As...\"?");
    }
    std::vector<std::string> asked;
    // Records the arguments as name, bar, then three digits: 120 below means mustSave set, format
    // 2 offered, and the newer dialog style.
    Hooks().Document.SaveMidiDialog = [&](const std::string& n, bool mustSave, int format,
                                          bool old) {
        asked.push_back(n + "|" + std::to_string(mustSave) + std::to_string(format) +
                        std::to_string(old));
        // The choice overrides both name and format: the extension is added to the chosen name,
        // and format 0 is what the written header must show.
        return std::optional<SaveMidiChoice>(SaveMidiChoice{folder + "chosen", 0});
    };
    ScriptedUi ui;
    ui.Answer({mrYes});
    std::string name = folder + "a.mid";
    ASSERT_TRUE(Io().SaveFile(name, false, true, false));
    EXPECT_EQ(asked, std::vector<std::string>{folder + "a.mid|120"});
    EXPECT_EQ(name, folder + "chosen.mid");
    EXPECT_EQ(ParseSmf(ReadBytes(name)).Format, 0);
    EXPECT_FALSE(fs::exists(folder + "a.mid"));
}

TEST_F(Writer, ReadOnlyOrSaveAsNeedsTheDialogAndCancelWritesNothing) {
    Tracks({0});
    // The two rounds reach the dialog in different ways: a read-only song saved normally, then a
    // writable song with a save-as request. An empty choice means cancel, and the caller's name
    // must stay as it was.
    for (bool readOnly : {true, false}) {
        Io().isReadOnly = readOnly;
        int asked = 0;
        Hooks().Document.SaveMidiDialog = [&](const std::string&, bool, int, bool) {
            ++asked;
            return std::optional<SaveMidiChoice>();
        };
        std::string name = folder + "a.mid";
        EXPECT_FALSE(Io().SaveFile(name, !readOnly, false, false));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(name, folder + "a.mid");
    }
    Options().OldStyleDialogs = true; // the older dialog keeps format 1
    // The answer carries format 0, yet the file must come out as format 1: the format in the
    // choice is ignored with the older dialog.
    Hooks().Document.SaveMidiDialog = [&](const std::string&, bool, int, bool old) {
        EXPECT_TRUE(old);
        return std::optional<SaveMidiChoice>(SaveMidiChoice{folder + "b.mid", 0});
    };
    std::string name;
    ASSERT_TRUE(Io().SaveFile(name, true, false, false));
    EXPECT_EQ(ParseSmf(ReadBytes(folder + "b.mid")).Format, 1);
}

// The save reports the missing folder and does not create it.
TEST_F(Writer, MissingFolderLeavesEverythingAlone) {
    Tracks({0});
    ScriptedUi ui;
    std::string name = folder + "missing/song.mid";
    EXPECT_FALSE(Io().SaveFile(name, false, false, false));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Could not write to folder " + folder + "missing/"});
    EXPECT_FALSE(fs::exists(folder + "missing"));
}

TEST_F(Writer, NoTemporaryFileAnywhere) {
    Tracks({0});
    WriteText(folder + "song.mid", "OLD");
    std::vector<std::string> tried;
    // An empty name stands for a failed attempt. The save tries the target's own folder first and
    // the system's temporary folder second, then gives up before the old file is touched.
    SaveFileOps().MakeTempFile = [&](const std::string& dir, const std::string& prefix) {
        tried.push_back(dir + prefix);
        return std::string();
    };
    ScriptedUi ui;
    std::string name = folder + "song.mid";
    EXPECT_FALSE(Io().SaveFile(name, false, false, false));
    EXPECT_EQ(tried, (std::vector<std::string>{folder + "MID", SystemTempFolder() + "MID"}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Cannot create a temporary file. Cannot save the file. Sorry."});
    EXPECT_EQ(ReadText(folder + "song.mid"), "OLD");
}

TEST_F(Writer, FailingRenameRestoresTheOldFile) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 1)};
    WriteText(folder + "song.mid", "OLD");
    const std::string target = folder + "song.mid";
    // Keeps the default operations, so that the replaced Rename can pass on the calls it does not
    // fail.
    MidiSaveFileOps real = DefaultSaveFileOps();
    SaveFileOps().Rename = [&](const std::string& from, const std::string& to) {
        // Fails just the step that moves the new file into place. The content test matters:
        // putting the old file back also renames a MID file onto the target, but that one holds
        // OLD and must go through, or the restore itself would be blocked.
        if (to == target && from.find("/MID") != std::string::npos && ReadText(from) != "OLD")
            return EACCES;
        return real.Rename(from, to);
    };
    ExpectFailedSave(target, "Could not rename temporary file.");
}

TEST_F(Writer, FailingWriteAndCrossDeviceRename) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 1)};
    WriteText(folder + "song.mid", "OLD");
    const std::string target = folder + "song.mid";
    // The temporary file exists but cannot be filled, so the save must stop before replacing the
    // target and remove that file again.
    SaveFileOps().WriteFile = [](const std::string&, const Bytes&) { return false; };
    ExpectFailedSave(target, "Exception encountered.");
    // the temporary file in the temporary folder, moved by a copy
    SaveFileOps() = DefaultSaveFileOps();
    MidiSaveFileOps real = DefaultSaveFileOps();
    SaveFileOps().MakeTempFile = [&](const std::string& dir, const std::string& prefix) {
        // Refusing the song's folder pushes the save to its second place, the system's temporary
        // folder.
        return dir == folder ? std::string() : real.MakeTempFile(dir, prefix);
    };
    SaveFileOps().Rename = [&](const std::string& from, const std::string& to) {
        // Renames that start in the song's folder work; others report EXDEV, as the system does
        // between two file systems. The save then has to copy the file instead.
        return from.rfind(folder, 0) == 0 ? real.Rename(from, to) : EXDEV;
    };
    std::string name = target;
    ASSERT_TRUE(Io().SaveFile(name, false, false, false));
    EXPECT_EQ(ParseSmf(ReadBytes(target)).Tracks.size(), 1u);
    // After a copy the source still exists, unlike after a rename, so the save must delete it. The
    // rfind at position 0 tests for names starting with MID.
    for (const auto& e : fs::directory_iterator(SystemTempFolder()))
        EXPECT_NE(e.path().filename().string().rfind("MID", 0), 0u) << e.path();
}

TEST_F(Writer, BackupCopyWithTheQuestionAndAFixedClock) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 1)};
    const std::string target = folder + "song.mid";
    WriteText(target, "OLD");
    // A fixed time makes the stamp in the backup's name predictable. tm_mon counts from 0, so 2
    // appears as 03, and tm_year counts from 1900.
    Hooks().Document.LocalNow = [] {
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 2;
        tm.tm_mday = 4;
        tm.tm_hour = 5;
        tm.tm_min = 6;
        tm.tm_sec = 7;
        return tm;
    };
    std::vector<std::string> written, arrangement;
    Hooks().Document.WriteBoolOption = [&](const std::string& s, const std::string& k, bool v) {
        written.push_back(s + "/" + k + "=" + (v ? "true" : "false"));
    };
    Hooks().Document.SaveArrangementBackup = [&](const std::string& dir, const std::string& stamp,
                                                 const std::string& copy) {
        arrangement = {dir, stamp, copy};
    };
    const std::string backupFolder = folder + "Tonvale Midi Backup/";
    const std::string copy = backupFolder + "song {\u00ab2026-03-04 05;06;07\u00bb}.mid";
    {
        ScriptedUi ui;
        // No saves the song without a copy and leaves the option unwritten, so the question comes
        // again in the next scene.
        ui.Answer({mrNo});
        std::string name = target;
        ASSERT_TRUE(Io().SaveFile(name, false, false, true));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(
            ui.shown[0].text,
            "Save a backup copy of MIDI file?\n\nThe file " + target +
                " exists. You can tell Tonvale2 to always save a backup copy by checking the "
                "box \"Save Backup History for midi files\" in Setup|Options. Choose [Yes] to "
                "check this box now.");
        EXPECT_FALSE(fs::exists(backupFolder));
        EXPECT_TRUE(written.empty());
    }
    // The save above replaced the target with MIDI data. Restoring OLD lets the next scene prove
    // that the copy holds the content from before the save.
    WriteText(target, "OLD");
    {
        ScriptedUi ui;
        // Yes sets the option in memory and in the settings, then makes the copy. The arrangement
        // hook gets the same stamp, with its leading space, so both backups can carry matching
        // names.
        ui.Answer({mrYes});
        std::string name = target;
        ASSERT_TRUE(Io().SaveFile(name, false, false, true));
        EXPECT_TRUE(Options().MidiHistory);
        EXPECT_EQ(written, std::vector<std::string>{"Options/Save Midi History=true"});
        EXPECT_EQ(ReadText(copy), "OLD");
        EXPECT_EQ(arrangement, (std::vector<std::string>{
                                   backupFolder, " {\u00ab2026-03-04 05;06;07\u00bb}", copy}));
    }
    {
        ScriptedUi ui; // the option is on: no question, the copy is overwritten
        std::string name = target;
        ASSERT_TRUE(Io().SaveFile(name, false, false, true));
        EXPECT_TRUE(ui.shown.empty());
        // The fixed clock gives the same copy name again. The copy now parses as a song because it
        // was taken from the file the previous scene wrote, no longer from OLD.
        EXPECT_EQ(ParseSmf(ReadBytes(copy)).Tracks.size(), 1u);
    }
    {
        // A failed backup is reported but does not stop the save, so the result is still true.
        SaveFileOps().Copy = [](const std::string&, const std::string&) { return false; };
        ScriptedUi ui;
        std::string name = target;
        EXPECT_TRUE(Io().SaveFile(name, false, false, true)); // the save goes on
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not create backup file in folder " +
                                                       backupFolder});
    }
}

TEST_F(Writer, MidicsvListsTheWrittenNotes) {
    // The check needs an external program as a second, independent reader of the file; without it
    // the test is skipped and not failed.
    if (!fs::exists("/usr/bin/midicsv")) GTEST_SKIP() << "midicsv is not installed";
    Tracks({0, 9});
    Io().TextMessages = {{"Caf\xC3\xA9", nullptr}};
    T(1).TrName = "Piano";
    T(1).Data = {MetaEv(0, 0x03),           TempoEv(0, 400000),
                 MetaEv(0, 0x01, 0),        PcEv(0, 0, 5),
                 NoteEv(0, 0, 60, 100, 96), NoteEv(96, 0, 60, 90, 48),
                 NoteEv(96, 0, 64, 80, 96)};
    T(2).Data = {NoteEv(48, 9, 36, 127, 10), BendEv(50, 9, -8192), CcEv(60, 9, 7, 99)};
    ASSERT_FALSE(Save().empty());
    const std::string csv = folder + "song.csv";
    ASSERT_EQ(std::system(("midicsv '" + folder + "song.mid' '" + csv + "'").c_str()), 0);
    std::vector<std::string> lines;
    std::ifstream in(csv);
    // Keeps the note and track title lines and drops the rest of the listing, such as tempo,
    // program and controller lines.
    for (std::string line; std::getline(in, line);)
        if (line.find("Note_") != std::string::npos || line.find("Title_t") != std::string::npos)
            lines.push_back(line);
    // Note ends are start plus length: 0+96=96, 96+48=144, 96+96=192 and, on the second track,
    // 48+10=58. At tick 96 both new note-ons stand before the first note's end.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "1, 0, Title_t, \"Piano\"",
                         "1, 0, Note_on_c, 0, 60, 100",
                         "1, 96, Note_on_c, 0, 60, 90",
                         "1, 96, Note_on_c, 0, 64, 80",
                         "1, 96, Note_off_c, 0, 60, 0",
                         "1, 144, Note_off_c, 0, 60, 0",
                         "1, 192, Note_off_c, 0, 64, 0",
                         "2, 48, Note_on_c, 9, 36, 127",
                         "2, 58, Note_off_c, 9, 36, 0",
                     }));
}

TEST(Cp1252, EncodesTheCodePageAndKeepsOtherBytes) {
    EXPECT_EQ(ToCp1252("abc"), "abc");
    // Each multi-byte character becomes one byte: 2 bytes to E9, 3 to 80, 2 to 8A and 3 to 94.
    EXPECT_EQ(ToCp1252("\xC3\xA9\xE2\x82\xAC\xC5\xA0\xE2\x80\x9D"), "\xE9\x80\x8A\x94");
    EXPECT_EQ(ToCp1252("\xC2\x81\xC2\x9D"), "\x81\x9D"); // unassigned bytes survive
    EXPECT_EQ(ToCp1252("\xE4\xB8\xAD"), "?");            // no such character
    EXPECT_EQ(ToCp1252("\xFF\xC3"), "\xFF\xC3");         // not UTF-8: bytes kept
}

} // namespace
} // namespace tv::test
