// MIDI data written into an arrangement: block sizes, record bytes and which events are kept.
#include "core/arr_midi_record.h"
#include "core/bank_select.h"
#include "platform/ini_file.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

using namespace test;

// Each test fills track data in memory, saves it into an in-memory INI and checks the bytes read
// back from there, so the tests also depend on the text form that ReadBytes decodes.
class ArrMidiWriterTest : public SongTest {
protected:
    // The records of track 1 as written (all blocks joined).
    std::vector<uint8_t> Written() {
        // Block keys left by an earlier save in the same test would otherwise be joined to the new
        // ones.
        arr.Clear();
        Io().SaveMidiInArr(arr);
        std::vector<uint8_t> all;
        // Blocks are numbered from 0 without gaps, so the first missing key ends the track.
        for (int k = 0; arr.ValueExists("Midi track 1", Format(k)); ++k) {
            auto b = arr.ReadBytes("Midi track 1", Format(k));
            all.insert(all.end(), b.begin(), b.end());
        }
        return all;
    }
    static std::string Format(int k) {
        char key[16];
        // The number is padded to three digits: 0 gives "Block000" and 12 gives "Block012".
        std::snprintf(key, sizeof key, "Block%.3d", k);
        return key;
    }
    MemIniFile arr;
};

TEST_F(ArrMidiWriterTest, FiveHundredNotesMakeTwoBlocks) {
    Tracks({0});
    for (int n = 0; n < 500; ++n)
        T(1).Data.push_back(NoteEv(n * 10, 0, 60, 100, 5));
    T(1).NumNotes = 500;
    Io().PPQN = 480;
    Io().SaveMidiInArr(arr);
    // The text holds the number of blocks and then the size of each. 500 notes of 12 bytes make
    // 6000 bytes, split between records: 342 records fill 4104 bytes and the other 158 take 1896.
    EXPECT_EQ(arr.ReadString("Midi track 1", "Blocks"), "2,4104,1896");
    // A note counts twice here, so 500 notes give 1000, whereas the single text event in
    // SkipsMetasEmptyTextsAndEmptyNotes counts once.
    EXPECT_EQ(arr.ReadInteger("Midi track 1", "Data size", 0), 1000);
    EXPECT_EQ(arr.ReadBytes("Midi track 1", "Block000").size(), 4104u);
    EXPECT_EQ(arr.ReadBytes("Midi track 1", "Block001").size(), 1896u);
    EXPECT_EQ(arr.ReadInteger("Midi data", "Num tracks", 0), 1);
    EXPECT_EQ(arr.ReadInteger("Midi data", "PPQN", 0), 480);
    EXPECT_EQ(arr.ReadInteger("Midi track 1", "Num notes", 0), 500);
    // The default of 99 tells a missing key apart from a stored channel 0.
    EXPECT_EQ(arr.ReadInteger("Midi track 1", "Midi chnl", 99), 0);
    EXPECT_TRUE(arr.ReadBool("File", "Has midi data", false));
    // Hexadecimal text: two upper-case digits per byte.
    const std::string hex = arr.ReadString("Midi track 1", "Block000");
    // The first 24 digits are one record: tick 00000000, status 90, channel 00, high length 0000,
    // low length 0500 (5, low byte first), velocity 64 (100) and key 3C (60).
    EXPECT_EQ(hex.substr(0, 24), "0000000090000000050064"
                                 "3C");
}

TEST_F(ArrMidiWriterTest, RecordBytesOfEachKind) {
    Tracks({2});
    Io().initialSilence = 10;
    T(1).Data = {NoteEv(80000, 2, 64, 90, 70000), BendEv(20, 2, -100), TempoEv(30, 500000),
                 TimeSigEv(40, 3, 2), CcEv(50, 2, 7, 100)};
    const std::vector<uint8_t> r = Written();
    ASSERT_EQ(r.size(), 5 * arrmidi::kRecordSize);
    using arrmidi::Get16;
    using arrmidi::Get32;
    // Note: tick minus the initial silence, length low 16 bits in 8..9, high bits in 6..7.
    EXPECT_EQ(Get32(&r[0]), 79990u);
    EXPECT_EQ(r[4], 0x90);
    EXPECT_EQ(r[5], 2);
    EXPECT_EQ(Get16(&r[8]), 4464u);
    EXPECT_EQ(Get16(&r[6]), 1u);
    EXPECT_EQ(r[10], 90);
    EXPECT_EQ(r[11], 64);
    // Pitch bend: the signed value in 8..9.
    EXPECT_EQ(static_cast<int16_t>(Get16(&r[12 + 8])), -100);
    // Tempo and time signature: the 32-bit field in 8..11; the type in byte 5.
    EXPECT_EQ(r[24 + 5], 0x51);
    EXPECT_EQ(Get32(&r[24 + 8]), 500000u);
    // The two arguments of the time signature, 3 and 2, land in bytes 11 and 10, the top half of
    // the 32-bit field.
    EXPECT_EQ(r[36 + 11], 3);
    EXPECT_EQ(r[36 + 10], 2);
    EXPECT_EQ(r[48 + 10], 100);
}

TEST_F(ArrMidiWriterTest, SkipsMetasEmptyTextsAndEmptyNotes) {
    Tracks({0});
    Io().TextMessages = {{"", nullptr}, {"Verse", nullptr}};
    // Only the last event survives. Text 0 is empty, text 7 is not in the list, the note has
    // length 0, and the metas 0x00, 0x03, 0x20 and 0x2F are dropped whatever they carry.
    T(1).Data = {MetaEv(0, 0x00),        MetaEv(0, 0x03),    MetaEv(0, 0x20, 0, 1),
                 MetaEv(0, 0x2F),        MetaEv(0, 0x01, 0), MetaEv(0, 0x01, 7),
                 NoteEv(0, 0, 60, 1, 0), MetaEv(5, 0x06, 1)};
    const std::vector<uint8_t> r = Written();
    // One record and the five characters of "Verse" follow each other directly, and bytes 8..9 of
    // the record give the payload length, which a reader needs to find the next record.
    ASSERT_EQ(r.size(), arrmidi::kRecordSize + 5);
    EXPECT_EQ(r[5], 0x06);
    EXPECT_EQ(arrmidi::Get16(&r[8]), 5u);
    EXPECT_EQ(std::string(r.begin() + 12, r.end()), "Verse");
    EXPECT_EQ(arr.ReadInteger("Midi track 1", "Data size", 0), 1);
}

TEST_F(ArrMidiWriterTest, PayloadsOfTextsChordsAndSysEx) {
    Tracks({0});
    Io().TextMessages = {{"Caf\xC3\xA9", nullptr}};
    TChord chord;
    chord.cr = 0x31, chord.ct = 0x00, chord.bn = 0x7F, chord.bt = 0x00;
    Io().Chords = {chord};
    Io().SysExData = {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}};
    TrackDataRec sysex = Ev(0, kSysEx, -1, 0xF0, 0);
    sysex.NLength = 99; // more than the message: lowered
    TrackDataRec missing = Ev(0, kSysEx, -1, 0xF0, 0);
    missing.NLength = 4;
    missing.Pointr = 5; // no such message: no payload, so nothing after it is misread
    T(1).Data = {MetaEv(0, 0x05, 0), MetaEv(0, 0x7F, 0, 1), sysex, missing};
    const std::vector<uint8_t> r = Written();
    // Payloads shift all later offsets: the records start at 0, 16, 35 and 53, with 4 bytes of
    // text at 12, 7 of chord at 28 and 6 of SysEx at 47.
    ASSERT_EQ(r.size(), 4 * arrmidi::kRecordSize + 4 + 7 + 6);
    EXPECT_EQ(std::string(r.begin() + 12, r.begin() + 16), "Caf\xE9"); // Windows-1252
    EXPECT_EQ(arrmidi::Get16(&r[16 + 8]), 7u);
    // Three fixed bytes come first, then cr, ct, bn and bt in that order.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 28, r.begin() + 35),
              (std::vector<uint8_t>{0x43, 0x7B, 0x01, 0x31, 0x00, 0x7F, 0x00}));
    EXPECT_EQ(arrmidi::Get16(&r[35 + 8]), 6u);
    EXPECT_EQ(r[47], 0xF0);
    EXPECT_EQ(arrmidi::Get16(&r[53 + 8]), 0u);
}

TEST_F(ArrMidiWriterTest, BankSelectKeepsTheFileValue) {
    Tracks({0});
    TrackDataRec cc = CcEv(0, 0, 0, 0);
    StoreBankInForce(cc, 3, 1); // the file said 3, the analysis put bank 1 in force
    T(1).Data = {cc};
    const std::vector<uint8_t> r = Written();
    ASSERT_EQ(r.size(), arrmidi::kRecordSize);
    // Byte 10 carries the controller value, so writing the bank in force would give 1 here and
    // change the song when it is loaded again.
    EXPECT_EQ(r[10], 3);
}

} // namespace
} // namespace tv
