// Reader: file structure (header, wrappers, chunks), rejected and damaged files.
#include "midi_read_fixture.h"

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace tv::test {
namespace {

// The smallest useful track: one closed note of 96 ticks, a quarter note at the division of 96
// used in most tests here. The channel counts from 0.
SmfTrack OneNote(int chnl = 0) {
    SmfTrack t;
    t.NoteOn(0, chnl, 60, 100).NoteOff(96, chnl, 60).EndOfTrack();
    return t;
}

struct Rejection {
    const char* name;
    Bytes bytes;
    const char* box; // nullptr: rejected without a message
};

// Each case must fail before any track is read, with one warning box at most.
TEST_F(MidiReadTest, RejectedFilesShowTheirWarningAndReturnFalse) {
    Bytes badRiff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    Bytes noData = RmidFile(SmfFile(1, 96, {OneNote()}));
    // Offset 12 lies behind "RIFF", the size and the form type, four bytes each.
    noData[12] = 'x'; // "data" becomes "xata"
    // The last argument is the length written into the header, normally 6. A valid track follows,
    // so that the length is the only reason for the rejection.
    Bytes longHeader = HeaderChunk(1, 1, 96, 7);
    Append(longHeader, TrackChunk(OneNote()));
    const Rejection cases[] = {
        {"not midi", {'J', 'U', 'N', 'K', 0, 0, 0, 6}, "Not a valid MIDI file"},
        {"empty", {}, "Not a valid MIDI file"},
        {"riff wave", badRiff, "Tonvale cannot currently read this file structure."},
        {"riff without data", noData, "Tonvale cannot currently read this file structure."},
        {"header length 7", longHeader, nullptr},
        {"256 tracks", HeaderChunk(1, 256, 96), "Too many tracks (>255)!"},
        {"format 3", HeaderChunk(3, 1, 96), "Cannot read this kind of file!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scripted UI, so a box from the case before would otherwise be
        // counted again.
        ui.shown.clear();
        EXPECT_FALSE(Read(c.bytes, false));
        if (c.box) {
            ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.box});
            EXPECT_EQ(ui.shown[0].type, DlgType::Warning);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
}

// The result is the same false as with warnings on; only the place of the message changes. The
// status line is still shown.
TEST_F(MidiReadTest, SkipWarningsTurnsWarningsIntoLogLines) {
    EXPECT_FALSE(Read({'J', 'U', 'N', 'K'}, true));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(Logged("Not a valid MIDI file"));
    EXPECT_EQ(ui.status, std::vector<std::string>{"Reading Midi file ..."});
}

TEST_F(MidiReadTest, MissingFileIsFalseWithoutMessage) {
    // Warnings are on here, so the absence of a box comes from the missing file itself and not
    // from the flag.
    EXPECT_FALSE(io().ReadFile("/nonexistent/song.mid", false));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MidiReadTest, ReadFileSetsFileFacts) {
    std::string path = (std::filesystem::temp_directory_path() / "song.mid").string();
    WriteFile(path, SmfFile(1, 96, {OneNote()}));
    chmod(path.c_str(), 0444);
    // ReadFile does not pass through the fixture's Read, so this file is not recorded for the
    // round trip at the end of the test.
    ASSERT_TRUE(io().ReadFile(path, true));
    EXPECT_EQ(io().Filename, path);
    EXPECT_TRUE(io().isReadOnly);
    EXPECT_GT(io().File_Age, 40000.0); // days since 1899-12-30: after 2009
    EXPECT_EQ(Notes(1).size(), 1u);
}

TEST_F(MidiReadTest, ReadsAcrossTheFileBuffer) {
    // Enough events that the track crosses several 32 KB buffer refills.
    SmfTrack t;
    // Even in its shortest form an event takes three bytes, so 40000 of them fill at least 120000
    // bytes, more than three buffers. An event split across a refill would show up as a wrong
    // count or a wrong last tick. Each pair advances one tick, so the last note starts at 19999.
    for (int i = 0; i < 20000; ++i)
        t.NoteOn(0, 0, 60, 100).NoteOff(1, 0, 60);
    t.EndOfTrack();
    std::string path = (std::filesystem::temp_directory_path() / "long.mid").string();
    WriteFile(path, SmfFile(1, 96, {t}));
    ASSERT_TRUE(io().ReadFile(path, true));
    ASSERT_EQ(Notes(1).size(), 20000u);
    EXPECT_EQ(Notes(1).back().When, 19999);
}

// Unknown chunks are passed over by their length and use up no track number: the second real track
// must become track 2.
TEST_F(MidiReadTest, RmidWrapperSem1AndUnknownChunksAreSkipped) {
    Bytes file = HeaderChunk(1, 2, 96);
    Append(file, SmfChunk("SEM1", {1, 2, 3, 4, 5}));
    Append(file, TrackChunk(OneNote(0)));
    // The data starts like the name of a track chunk and then breaks off, so a partial match must
    // not be taken for a track.
    Append(file, SmfChunk("JUNK", {'M', 'T', 'r', 0, 9, 9}));
    Append(file, TrackChunk(OneNote(1)));
    ASSERT_TRUE(Read(RmidFile(file)));
    EXPECT_EQ(Song().NumMidiTracks, 2);
    EXPECT_EQ(Notes(1).size(), 1u);
    ASSERT_EQ(Notes(2).size(), 1u);
    EXPECT_EQ(Notes(2)[0].Chnl, 1);
}

// Events without a channel go to track 1 with channel -1. The channels follow in ascending order,
// not in order of appearance: channel 9 plays first here, yet it lands behind channel 0.
TEST_F(MidiReadTest, FormatZeroBecomesMetaTrackThenOneTrackPerChannel) {
    SmfTrack t;
    t.Tempo(0, 600000).NoteOn(0, 9, 36, 90).NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    t.NoteOff(0, 9, 36).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(0, 96, {t})));
    ASSERT_EQ(Song().NumMidiTracks, 3);
    EXPECT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(io().origMidiType, 0);
    EXPECT_EQ(io().midiType, 1);
    const int8_t channels[] = {-1, 0, 9};
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(Track(t).MidiChnl, channels[t - 1]);
        EXPECT_EQ(Track(t).DefMidiChnl, channels[t - 1]);
        EXPECT_EQ(Track(t).TrName, "Track " + std::to_string(t));
        EXPECT_EQ(Track(t).TrName0, Track(t).TrName);
        EXPECT_TRUE(Track(t).Play);
    }
    EXPECT_EQ(Data(1).size(), 1u);
    EXPECT_EQ(Song().CurrentTempo, 600000);
    // No fourth track may keep events left over from the split.
    EXPECT_TRUE(Data(4).empty());
}

// With more than one track there is nothing to split: the tracks stay as they are, no meta track
// is put in front, and the warning comes once for the file, not per track.
TEST_F(MidiReadTest, FormatZeroWithThreeTracksWarnsOnceAndReadsAsFormatOne) {
    ASSERT_TRUE(Read(SmfFile(0, 96, {OneNote(0), OneNote(1), OneNote(2)}), false));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "This file is wrongly encoded as MIDI Type 0 (=one single track)\r\n"
                              "although it contains 3 tracks! It will be read as a MIDI Type 1 "
                              "file."});
    EXPECT_EQ(io().origMidiType, 0);
    EXPECT_EQ(io().midiType, 1);
    EXPECT_EQ(Song().NumMidiTracks, 3);
    EXPECT_EQ(Track(3).MidiChnl, 2);
}

TEST_F(MidiReadTest, DivisionAbove1024IsScaledPerDelta) {
    SmfTrack t;
    t.NoteOn(960, 0, 60, 100).NoteOff(15, 0, 60).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 1920, {t})));
    EXPECT_EQ(io().PPQN, 1024);
    ASSERT_EQ(Notes(1).size(), 1u);
    // The scale is 1024 / 1920, so the delta of 960 becomes 512 and the 15 ticks up to the note
    // off become 8.
    EXPECT_EQ(Notes(1)[0].When, 512);
    EXPECT_EQ(Notes(1)[0].NLength, 8);

    // Scale 0.5: each delta rounds half to even on its own (1 -> 0, 3 -> 2, 5 -> 2).
    SmfTrack u;
    // The scaled deltas 0, 0, 2 and 2 end at tick 4. Scaling absolute ticks instead would put the
    // last note off at 10 / 2 = 5, so the two methods can be told apart.
    u.NoteOn(1, 0, 60, 100).NoteOff(1, 0, 60).NoteOn(3, 0, 61, 100).NoteOff(5, 0, 61).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 2048, {u})));
    auto notes = Notes(1);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].When, 0);
    EXPECT_EQ(notes[0].NLength, 1); // on and off on the same tick
    EXPECT_EQ(notes[1].When, 2);
    EXPECT_EQ(notes[1].NLength, 2);
}

// A file that ends early is no failure: the read returns true, and the track count stays at the 2
// given in the header even when no track data is left.
TEST_F(MidiReadTest, TruncatedFileKeepsWhatWasRead) {
    SmfTrack t;
    t.NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).NoteOn(0, 0, 62, 100).NoteOff(10, 0, 62);
    t.NoteOn(0, 0, 64, 100).NoteOff(10, 0, 64).EndOfTrack();
    Bytes file = SmfFile(1, 96, {OneNote(), t});
    // The last two cuts fall on boundaries: 14 bytes are the header chunk alone, and 22 add the
    // eight bytes that introduce the first track.
    for (size_t cut : {file.size() - 6, file.size() - 12, size_t{22}, size_t{14}}) {
        SCOPED_TRACE(cut);
        Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(Read(part));
        EXPECT_EQ(Song().NumMidiTracks, 2);
    }
    // The end event takes the last four bytes, so a cut of six also damages the note off of key
    // 64. That note never closes and is left out, while 60 and 62 remain.
    Bytes part(file.begin(), file.end() - 6);
    ASSERT_TRUE(Read(part));
    EXPECT_EQ(Notes(2).size(), 2u);
}

// Throws once a number of bytes was read: a failure in the middle of the data.
class ThrowingSource : public ByteSource {
public:
    // The source holds its own copy of the bytes, because the window handed to the reader points
    // into it.
    ThrowingSource(Bytes bytes, size_t failAt) : bytes_(std::move(bytes)), failAt_(failAt) {}

protected:
    // The window ends at failAt_, so the bytes before it are served normally and the next request
    // throws. The throw is tested before the end of data: with failAt_ equal to the size, the
    // source fails instead of reporting its end.
    bool Fill(uint64_t pos) override {
        if (pos >= failAt_) throw std::runtime_error("disk gone");
        size_t end = std::min(failAt_, bytes_.size());
        if (pos >= end) return false;
        SetWindow(bytes_.data(), end, 0, pos);
        return true;
    }

private:
    Bytes bytes_;
    size_t failAt_;
};

TEST_F(MidiReadTest, ExceptionWhileReadingTracksIsReportedAndTheReadFinishes) {
    Bytes file = SmfFile(1, 96, {OneNote(0), OneNote(1)});
    // The failure comes at the end event of the second track, after the first track is complete.
    ThrowingSource source(file, file.size() - 4);
    EXPECT_TRUE(io().ReadFrom(source, "song.mid", false));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "An exception occured - the file was not correctly read");
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    EXPECT_EQ(Notes(1).size(), 1u);
    // The default name and the default tempo show that the closing steps of the read still run
    // after the exception.
    EXPECT_EQ(Track(2).TrName, "Track 2");
    EXPECT_EQ(Song().CurrentTempo, 500000);
}

// In a format 0 file the split by channel has to happen even if reading broke off; otherwise the
// events read so far would not reach their tracks.
TEST_F(MidiReadTest, FormatZeroKeepsItsChannelsAfterAnException) {
    SmfTrack t;
    t.Text(0, 3, "Zero").NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).NoteOn(0, 1, 62, 100);
    t.NoteOff(10, 1, 62).EndOfTrack();
    Bytes file = SmfFile(0, 96, {t});
    ThrowingSource source(file, file.size() - 3);
    EXPECT_TRUE(io().ReadFrom(source, "song.mid", true));
    // With warnings skipped, the error also goes to the log instead of a box.
    EXPECT_TRUE(Logged("An exception occured - the file was not correctly read"));
    ASSERT_EQ(Song().NumMidiTracks, 3);
    EXPECT_EQ(Track(1).TrName, "Zero");
    EXPECT_EQ(Notes(2).size(), 1u);
    EXPECT_EQ(Notes(3).size(), 1u);
}

// The description needs no track data: a bare header chunk is enough for the format 4 case. A
// header of the wrong length gives an empty text, just like a file that cannot be opened.
TEST_F(MidiReadTest, GetFileInfoDescribesTheHeader) {
    struct Case {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {SmfFile(1, 96, {OneNote(), OneNote()}), "Midi type 1, num tracks=2. "},
        {SmfFile(0, 96, {OneNote()}),
         "Midi type 0, num tracks=1. File has one single track which will be split into several "
         "tracks"},
        {SmfFile(0, 96, {OneNote(), OneNote()}),
         "Midi type 0, num tracks=2. This file is marked as MIDI Type 0 (=one single "
         "track)although it contains more than 1 track! It will be read as a MIDI Type 1 file."},
        {RmidFile(SmfFile(2, 96, {OneNote()})),
         "Midi type 2, num tracks=1.  File is RIFF type (RMID)."},
        {HeaderChunk(4, 1, 96), "Midi type 4, num tracks=1. Cannot read this kind of file!"},
        {{'J', 'U', 'N', 'K'}, "Not a valid MIDI file"},
        {{'R', 'I', 'F', 'F', 1, 2, 3, 4, 'A', 'V', 'I', ' '},
         "Tonvale cannot currently read this file structure."},
        {HeaderChunk(1, 1, 96, 8), ""},
    };
    for (const auto& c : cases) {
        MemoryByteSource source(c.bytes);
        EXPECT_EQ(GetFileInfo(source), c.text);
    }
    EXPECT_EQ(GetFileInfo("/nonexistent/x.mid"), "");
    std::string path = (std::filesystem::temp_directory_path() / "info.mid").string();
    WriteFile(path, cases[0].bytes);
    // The path overload must give the same text as the one reading from memory.
    EXPECT_EQ(GetFileInfo(path), cases[0].text);
}

} // namespace
} // namespace tv::test
