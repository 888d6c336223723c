/*
 * Feeds random and partly invalid track tables to the encoder and reads the result back with the
 * strict parser. Each round resets the song, fills the tracks and the text and SysEx pools,
 * encodes them and counts the note events found. A parser exception means that the file is
 * malformed, and the counts show whether notes were lost.
 */
#include "tests/core/smf_parse.h"
#include "tests/core/song_fixture.h"

#include "core/smf_encoder.h"

#include <random>

namespace tv::test {
namespace {

class EncoderProperty : public SongTest {};

// Whatever the track table holds (bad pool indexes, unknown status values, values above 127,
// unsorted ticks), the writer produces a well-formed file with one note-off per note.
TEST_F(EncoderProperty, AnyTrackTableGivesAWellFormedFile) {
    // The fixed seed gives the same tables on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const uint8_t ctrls[] = {
        kNoteOn,    0x80,   kKeyPressure, kController, kProgramChange, kChannelPressure,
        kPitchBend, kSysEx, kMeta,        0xF4,        0x00,           0x35};
    for (int round = 0; round < 200; ++round) {
        // The rounds share one test, so the reset between them has to be called by hand; otherwise
        // events would pile up in the tracks.
        SetUp();
        const int tracks = 1 + static_cast<int>(pick(4));
        Song().NumMidiTracks = Song().NumTracks = tracks;
        Io().PPQN = 1 + static_cast<int32_t>(pick(1024));
        Io().initialSilence = static_cast<int32_t>(pick(3)) * 96;
        Io().TextMessages = {{"x", nullptr}, {std::string(300, 'y'), nullptr}};
        Io().SysExData = {{0xF0, 0x01, 0xF7}, {}};
        Io().midiType = static_cast<uint8_t>(pick(2));
        int notes = 0;
        for (int t = 1; t <= tracks; ++t) {
            int32_t when = 0;
            for (uint32_t i = pick(60); i > 0; --i) {
                TrackDataRec e;
                when += static_cast<int32_t>(pick(200)) - 20; // sometimes backwards
                e.When = when;
                e.Ctrl = ctrls[pick(sizeof ctrls)];
                // Gives -2 to 17, so values on both sides of the valid channels 0 to 15 occur.
                e.Chnl = static_cast<int8_t>(static_cast<int>(pick(20)) - 2);
                e.Note = static_cast<uint8_t>(pick(256));
                e.Vel = static_cast<uint8_t>(pick(256));
                e.NLength = static_cast<int32_t>(pick(500)) - 5;
                // The pools have two entries each. Small values from 0 to 3 hit or just miss them,
                // and one in four is a random 32-bit number.
                e.Pointr = pick(4) == 0 ? rng() : pick(4);
                if (e.Ctrl == kNoteOn) ++notes;
                T(t).Data.push_back(e);
            }
            T(t).OrigTrack = static_cast<uint16_t>(1 + pick(static_cast<uint32_t>(tracks)));
        }
        // Tracks count from 1, so entry 0 is unused and each track keeps its place.
        std::vector<int> order(static_cast<size_t>(tracks) + 1);
        for (int l = 1; l <= tracks; ++l)
            order[static_cast<size_t>(l)] = l;
        const SmfEncoding enc = EncodeSmf(Io(), Io().midiType, order);
        SmfFile f;
        ASSERT_NO_THROW(f = ParseSmf(enc.Bytes)) << "round " << round;
        int ons = 0, offs = 0;
        for (const auto& track : f.Tracks) {
            ASSERT_FALSE(track.empty());
            // The parser drops the length byte, so an end of track is just these two bytes.
            EXPECT_EQ(track.back().Bytes, (std::vector<uint8_t>{0xFF, 0x2F}));
            for (const SmfEvent& e : track) {
                if (e.Bytes[0] >> 4 == 0x9) ++ons;
                if (e.Bytes[0] >> 4 == 0x8 && e.Bytes[2] == 0) ++offs;
            }
        }
        EXPECT_EQ(ons, notes);
        // Not an exact match, because the table can also hold 0x80 events of its own.
        EXPECT_GE(offs, notes);
    }
}

} // namespace
} // namespace tv::test
