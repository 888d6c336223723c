// Files that once changed on their way through the writer and back: each is read, checked,
// and (through the fixture) written and read back to the same song.
#include "core/smf_encoder.h"
#include "midi_read_fixture.h"
#include "song_fixture.h"

#include <algorithm>

namespace tv::test {
namespace {

bool Contains(const Bytes& file, const Bytes& part) {
    return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
}

std::vector<int> TableOrder() {
    std::vector<int> order(static_cast<size_t>(Song().NumMidiTracks) + 1);
    for (size_t l = 0; l < order.size(); ++l)
        order[l] = static_cast<int>(l);
    return order;
}

// After a SysEx that ends where its length says, the next delta time may start with a byte of
// 0xF7 or more (15232..16383 ticks: F7 00 .. FF 7F); it is a delta, not a stray byte.
TEST_F(MidiReadTest, DeltaStartingWithF7OrMoreAfterASysEx) {
    for (uint32_t delta : {15232u, 16383u, 1949696u, 0x0FFFFFFFu}) {
        SCOPED_TRACE(delta);
        SmfTrack t;
        t.SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7}).NoteOn(delta, 0, 60, 100).NoteOff(10, 0, 60);
        ASSERT_TRUE(Read(SmfFile(1, 96, {t.EndOfTrack()})));
        ASSERT_EQ(Notes(1).size(), 1u);
        EXPECT_EQ(Notes(1)[0].When, static_cast<int32_t>(delta));
        EXPECT_EQ(Notes(1)[0].NLength, 10);
    }
    // A message whose length does not match keeps dropping the stray bytes after its F7.
    SmfTrack t;
    t.Raw({0x00, 0xF0, 0x01, 0x41, 0xF7, 0xF7, 0xF8}).NoteOn(5, 0, 60, 100).NoteOff(10, 0, 60);
    ASSERT_TRUE(Read(SmfFile(1, 96, {t.EndOfTrack()})));
    ASSERT_EQ(Notes(1).size(), 1u);
    EXPECT_EQ(Notes(1)[0].When, 5);
    EXPECT_EQ(io().SysExData.at(0), (Bytes{0xF0, 0x41, 0xF7}));
}

// Texts are cut at a zero byte when read. A sequence number given as text that is now shorter
// than 3 bytes, and sequencer data that now has the 7 bytes of a chord, are written with zero
// bytes after them so that they read back as what they are.
TEST_F(MidiReadTest, TextsThatWouldReadBackAsSomethingElse) {
    SmfTrack t;
    t.Meta(0, 0x00, {'d', 0, 0});
    t.Meta(0, 0x7F, {0x43, 0x7B, 0x01, 'a', 'b', 'c', 'd', 0, 'x'});
    ASSERT_TRUE(Read(SmfFile(1, 96, {t.EndOfTrack()})));
    ASSERT_EQ(Data(1).size(), 2u);
    EXPECT_EQ(Data(1)[0].Vel, 1);
    EXPECT_EQ(io().GetMessage(Data(1)[0].Pointr), "d");
    EXPECT_EQ(Data(1)[1].Vel, 0);
    EXPECT_EQ(io().GetMessage(Data(1)[1].Pointr), "C{\x01"
                                                  "abcd");
    const Bytes file = EncodeSmf(io(), 1, TableOrder()).Bytes;
    EXPECT_TRUE(Contains(file, {0x00, 0xFF, 0x00, 3, 'd', 0, 0}));
    EXPECT_TRUE(Contains(file, {0x00, 0xFF, 0x7F, 8, 0x43, 0x7B, 0x01, 'a', 'b', 'c', 'd', 0}));
}

// A track's channel comes from the events it keeps: a note that never ends (dropped) or a
// note-on of velocity 0 on another channel does not decide it.
TEST_F(MidiReadTest, TrackChannelFromTheEventsItKeeps) {
    SmfTrack open, offFirst, programs, dropped;
    open.NoteOn(0, 9, 36, 90).NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
    offFirst.NoteOn(0, 5, 40, 0).NoteOn(0, 2, 60, 100).NoteOff(96, 2, 60).EndOfTrack();
    programs.NoteOn(0, 1, 60, 100).NoteOff(96, 1, 60).Program(0, 3, 1).Program(0, 4, 2);
    dropped.Text(0, 1, "only an open note").NoteOn(0, 7, 60, 100).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {open, offFirst, programs.EndOfTrack(), dropped})));
    const int8_t channels[] = {0, 2, 4, -1};
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(Track(t).MidiChnl, channels[t - 1]) << "track " << t;
        EXPECT_EQ(Track(t).DefMidiChnl, channels[t - 1]) << "track " << t;
    }
}

// Overlapping notes of one key whose ends come in the other order: a reader gives the first
// note-off to the first note. The writer gives the ends in that order, so the note-offs of
// other keys at the same tick keep their place when the file is read and written again.
TEST_F(SongTest, OverlappingNotesOfOneKeyEndFirstInFirstOut) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 50), NoteEv(5, 0, 62, 100, 15), NoteEv(10, 0, 60, 100, 10)};
    const Bytes first = EncodeSmf(Io(), 1, TableOrder()).Bytes;
    const Bytes chunk(first.begin() + 22, first.end());
    EXPECT_EQ(chunk, (Bytes{0x00, 0x90, 60,   100,  0x05, 0x90, 62,   100,  0x05, 0x90,
                            60,   100,  0x0A, 0x80, 60,   0,    0x00, 0x80, 62,   0,
                            0x1E, 0x80, 60,   0,    0x00, 0xFF, 0x2F, 0x00}));
    MemoryByteSource source(first);
    ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
    Io().AnalyzeTracks(0, false);
    EXPECT_EQ(EncodeSmf(Io(), 1, TableOrder()).Bytes, first);
}

} // namespace
} // namespace tv::test
