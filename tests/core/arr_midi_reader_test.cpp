// MIDI data read back from an arrangement: round trips of every kind of event, damaged blocks
// and records, and real MIDI files through an arrangement.
#include "core/arr_midi_record.h"
#include "core/bank_select.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tv {
namespace {

using namespace test;

// Adds an in-memory arrangement to the song fixture. Most tests fill track 1, write it to arr,
// wipe the song and read it back, so that whatever they find afterwards came from arr. Others
// damage or write the entries of arr by hand before the read.
class ArrMidiReaderTest : public SongTest {
protected:
    // The markers belong to the song, so they are emptied after the base set-up and, in TearDown,
    // before the base clean-up.
    void SetUp() override {
        SongTest::SetUp();
        EmptyMarkerList();
    }
    void TearDown() override {
        EmptyMarkerList();
        SongTest::TearDown();
    }
    // A fresh song, as the open gives the reader.
    void FreshSong() {
        // Tracks are counted from 1, here and in every loop over them.
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Song().NumMidiTracks = Song().NumTracks = 0;
        // Replacing the whole object drops the texts, chords and SysEx data of the writer.
        // References into the old one end here, so a test has to copy what it wants to compare
        // before a round trip.
        Song().MidiIO = std::make_unique<TMidiIO>();
        EmptyMarkerList();
    }
    // Returns what the read returns, so a test asserts it before looking at the song.
    bool RoundTrip() {
        arr.Clear();
        Io().SaveMidiInArr(arr);
        FreshSong();
        return Io().ReadMidiFromArr(arr);
    }
    MemIniFile arr;
};

TEST_F(ArrMidiReaderTest, NotesRoundTrip) {
    Tracks({0});
    // The last of these, n = 499, starts at 4990 with note 40 + 49 = 89 and length 504.
    for (int n = 0; n < 500; ++n)
        T(1).Data.push_back(NoteEv(n * 10, 0, static_cast<uint8_t>(40 + n % 50), 100, 5 + n));
    // A length of 70000 is more than 16 bits can hold (65535), so it must survive by more than a
    // plain two-byte field.
    T(1).Data.push_back(NoteEv(6000, 0, 60, 90, 70000));
    // The events were pushed directly, so the count is set by hand: 500 from the loop and this
    // long one.
    T(1).NumNotes = 501;
    const TrackEvents before = T(1).Data;
    Io().PPQN = 384;
    ASSERT_TRUE(RoundTrip());
    EXPECT_EQ(T(1).Data, before);
    EXPECT_EQ(T(1).Data.back().NLength, 70000);
    EXPECT_EQ(Io().PPQN, 384);
    EXPECT_EQ(T(1).NumNotes, 501);
    EXPECT_EQ(T(1).MidiChnl, 0);
    EXPECT_EQ(T(1).OrigTrack, 1);
    EXPECT_TRUE(Io().FromArrangement);
    EXPECT_EQ(Song().CurrentTempo, 500000); // none stored
}

TEST_F(ArrMidiReaderTest, TempoTimeAndKeySignatureRoundTrip) {
    Tracks({-1});
    // The top byte 0xFD is -3 as a signed byte, which means three flats, and the 1 in the next
    // byte means minor.
    TrackDataRec key = MetaEv(0, 0x59, (uint32_t{0xFD} << 24) | (1u << 16));
    T(1).Data = {TempoEv(0, 500000), TimeSigEv(0, 3, 2), key, TempoEv(960, 400000)};
    const TrackEvents before = T(1).Data;
    ASSERT_TRUE(RoundTrip());
    EXPECT_EQ(T(1).Data, before);
    EXPECT_EQ(Io().BarSize, 3);
    // The time signature stores the beat as a power of two: 2 gives 4, so this is 3/4.
    EXPECT_EQ(Io().BeatSize, 4);
    EXPECT_EQ(Song().CurrentTempo, 500000);
}

TEST_F(ArrMidiReaderTest, TextsChordsSysExBendsAndMarkers) {
    Tracks({1});
    // An event refers to its text by position in this list, through Pointr.
    Io().TextMessages = {{"Intro", nullptr}, {"la", nullptr}, {"Caf\xC3\xA9", nullptr}};
    TChord chord;
    chord.cr = 0x31, chord.ct = 0x00, chord.bn = 0x7F, chord.bt = 0x00;
    Io().Chords = {chord};
    Io().SysExData = {{0xF0, 0x41, 0x10, 0xF7}};
    TrackDataRec sysex = Ev(10, kSysEx, -1, 0xF0, 0);
    // The length of a SysEx event is the size of its data, the four bytes F0 41 10 F7.
    sysex.NLength = 4;
    // Meta type 0x7F has two uses, told apart by Vel: the 1 here makes Pointr an index into
    // Chords, while 0 would make it a text.
    T(1).Data = {
        MetaEv(0, 0x06, 0),   MetaEv(5, 0x05, 1),  MetaEv(6, 0x01, 2), MetaEv(7, 0x7F, 0, 1), sysex,
        BendEv(20, 1, -8192), BendEv(21, 1, 8191), PcEv(30, 1, 5),     CcEv(31, 1, 10, 64)};
    ASSERT_TRUE(RoundTrip());
    const TrackEvents& d = T(1).Data;
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(Io().GetMessage(d[0].Pointr), "Intro");
    EXPECT_EQ(Io().GetMessage(d[1].Pointr), "la");
    EXPECT_EQ(Io().GetMessage(d[2].Pointr), "Caf\xC3\xA9");
    // The text points back at its event inside Data, so the address must be that of the final
    // vector; growing Data after the link is set would break it.
    EXPECT_EQ(Io().TextMessages[d[1].Pointr].Object, &d[1]);
    // Of the three texts only type 0x06 makes a marker; the lyric (0x05) and the plain text (0x01)
    // do not.
    ASSERT_EQ(Song().Markers.size(), 1u);
    EXPECT_EQ(Song().Markers[0]->Txt, "Intro");
    EXPECT_EQ(Song().Markers[0]->TypeOf, mrtMetaEvent);
    EXPECT_EQ(Song().Markers[0]->Track, 1);
    ASSERT_EQ(Io().Chords.size(), 1u);
    EXPECT_EQ(d[3].Vel, 1);
    EXPECT_EQ(Io().Chords[0].cr, 0x31);
    EXPECT_EQ(Io().Chords[0].bn, 0x7F);
    // The test filled in only the four chord bytes. The time comes from the event at tick 7, and
    // the name is made on the way back.
    EXPECT_EQ(Io().Chords[0].when, 7);
    EXPECT_FALSE(Io().Chords[0].name.empty());
    ASSERT_EQ(Io().SysExData.size(), 1u);
    EXPECT_EQ(Io().SysExData[d[4].Pointr], (std::vector<uint8_t>{0xF0, 0x41, 0x10, 0xF7}));
    EXPECT_EQ(d[4].NLength, 4);
    EXPECT_EQ(d[4].Chnl, -1);
    // Pointr is unsigned but holds a signed bend. -8192 and 8191 are the two ends of the 14-bit
    // range.
    EXPECT_EQ(static_cast<int32_t>(d[5].Pointr), -8192);
    EXPECT_EQ(static_cast<int32_t>(d[6].Pointr), 8191);
    EXPECT_EQ(d[7].Note, 5);
    EXPECT_EQ(d[8].Vel, 64);
}

TEST_F(ArrMidiReaderTest, LongTextsAreReadWhole) {
    Tracks({-1});
    Io().TextMessages = {{std::string(12000, 'a'), nullptr}, {"next", nullptr}};
    T(1).Data = {MetaEv(0, 0x01, 0), MetaEv(1, 0x01, 1)};
    ASSERT_TRUE(RoundTrip());
    ASSERT_EQ(T(1).Data.size(), 2u);
    // Of 12000 characters 10001 come back. The text after it must still be intact, so the cut may
    // not disturb what follows.
    EXPECT_EQ(Io().GetMessage(T(1).Data[0].Pointr).size(), 10001u);
    EXPECT_EQ(Io().GetMessage(T(1).Data[1].Pointr), "next");
}

TEST_F(ArrMidiReaderTest, ShortenedBlockIsSkipped) {
    Tracks({0});
    for (int n = 0; n < 700; ++n)
        T(1).Data.push_back(NoteEv(n, 0, 60, 100, 1));
    Io().SaveMidiInArr(arr);
    // 700 notes of 12 bytes are 8400 bytes: two blocks of 4104 (342 notes each) and one of 192 (16
    // notes). The leading 3 is the number of blocks.
    ASSERT_EQ(arr.ReadString("Midi track 1", "Blocks"), "3,4104,4104,192");
    std::string hex = arr.ReadString("Midi track 1", "Block001");
    // 24 hex digits are 12 bytes, exactly one record. The rest is still whole records, but the
    // size no longer matches the 4104 listed, so the block is dropped entirely.
    arr.WriteString("Midi track 1", "Block001", hex.substr(0, hex.size() - 24));
    FreshSong();
    ASSERT_TRUE(Io().ReadMidiFromArr(arr));
    ASSERT_EQ(T(1).Data.size(), 342u + 16u);
    EXPECT_EQ(T(1).Data[341].When, 341);
    // Each note starts at its own number, so the first one after the gap is 342 + 342 = 684.
    EXPECT_EQ(T(1).Data[342].When, 684);
}

TEST_F(ArrMidiReaderTest, BadRecordsAreCountedAndDropped) {
    uint8_t recs[4][arrmidi::kRecordSize] = {};
    // Every record starts as a valid note: status at byte 4, length at 8, velocity at 10, note at
    // 11. Record 2 is left as it is and is the only one to survive.
    for (auto& r : recs) {
        r[4] = 0x90;
        r[8] = 10;
        r[10] = 100;
        r[11] = 60;
    }
    recs[0][4] = 0x80; // no note-offs in a track
    recs[1][8] = 0;    // a note without length
    recs[3][10] = 0;   // a note-off
    arr.WriteInteger("Midi data", "Num tracks", 1);
    arr.WriteInteger("Midi data", "PPQN", 96);
    arr.WriteBytes("Midi track 1", "Block000", recs, sizeof recs);
    // One block of 48 bytes, which is four records of 12.
    arr.WriteString("Midi track 1", "Blocks", "1,48");
    arr.WriteInteger("Midi track 1", "Data size", 1000000000);
    std::vector<std::string> log;
    SetLogCapture([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(Io().ReadMidiFromArr(arr));
    // The capture writes to the local log by reference, so it is taken off once the read is done.
    SetLogCapture(nullptr);
    ASSERT_EQ(T(1).Data.size(), 1u);
    EXPECT_EQ(T(1).Data[0].NLength, 10);
    EXPECT_NE(std::find(log.begin(), log.end(), "ReadMidiFromArr: Skipped 3 bad events in track 1"),
              log.end());
    EXPECT_EQ(T(1).Data.capacity(), 1u); // "Data size" was capped by the bytes present
}

TEST_F(ArrMidiReaderTest, MissingCountsFail) {
    EXPECT_FALSE(Io().ReadMidiFromArr(arr));
    // The track count alone is not enough; the read succeeds only once PPQN is there too.
    arr.WriteInteger("Midi data", "Num tracks", 2);
    EXPECT_FALSE(Io().ReadMidiFromArr(arr));
    arr.WriteInteger("Midi data", "PPQN", 120);
    ASSERT_TRUE(Io().ReadMidiFromArr(arr)); // tracks without blocks stay empty
    EXPECT_EQ(Song().NumMidiTracks, 2);
    EXPECT_TRUE(T(1).Data.empty());
}

// The events a MIDI read keeps that an arrangement stores, in a comparable form.
std::vector<std::string> Comparable(const TMidiIO& io, const TrackEvents& data) {
    std::vector<std::string> out;
    for (const TrackDataRec& e : data) {
        // In the MIDI standard these are sequence number, track name, channel prefix and end of
        // track.
        if (e.Ctrl == kMeta && (e.Note == 0 || e.Note == 3 || e.Note == 0x20 || e.Note == 0x2F))
            continue;
        // Texts and sequencer data without content are not stored.
        const bool text = e.Note <= 9 || (e.Note == 0x7F && e.Vel == 0);
        if (e.Ctrl == kMeta && text && io.GetMessage(e.Pointr).empty()) continue;
        std::string s = std::to_string(e.When) + " " + std::to_string(e.Ctrl) + " " +
                        std::to_string(e.Chnl) + " " + std::to_string(e.Note) + " ";
        // Controllers are compared by their value as written to a file, not by the raw Vel.
        if (e.Ctrl == kController)
            s += std::to_string(ControllerFileValue(e));
        else
            s += std::to_string(e.Vel);
        s += " " + std::to_string(e.NLength) + " ";
        // Compares what an index leads to, not the index, because positions shift when empty texts
        // are left out. Tempo and signatures hold their value in Pointr itself and are compared as
        // numbers; SysEx data is compared by size only.
        if (e.Ctrl == kMeta && ((e.Note >= 1 && e.Note <= 9) || (e.Note == 0x7F && e.Vel == 0)))
            s += io.GetMessage(e.Pointr);
        else if (e.Ctrl == kMeta && e.Note == 0x7F)
            s += io.Chords[e.Pointr].name;
        else if (e.Ctrl == kSysEx)
            s += std::to_string(io.SysExData[e.Pointr].size());
        else if (e.Ctrl == kPitchBend || (e.Ctrl == kMeta && e.Note >= 0x51))
            s += std::to_string(e.Pointr);
        out.push_back(s);
    }
    return out;
}

TEST_F(ArrMidiReaderTest, RealMidiFilesThroughAnArrangement) {
    std::vector<std::filesystem::path> files;
    for (const char* folder :
         {"/usr/share/planetblupi/music", "/usr/share/games/openttd/baseset/openmsx"}) {
        std::error_code ec;
        // With an error code a missing folder gives an empty loop instead of an exception, so
        // either package may be absent.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".mid") files.push_back(entry.path());
    }
    if (files.empty()) GTEST_SKIP() << "packages openttd-openmsx and planetblupi-music-midi";
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        FreshSong();
        // Has to follow FreshSong, which has just replaced the object that holds this setting.
        Io().DoSplitTracks = 7;
        ASSERT_TRUE(Io().ReadFile(file.string(), true)) << file;
        const int tracks = Song().NumMidiTracks;
        const int32_t tempo = Song().CurrentTempo;
        const uint16_t barSize = Io().BarSize, beatSize = Io().BeatSize;
        // Taken as strings before the round trip, which clears the tracks and the lists their
        // events point into.
        std::vector<std::vector<std::string>> before;
        for (int t = 1; t <= tracks; ++t)
            before.push_back(Comparable(Io(), T(t).Data));
        ASSERT_TRUE(RoundTrip()) << file;
        ASSERT_EQ(Song().NumMidiTracks, tracks) << file;
        for (int t = 1; t <= tracks; ++t)
            EXPECT_EQ(Comparable(Io(), T(t).Data), before[static_cast<size_t>(t - 1)])
                << file << " track " << t;
        EXPECT_EQ(Song().CurrentTempo, tempo) << file;
        EXPECT_EQ(Io().BarSize, barSize) << file;
        EXPECT_EQ(Io().BeatSize, beatSize) << file;
    }
}

} // namespace
} // namespace tv
