// Reader: channel events, note pairing, SysEx and meta events of a track.
#include "core/markers.h"
#include "midi_read_fixture.h"

namespace tv::test {
namespace {

// One single-track file and the notes expected from it. When is the absolute tick at which a note
// starts and NLength its duration in ticks, so a pair differs from the deltas given to the
// builder.
struct NoteCase {
    const char* name;
    SmfTrack track;
    std::vector<std::pair<int32_t, int32_t>> notes; // (When, NLength) in order
};

// Checks how note ons are matched with note offs of the same channel and key, and what becomes of
// notes that are still open when the track ends.
TEST_F(MidiReadTest, NotesPairFirstInFirstOutAndOpenNotesSettle) {
    // In "fifo" the ons are at 0 and 10 and the offs at 20 and 50. The first off closes the oldest
    // note, giving lengths 20 and 40; closing the newest first would give 50 and 10. In "never
    // closed" the first note ends where the next one on its key starts, at 30, and that last note,
    // with nothing after it on the key, is left out. A note of zero ticks gets length 1.
    NoteCase cases[] = {
        {"fifo",
         SmfTrack()
             .NoteOn(0, 0, 60, 90)
             .NoteOn(10, 0, 60, 90)
             .NoteOff(10, 0, 60)
             .NoteOff(30, 0, 60),
         {{0, 20}, {10, 40}}},
        {"same tick", SmfTrack().NoteOn(5, 0, 60, 90).NoteOff(0, 0, 60), {{5, 1}}},
        {"velocity 0 closes", SmfTrack().NoteOn(0, 3, 60, 90).NoteOn(7, 3, 60, 0), {{0, 7}}},
        {"never closed",
         SmfTrack().NoteOn(0, 0, 60, 90).NoteOn(30, 0, 60, 90).Delta(10).Raw({0xFF, 0x01, 0x00}),
         {{0, 30}}},
        {"key 0 left open is dropped", SmfTrack().NoteOn(0, 0, 0, 90).NoteOn(30, 0, 0, 90), {}},
        {"off without on",
         SmfTrack().NoteOff(0, 0, 60).NoteOn(4, 0, 61, 1).NoteOff(4, 0, 61),
         {{4, 4}}},
        {"other channel does not close",
         SmfTrack().NoteOn(0, 0, 60, 90).NoteOff(10, 1, 60).NoteOff(10, 0, 60),
         {{0, 20}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The end event is added here, not in the table, which is why the cases are not const and
        // the loop takes them by reference.
        c.track.EndOfTrack();
        ASSERT_TRUE(Read(SmfFile(1, 96, {c.track})));
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const auto& n : Notes(1))
            got.emplace_back(n.When, n.NLength);
        EXPECT_EQ(got, c.notes);
    }
}

// Feeds in values both inside and outside the seven-bit data range. Bad values are treated by
// kind: a key pressure is dropped, a program becomes 0 and a controller value is limited to 127.
TEST_F(MidiReadTest, ChannelEventsAreStoredWithTheirValues) {
    SmfTrack t;
    t.Program(0, 9, 25).Program(0, 2, 7).Controller(0, 2, 7, 100).KeyPressure(0, 2, 60, 33);
    t.Raw({0x00, 0xA2, 0x3C, 0x90}); // pressure with bit 7 set: dropped
    t.Raw({0x00, 0xC2, 0x85});       // program 133: becomes 0
    t.Raw({0x00, 0xB2, 0x0A, 0xC8}); // controller value 200: 127
    t.ChannelPressure(0, 2, 50).PitchBend(0, 2, 0x3FFF).PitchBend(0, 2, 0).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    const auto& d = Data(1);
    // Ten messages go in and nine are stored. Only the damaged key pressure is lost, so from d[4]
    // on, the indexes are one behind the order of the messages.
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0].Ctrl, kProgramChange);
    // Channels count from 0 here, so 9 is the tenth MIDI channel, which General MIDI reserves for
    // percussion. Vel is 128 for its program change and 0 for that of channel 2.
    EXPECT_EQ(d[0].Vel, 128); // percussion channel
    EXPECT_EQ(d[1].Vel, 0);
    EXPECT_EQ(d[2].Note, 7);
    EXPECT_EQ(d[2].Vel, 100);
    EXPECT_EQ(d[3].Ctrl, kKeyPressure);
    EXPECT_EQ(d[3].Vel, 33);
    EXPECT_EQ(d[4].Ctrl, kProgramChange);
    EXPECT_EQ(d[4].Note, 0);
    EXPECT_TRUE(Logged("Track 1: Bad midi prog num!! 133"));
    EXPECT_EQ(d[5].Vel, 127);
    EXPECT_EQ(d[6].Ctrl, kChannelPressure);
    EXPECT_EQ(d[6].Note, 50);
    // Pitch bend is 14 bits wide with its centre at 8192 and is stored relative to that centre:
    // 0x3FFF is 16383 - 8192 = 8191, and 0 gives -8192.
    EXPECT_EQ(d[7].Tempo, 8191);
    EXPECT_EQ(d[8].Tempo, -8192);
    // The program change on channel 2 decided the track's channel; it mixes channels.
    EXPECT_EQ(Track(1).MidiChnl, 2);
    EXPECT_EQ(Track(1).DefMidiChnl, 2);
}

// Running status lets a channel message leave out its status byte when it equals the previous one.
// The SMF standard ends it at a SysEx or meta event; this reader is expected to carry on, so that
// files relying on it keep their notes.
TEST_F(MidiReadTest, RunningStatusRealtimeBytesAndMissingStatus) {
    SmfTrack t;
    t.Raw({0x00, 0x3C});             // a data byte before any status: skipped
    t.Raw({0x00, 0x90, 0x3C, 0x64}); // note on
    t.Raw({0x00, 0xF8});             // realtime byte, no data
    t.Raw({0x05, 0x3E, 0x64});       // running status note on
    t.SysEx(0, {0x41, 0xF7});        // SysEx keeps the channel status in force
    t.Text(0, 1, "x");               // as does a meta event
    // The deltas add up to tick 10 here. Key 60 started at 0 and gets length 10; key 62 started at
    // 5 and is closed on this same tick by the next message, so it gets 5.
    t.Raw({0x05, 0x3C, 0x00});       // running status: velocity 0 closes 60
    t.Raw({0x00, 0x3E, 0x00}).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    auto notes = Notes(1);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Note, 60);
    EXPECT_EQ(notes[0].NLength, 10);
    EXPECT_EQ(notes[1].Note, 62);
    EXPECT_EQ(notes[1].When, 5);
    EXPECT_EQ(notes[1].NLength, 5);
    EXPECT_TRUE(Logged("Missing status byte"));
    EXPECT_TRUE(Logged("System realtime, no data"));
}

// Each track chunk has to start without a status in force, whatever the track before it ended
// with.
TEST_F(MidiReadTest, NoRunningStatusCarriesIntoTheNextTrack) {
    SmfTrack a, b;
    a.NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    b.Raw({0x00, 0x3C, 0x64}).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {a, b})));
    EXPECT_TRUE(Data(2).empty());
    // The log line is the telling check. A status carried over from the first track would be that
    // of its closing note off, and a note off without an open note adds no event either, so the
    // second track would be empty in both cases.
    EXPECT_TRUE(Logged("Missing status byte"));
}

TEST_F(MidiReadTest, SysExIsPooledFromF0ThroughF7) {
    SmfTrack t;
    t.SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
    t.SysEx(0, {0x41, 0x10}).Raw({0x90, 0x3C, 0x64}); // ended by a status: bad, no delta after it
    t.NoteOff(10, 0, 60).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    // Only the complete message enters the pool. The one broken off by a status byte leaves
    // neither a pool entry nor an event, and reading resumes at that status byte, so the note
    // after it survives.
    ASSERT_EQ(io().SysExData.size(), 1u);
    EXPECT_EQ(io().SysExData[0], (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    const auto& d = Data(1);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].Ctrl, kSysEx);
    EXPECT_EQ(d[0].Note, kSysEx);
    EXPECT_EQ(d[0].Chnl, -1);
    // The length counts the leading F0, which is put in front of the five data bytes: 1 + 5 = 6.
    // Pointr is the index in SysExData, and channel -1 stands for an event without a channel.
    EXPECT_EQ(d[0].NLength, 6);
    EXPECT_EQ(d[0].Pointr, 0u);
    EXPECT_TRUE(Logged("bad sysex"));
    EXPECT_EQ(d[1].Ctrl, kNoteOn);
    EXPECT_EQ(d[1].NLength, 10);
}

// Bytes are taken as Windows-1252 and kept as UTF-8: E9 becomes C3 A9 and 80, the euro sign,
// becomes E2 82 AC. CR LF turns into a backslash and a space, a lone LF into a backslash, and a
// zero byte ends the text.
TEST_F(MidiReadTest, TextsArePooledWithLineBreaksAndCodePage) {
    SmfTrack t;
    t.Text(0, 2, "(c) 1999").Text(0, 1, "Line1\r\nLine2\nEnd").Text(0, 5, "caf\xE9 \x80");
    t.Meta(0, 8, {'a', 0, 'b'}).Text(0, 9, "port").EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    EXPECT_EQ(io().TextMessages.size(), 5u);
    EXPECT_EQ(io().GetMessage(0), "(c) 1999");
    EXPECT_EQ(io().GetMessage(1), "Line1\\ Line2\\End");
    EXPECT_EQ(io().GetMessage(2), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(io().GetMessage(3), "a");
    EXPECT_EQ(io().GetMessage(4), "port");
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Data(1)[i].Pointr, i);
        // The link runs both ways: Pointr is the index of the text and Object the address of the
        // event in the song's own track. Anything that moves the events after the links are set
        // would leave Object pointing to the wrong place.
        EXPECT_EQ(io().TextMessages[i].Object, &Data(1)[i]);
    }
    // The first text of a file names no track; a later one names a track without a name.
    EXPECT_EQ(Track(1).TrName, "Line1\\ Line2\\End");
}

// A name event (type 3) wins over an instrument name (type 4) that came before it. An instrument
// name is enough to keep a later plain text out, and a track with none of these is named after its
// number.
TEST_F(MidiReadTest, TrackNamesFromNameInstrumentAndTextEvents) {
    SmfTrack a, b, c;
    a.Text(0, 1, "first text").Text(0, 4, "Piano").Text(0, 3, "Lead").EndOfTrack();
    b.Text(0, 4, "Strings").Text(0, 1, "ignored, has a name").EndOfTrack();
    c.NoteOn(0, 0, 60, 1).NoteOff(1, 0, 60).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {a, b, c})));
    EXPECT_EQ(Track(1).TrName, "Lead");
    EXPECT_EQ(Track(2).TrName, "Strings");
    EXPECT_EQ(Track(3).TrName, "Track 3");
    EXPECT_EQ(Track(1).TrName0, "Lead");
    EXPECT_EQ(Data(1)[2].Note, 3); // the name event stays, without a pool text
}

TEST_F(MidiReadTest, TextsLongerThanTheLimitAreCutAndTheRestSkipped) {
    // Indexes 0 to 10000 are kept, which makes 10001 characters, and the last four bytes form the
    // tail that has to be skipped.
    std::string text(10005, 'x');
    text[10001] = '\x90'; // would be read as a note on if the tail were parsed
    SmfTrack t;
    t.Text(0, 1, text).NoteOn(0, 0, 60, 100).NoteOff(4, 0, 60).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    EXPECT_EQ(io().GetMessage(0), std::string(10001, 'x'));
    ASSERT_EQ(Notes(1).size(), 1u);
    EXPECT_EQ(Notes(1)[0].NLength, 4);
}

TEST_F(MidiReadTest, TextLongerThanTheChunkIsCutToTheChunk) {
    SmfTrack t;
    // The text claims 0x20 = 32 bytes but the chunk ends after three. The read still succeeds,
    // even though the end-of-track event is absent too.
    t.Raw({0x00, 0xFF, 0x01, 0x20, 'a', 'b', 'c'});
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    EXPECT_TRUE(Logged("MIDI_IO: ReadText error"));
    EXPECT_EQ(io().GetMessage(0), "abc");
}

// Small values are packed into the event itself, while the same data also sets fields of the
// reader that describe the whole song.
TEST_F(MidiReadTest, MetaEventsSetSongValues) {
    SmfTrack t;
    t.Meta(0, 0, {0x01, 0x02}).Meta(0, 0x20, {5}).Meta(0, 0x21, {2});
    t.Tempo(0, 450000).Tempo(10, 300000);
    t.Meta(0, 0x54, {1, 2, 3, 4, 5}).TimeSignature(0, 6, 3, 24, 8).KeySignature(0, -1, 0);
    t.Meta(0, 0x60, {1, 2, 3}).Meta(0, 0x00, {'S', 'e', 'q'}).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    const auto& d = Data(1);
    ASSERT_EQ(d.size(), 9u); // the unknown meta adds no event
    EXPECT_EQ(io().SeqNumber[0], 1);
    EXPECT_EQ(io().SeqNumber[1], 2);
    EXPECT_EQ(d[0].Pointr, 0x0102u);
    // Vel tells what Pointr holds for a sequence number event: 0 means the number itself, 1, as in
    // d[8], the pool index of a text. The three bytes "Seq" are no two-byte number and so are kept
    // as text.
    EXPECT_EQ(d[0].Vel, 0);
    EXPECT_EQ(d[1].Vel, 5);
    EXPECT_EQ(d[2].Vel, 2);
    EXPECT_EQ(d[3].Tempo, 450000);
    EXPECT_EQ(d[4].Tempo, 300000);
    // The tempo at tick 0 is the song's starting tempo; the change at tick 10 stays an event and
    // must not replace it.
    EXPECT_EQ(Song().CurrentTempo, 450000);
    EXPECT_EQ(io().hr, 1);
    EXPECT_EQ(io().ff, 5);
    // The four data bytes are packed with the first one highest: 6, 3, 24 and 8 give 06 03 18 08.
    // The second is a power of two, so the beat size is 2^3 = 8.
    EXPECT_EQ(d[6].Pointr, 0x06031808u);
    EXPECT_EQ(io().BarSize, 6);
    EXPECT_EQ(io().BeatSize, 8);
    // Packed the same way from the top: -1, one flat, is the byte FF, followed by mode 0.
    EXPECT_EQ(d[7].Pointr, 0xFF000000u);
    EXPECT_EQ(io().KeySignature.Key, 5); // F major
    EXPECT_EQ(io().KeySignature.Mode, 0);
    EXPECT_EQ(d[8].Vel, 1);
    EXPECT_EQ(io().GetMessage(d[8].Pointr), "Seq");
    EXPECT_TRUE(Logged("Skipped 1 unknown meta events"));
}

TEST_F(MidiReadTest, MetaEventsKeepToTheirDeclaredLength) {
    // A short sequence number, a tempo with an extra byte and a port with none: the next
    // event is still read from the right place.
    SmfTrack t;
    t.Meta(0, 0, {5}).Meta(0, 0x51, {0x07, 0xA1, 0x20, 0x99}).Meta(0, 0x21, {});
    t.Meta(0, 0x58, {2}).NoteOn(0, 0, 60, 100).NoteOff(8, 0, 60).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    EXPECT_EQ(io().SeqNumber[0], 0);
    // A single byte counts as the low half of the number and the high half is 0.
    EXPECT_EQ(io().SeqNumber[1], 5);
    EXPECT_EQ(Data(1)[1].Tempo, 500000);
    EXPECT_EQ(Data(1)[2].Vel, 0);
    EXPECT_EQ(io().BarSize, 2);
    EXPECT_EQ(io().BeatSize, 4);
    ASSERT_EQ(Notes(1).size(), 1u);
    EXPECT_EQ(Notes(1)[0].NLength, 8);
}

TEST_F(MidiReadTest, KeySignatures) {
    // Key is the semitone above C and mode 3 stands for minor. Three flats in minor give C minor
    // (0, 3), and seven flats in major give C flat, which is 11. Nine sharps or a mode of 2 are
    // invalid and give C major; coming right after key 11, that case also shows that nothing of
    // the previous read remains.
    struct Case {
        int8_t sf;
        uint8_t mi;
        uint8_t key, mode;
    } cases[] = {{0, 0, 0, 0},   {2, 0, 2, 0}, {-3, 1, 0, 3}, {1, 1, 4, 3},
                 {-7, 0, 11, 0}, {9, 0, 0, 0}, {2, 2, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.sf));
        ASSERT_TRUE(Read(SmfFile(1, 96, {SmfTrack().KeySignature(0, c.sf, c.mi).EndOfTrack()})));
        EXPECT_EQ(io().KeySignature.Key, c.key);
        EXPECT_EQ(io().KeySignature.Mode, c.mode);
    }
}

TEST_F(MidiReadTest, TempoZeroWarnsAndNoTempoMeans500000) {
    // Warnings are left on so that the box appears. The event keeps its 0, but the song falls back
    // to 500000 microseconds per quarter note, or 120 beats per minute.
    ASSERT_TRUE(Read(SmfFile(1, 96, {SmfTrack().Tempo(0, 0).EndOfTrack()}), false));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Tempo = 0? Hey..."});
    EXPECT_EQ(Data(1)[0].Tempo, 0);
    EXPECT_EQ(Song().CurrentTempo, 500000);
    ASSERT_TRUE(Read(SmfFile(1, 96, {SmfTrack().NoteOn(0, 0, 1, 1).EndOfTrack()})));
    EXPECT_EQ(Song().CurrentTempo, 500000);
}

TEST_F(MidiReadTest, ChordEventsAreNamed) {
    // In cr the low hex digit is the letter and the high one the accidental: 0x27 is letter 7, B,
    // with a flat, and 0x31 is C with none. Digits or types without a name show as a question mark
    // instead of failing the read.
    struct Case {
        uint8_t cr, ct;
        bool shortNames;
        const char* name;
    } cases[] = {
        {0x31, 0x08, false, "Cmin"},       {0x31, 0x08, true, "Cm"},
        {0x31, 0x00, true, "C"},           {0x44, 0x02, false, "F#Maj7"},
        {0x27, 0x10, false, "BbminMaj7+"}, {0x00, 0x13, false, "?bbb7th"},
        {0x31, 40, false, "C?"},           {0x71, 0x00, false, "C?Maj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options().UseShortChords = c.shortNames;
        SmfTrack t;
        t.Delta(7).Raw({0xFF, 0x7F, 0x07, 0x43, 0x7B, 0x01, c.cr, c.ct, 0x00, 0x00}).EndOfTrack();
        ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
        ASSERT_EQ(io().Chords.size(), 1u);
        EXPECT_EQ(io().Chords[0].name, c.name);
        EXPECT_EQ(io().Chords[0].when, 7);
        EXPECT_EQ(io().Chords[0].cr, c.cr);
        EXPECT_EQ(io().Chords[0].ct, c.ct);
        // Vel 1 marks a recognised chord, with Pointr as its index in Chords; Vel 0 marks other
        // data, with Pointr as a text index.
        EXPECT_EQ(Data(1)[0].Vel, 1);
        EXPECT_EQ(Data(1)[0].Pointr, 0u);
    }
    // Other sequencer-specific data becomes a pool text.
    ASSERT_TRUE(Read(SmfFile(1, 96, {SmfTrack().Meta(0, 0x7F, {0x43, 0x7B, 0x01}).EndOfTrack()})));
    // The previous read left one chord, so an empty list shows that each read starts afresh.
    EXPECT_TRUE(io().Chords.empty());
    EXPECT_EQ(Data(1)[0].Vel, 0);
    EXPECT_EQ(io().GetMessage(Data(1)[0].Pointr), "C{\x01");
}

TEST_F(MidiReadTest, MarkerAndCuePointEventsAddMarkers) {
    SmfTrack a, b;
    a.Text(10, 6, "Verse").Text(5, 6, "   ").EndOfTrack();
    b.Text(3, 7, " Cue ").EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {a, b})));
    auto& m = Song().Markers;
    // Markers of all tracks end up in one list ordered by tick: 3 from the second track, then 10
    // and 10 + 5 = 15 from the first. Texts are trimmed, and one of blanks alone still makes a
    // marker, with an empty text.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0]->Txt, "Cue");
    EXPECT_EQ(m[0]->When, 3);
    EXPECT_EQ(m[0]->Track, 2);
    EXPECT_EQ(m[1]->Txt, "Verse");
    EXPECT_EQ(m[1]->TypeOf, mrtMetaEvent);
    EXPECT_EQ(m[2]->Txt, "");
    EXPECT_EQ(io().GetMessage(1), "");
}

TEST_F(MidiReadTest, EndOfTrackWithBytesLeftIsLogged) {
    SmfTrack t;
    // The chunk length covers three more bytes after the end event. They are counted and skipped,
    // not parsed.
    t.EndOfTrack().Raw({0x00, 0x90, 0x3C});
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    EXPECT_TRUE(Logged("All events not read at end of track 1 (skipped 3 bytes)"));
    EXPECT_TRUE(Data(1).empty());
}

TEST_F(MidiReadTest, TicksBeyondThe32BitRangeEndTheTrack) {
    SmfTrack t;
    t.NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60);
    // 0x0FFFFFFF is the largest delta four bytes can hold. Seven of them after tick 10 reach
    // 1879048195; the eighth would give 2147483650, just above the signed 32-bit limit of
    // 2147483647, so the track ends before it.
    for (int i = 0; i < 9; ++i)
        t.Controller(0x0FFFFFFF, 0, 7, 100);
    t.EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    EXPECT_EQ(Data(1).size(), 8u); // the note and seven controllers
    EXPECT_EQ(Data(1).back().When, 10 + 7 * 0x0FFFFFFF);
    EXPECT_TRUE(Logged("Track 1: ticks beyond the 32-bit range, rest of the track skipped"));
    EXPECT_EQ(Notes(1).size(), 1u);
}

TEST_F(MidiReadTest, VariableLengthNumbersStopAfterFourBytes) {
    SmfTrack t;
    // The fourth byte still has its continuation bit set, but the number ends there with 1 << 21 =
    // 2097152. Reading on would swallow 0x90, the status of the note on.
    t.Raw({0x81, 0x80, 0x80, 0x80, 0x90, 0x3C, 0x64}).NoteOff(1, 0, 60).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {t})));
    ASSERT_EQ(Notes(1).size(), 1u);
    EXPECT_EQ(Notes(1)[0].When, 1 << 21);
}

} // namespace
} // namespace tv::test
