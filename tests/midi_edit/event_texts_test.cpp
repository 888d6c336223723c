// The event list's cell and meta texts.
#include "core/core_options.h"
#include "core/names.h"
#include "editors/midi/event_texts.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

// Checks the strings that EventCellText builds for one event and one column, and the lookups of
// drum kits and program names. The fixture names track 1 Lead, since a track name event is shown
// with the name held by the track. Table rows go through the Data helper, which fixes track, row
// and column, while the other tests pick columns themselves.
class MidiEditModelTexts : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Tracks({0});
        T(1).TrName = "Lead";
    }
    std::string Data(const TrackDataRec& ev, bool plusOne = false) {
        return EventCellText(1, ev, 0, EventColumn::Data, plusOne);
    }
};

TEST_F(MidiEditModelTexts, DataColumnByKind) {
    // Bit 9 marks zero-based channel 9 as a drum channel, so program 25 there is read as a kit and
    // not as a melodic program.
    Options().DrumChannels = 1u << 9;
    TrackDataRec sysex;
    sysex.Ctrl = kSysEx;
    sysex.Chnl = -1;
    sysex.Pointr = 5; // outside the pool
    struct Case {
        const char* name;
        TrackDataRec ev;
        bool plusOne;
        std::string text;
    };
    // Tempo data is microseconds a quarter: 60000000 / 500000 = 120 BPM, while 0 has no tempo to
    // show. A time signature holds its denominator as a power of two, so 3 means 8. A key
    // signature keeps a signed count of sharps or flats in the top byte, -3 being 0xFD, and the
    // mode in the byte below. The pedal and note pairs sit on either side of their limits, 63/64
    // and 4/5.
    const Case cases[] = {
        {"tempo", TempoEv(0, 500000), false, "Tempo = 120.00 BPM"},
        {"tempo 0", TempoEv(0, 0), false, "???"},
        {"6/8", TimeSigEv(0, 6, 3), false,
         "Time signature:  6/8, clocks/tick=24, clocks/quarternote=8"},
        {"key mode 2", MetaEv(0, 89, (uint32_t(uint8_t(-3)) << 24) | (2u << 16)), false,
         "Key signature: -3, 2 ???"},
        {"key minor", MetaEv(0, 89, (uint32_t(uint8_t(-6)) << 24) | (1u << 16)), false,
         "Key signature: 6 flats = D#, Minor"},
        {"key out of table", MetaEv(0, 89, 9u << 24), false, "Key signature: unknown, Major"},
        {"hold pedal on", CcEv(0, 0, 64, 64), false, "Hold Pedal = 64 (ON)"},
        {"hold pedal off", CcEv(0, 0, 64, 63), false, "Hold Pedal = 63 (OFF)"},
        {"short note", NoteEv(0, 0, 60, 1, 4), false, "C5 (short note!)"},
        {"note", NoteEv(0, 0, 61, 1, 5), false, "C#5"},
        {"program", PcEv(0, 0, 33), false, "33: Electric Bass(finger)"},
        {"program plus one", PcEv(0, 0, 77), true, "78: Skakuhachi"},
        {"drum kit", PcEv(0, 9, 25), false, "25: TR-909"},
        {"pitch", BendEv(0, 0, -200), false, "-200"},
        {"track name", MetaEv(0, 3), false, "Track name = Lead"},
        {"text outside the pool", MetaEv(0, 1, 7), false, "Text = ??"},
        {"chord outside the pool",
         [] {
             TrackDataRec e = MetaEv(0, 127, 3);
             e.NLength = 1;
             return e;
         }(),
         false, "Chord = ???"},
        {"sysex outside the pool", sysex, false, "??"},
        {"end of track", MetaEv(0, 47), false, "---- End of track ----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Data(c.ev, c.plusOne), c.text);
    }
}

TEST_F(MidiEditModelTexts, LongSysExShowsFortyBytesAndMore) {
    std::vector<uint8_t> msg(100);
    for (size_t i = 0; i < msg.size(); ++i)
        msg[i] = uint8_t(0xF0 + i % 16);
    Io().SysExData.push_back(msg);
    TrackDataRec ev;
    ev.Ctrl = kSysEx;
    ev.NLength = 100;
    const std::string text = Data(ev);
    EXPECT_EQ(text.substr(0, 12), "F0 F1 F2 F3 ");
    // Forty bytes take three characters apiece, two hex digits and a space, which is 120; the
    // ending adds four. The Length column still gives the full 100.
    EXPECT_EQ(text.size(), 40u * 3 + 4);
    EXPECT_EQ(text.substr(text.size() - 4), " ...");
    EXPECT_EQ(EventCellText(1, ev, 0, EventColumn::Length, false), "100");
    EXPECT_EQ(EventCellText(1, ev, 0, EventColumn::Vel, false), "");
}

TEST_F(MidiEditModelTexts, OtherColumns) {
    const TrackDataRec pc = PcEv(0, 3, 10);
    EXPECT_EQ(EventCellText(1, pc, 4, EventColumn::Number, false), "5");
    EXPECT_EQ(EventCellText(1, pc, 4, EventColumn::Chnl, true), "4");
    EXPECT_EQ(EventCellText(1, pc, 4, EventColumn::Note, true), "11");
    EXPECT_EQ(EventCellText(1, pc, 4, EventColumn::Vel, false), "");
    EXPECT_EQ(EventCellText(1, pc, 4, EventColumn::Operation, false), "program");
    EXPECT_EQ(EventCellText(1, MetaEv(0, 1), 0, EventColumn::Chnl, false), "");
    TrackDataRec off = NoteEv(10, 0, 60, 0, 0);
    off.Ctrl = 0x80;
    // Row -1 yields an empty number, where row 4 above yields 5.
    EXPECT_EQ(EventCellText(1, off, -1, EventColumn::Number, false), "");
    EXPECT_EQ(EventCellText(1, off, -1, EventColumn::Operation, false), "note off");
    // 389 ticks are one 4/4 bar of 384 at 96 a quarter, plus 5. Bars and beats count from 1, ticks
    // from 0.
    EXPECT_EQ(EventCellText(1, NoteEv(96 * 4 + 5, 0, 60, 1, 1), 0, EventColumn::BarBeatTick, false),
              "0002:001:000005");
    EXPECT_EQ(EventCellText(2, pc, 0, EventColumn::When, false), ""); // not a MIDI track
}

TEST(MidiEditModelTables, DrumKitsAndProgramNames) {
    EXPECT_EQ(DrumKitIndex(25), 6);
    EXPECT_EQ(DrumKitIndex(3), -1);
    // The opposite lookup, from list position to program number; -1 above means that program 3 has
    // no kit.
    EXPECT_EQ(DrumKitProgram(8), 32);
    EXPECT_EQ(GMProgramNames()[0], "Acoustic Grand");
    EXPECT_EQ(GMProgramNames()[127], "Gunshot");
}

} // namespace
} // namespace tv::test
