/*
 * Exercises the options that belong to a song: the list of sample rates, the conversions between
 * stored values and shown texts, and the loading and saving of the whole set. The helpers run
 * through tables of inputs and results, and the store tests then apply the same rules to INI text.
 * Loading prefers the arrangement and turns to the program's settings for a key it lacks; a null
 * arrangement leaves the settings as the only source. Saving takes a flag for the kind of file,
 * because Std A stands in a different section in each.
 */
#include "options/song_options.h"
#include "options/song_options_ini.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tv {
namespace {

const std::vector<int> kStandard(std::begin(kStandardRates), std::end(kStandardRates));

TEST(SongOptionsRates, ListAtStartUp) {
    // In the first row 4000 and 300000 fall out of the stored list, while 44100 and the current
    // rate 48000 are added. The second row keeps 300000 because it is the current rate, and its
    // empty stored list stands for the standard rates. A current rate that is no number gives
    // 44100. Blanks, junk and empty pieces are skipped, and double entries are merged.
    const struct {
        const char* stored;
        const char* current;
        std::vector<int> list;
        int rate;
    } cases[] = {
        {"4000,8000,300000", "48000", {8000, 44100, 48000}, 48000},
        {"", "300000", {11025, 22050, 44100, 48000, 96000, 192000, 300000}, 300000},
        {"", "fast", kStandard, 44100},
        {" 22050 , junk, 11025,,", "", {11025, 22050, 44100}, 44100},
        {"96000,96000,32000", "32000", {32000, 44100, 96000}, 32000},
    };
    for (const auto& c : cases) {
        int rate = 0;
        EXPECT_EQ(BuildSampleRateList(c.stored, c.current, rate), c.list) << c.stored;
        EXPECT_EQ(rate, c.rate) << c.stored;
    }
}

TEST(SongOptionsRates, AddAndDeleteKeepTheListSorted) {
    // The list starts with the six standard rates. Adding 32000 and 1000000 makes eight, the first
    // deletion leaves seven, and neither choosing nor deleting 48000 changes that.
    SongOptions o;
    SetSampleRate(o, 32000);
    EXPECT_EQ(o.SampleRates, (std::vector<int>{11025, 22050, 32000, 44100, 48000, 96000, 192000}));
    EXPECT_EQ(o.SamplesPerSec, 32000);
    SetSampleRate(o, 1000000);
    EXPECT_EQ(o.SampleRates.back(), 1000000);
    // Deletes the rate in use, here 1000000, and falls back to 44100.
    DeleteSampleRate(o);
    EXPECT_EQ(o.SamplesPerSec, 44100);
    EXPECT_EQ(o.SampleRates.back(), 192000);
    SetSampleRate(o, 48000);
    DeleteSampleRate(o); // a standard rate stays
    EXPECT_EQ(o.SamplesPerSec, 44100);
    EXPECT_EQ(o.SampleRates.size(), 7u);
    EXPECT_EQ(SampleRateListText({8000, 44100}), "8000,44100");
}

TEST(SongOptionsRates, AddBoxAnswers) {
    // An empty error text means that the rate was accepted. After an error the caller finds 0, and
    // 8000 is the lowest value that passes.
    const struct {
        const char* text;
        const char* error;
        int rate;
    } cases[] = {{"abc", "Invalid sample rate", 0},
                 {"", "Invalid sample rate", 0},
                 {"44100.5", "Invalid sample rate", 0},
                 {"7999", "Sample rate must be >= 8000 Hz", 0},
                 {"8000", "", 8000},
                 {"1000000", "", 1000000}};
    for (const auto& c : cases) {
        int rate = 0;
        EXPECT_EQ(CheckNewSampleRate(c.text, rate), c.error) << c.text;
        EXPECT_EQ(rate, c.rate) << c.text;
    }
}

TEST(SongOptionsComputations, VolumeFactorAndCutShortTimes) {
    // Six steps double the factor, so position 7 gives 2^(7/6) = 2.245, shown as 2.24. The usual
    // decibel formula would show 3.98 at position 12.
    const std::pair<int, const char*> volumes[] = {{-12, "0.25 x"}, {-6, "0.50 x"}, {0, "1.00 x"},
                                                   {6, "2.00 x"},   {7, "2.24 x"},  {12, "4.00 x"}};
    for (const auto& [position, text] : volumes)
        EXPECT_EQ(VolumeFactorText(position), text) << position;
    // A time halfway between two entries goes to the shorter one: 75 is 25 away from both 50 and
    // 100 and gives 50. Times beyond the list take its nearest end, as -9 and 5000 do.
    const std::pair<int, int> times[] = {{30, 25},   {75, 50}, {37, 25},     {38, 50},
                                         {175, 100}, {-9, 25}, {5000, 1000}, {250, 250}};
    for (const auto& [ms, entry] : times)
        EXPECT_EQ(NearestCutShortTime(ms), entry) << ms;
}

TEST(SongOptionsComputations, PercussionChannels) {
    // Character n of the stored text sets bit n - 1; the first 16 are MIDI channels, the next 16
    // layer channels. In the first row the 1 is character 11, so 11 appears beside the forced 10.
    // The last argument of PercChannelsText is the number shown for bit 0: bit 25 reads 26 with
    // base 1 and 25 with base 0.
    const struct {
        const char* stored;
        const char* midi;
        const char* layer;
    } cases[] = {
        {"0000000000100000", "10,11", ""},                      // character 10 forced on
        {"", "10", ""},                                         // an empty value is present
        {"xx1yy", "3,10", ""},                                  // only "1" counts
        {"00000000000000000000000001000000111111", "10", "26"}, // past 32 ignored
    };
    for (const auto& c : cases) {
        const uint32_t channels = ParseAuxPercChannels(c.stored);
        EXPECT_EQ(PercChannelsText(channels, false, 1), c.midi) << c.stored;
        EXPECT_EQ(PercChannelsText(channels, true, 1), c.layer) << c.stored;
    }
    EXPECT_EQ(PercChannelsText(kMidiDrumBit | kLayerDrumBit, true, 0), "25");
    EXPECT_EQ(AuxPercText(kMidiDrumBit | kLayerDrumBit), "00000000010000000000000001000000");
    // Bit 25 is clear in this pattern and stays clear: parsing forces on the MIDI drum channel but
    // not the layer one.
    EXPECT_EQ(ParseAuxPercChannels(AuxPercText(0xF00F0F0Fu)), 0xF00F0F0Fu | kMidiDrumBit);
}

TEST(SongOptionsComputations, MetronomePresetAndVolume) {
    const struct {
        const char* text;
        int bank, preset;
    } presets[] = {{"0:12", 0, 12}, {"128:0", 128, 0}, {"12", 128, 0},
                   {"a:b", 128, 0}, {"1:300", 128, 0}, {"", 128, 0}};
    for (const auto& p : presets) {
        // No row expects -1, so an output left unset would show.
        int bank = -1, preset = -1;
        ParseMetronomePreset(p.text, bank, preset);
        EXPECT_EQ(bank, p.bank) << p.text;
        EXPECT_EQ(preset, p.preset) << p.text;
    }
    EXPECT_EQ(MetronomeVolumeItem(70, 2), 7); // the older percent key wins
    // A percent of -1 means that the older key is absent. Only then does the item count, and one
    // out of range becomes 5.
    EXPECT_EQ(MetronomeVolumeItem(-1, 3), 3);
    EXPECT_EQ(MetronomeVolumeItem(-1, -4), 5);
    EXPECT_EQ(MetronomeVolumeItem(-1, 99), 5);
    // The factor is 1 + pan / 50, so 25 gives 1.5.
    EXPECT_DOUBLE_EQ(MetronomePanFactor(-50), 0);
    EXPECT_DOUBLE_EQ(MetronomePanFactor(25), 1.5);
}

// An arrangement holding every key the options store.
const char* kFullArrangement = "[Options]\n"
                               "New note turns off=1\n"
                               "Output sample rates=11025,22050,32000,44100,48000,96000,192000\n"
                               "Output sample rate=32000\n"
                               "Output volume adjustment=-6\n"
                               "Note Cut Short Time 1=-100\n"
                               "Use SBLive LP cutoff=1\n"
                               "[Metronome]\n"
                               "Status=1\n"
                               "Volume=8\n"
                               "Pan=-25\n"
                               "In empty bars only=1\n"
                               "Write to file=1\n"
                               "In first empty bars only=0\n"
                               "Use Soundfile=1\n"
                               "Soundfile=/no/such/bank.sf2\n"
                               "Preset=128:0\n"
                               "Note=37\n"
                               "[Arrangement]\n"
                               "Initial silence=2\n"
                               "Midi fade out=35\n"
                               "Midi fade out, use=1\n"
                               "Std A=432\n"
                               "Aux perc chnls=00000000011000000000000001000000\n";

TEST(SongOptionsStore, ArrangementLoadsAndSavesBackUnchanged) {
    MemIniFile arr, settings;
    arr.SetText(kFullArrangement);
    SongOptions o;
    LoadSongOptions(&arr, settings, "/banks/default.sf2", o);
    EXPECT_EQ(o.OverlappingNotes, 1);
    EXPECT_EQ(o.SamplesPerSec, 32000);
    EXPECT_EQ(o.OutputVolume, -6);
    // The sign of the stored time is the switch: -100 means off, with 100 ms remembered.
    EXPECT_FALSE(o.CutShort);
    EXPECT_EQ(o.CutShortMs, 100);
    EXPECT_TRUE(o.UseSBLiveCutOff);
    EXPECT_TRUE(o.Metronome.On);
    EXPECT_EQ(o.Metronome.VolIndex, 8);
    EXPECT_EQ(o.Metronome.Pan, -25);
    EXPECT_EQ(o.Metronome.Note, 37);
    EXPECT_EQ(o.Metronome.SoundFile, "/banks/default.sf2"); // the stored bank is missing
    EXPECT_EQ(o.InitialSilence, 2);
    // The key counts tenths of a second, so 35 becomes 3.5.
    EXPECT_DOUBLE_EQ(o.FadeOutSec, 3.5);
    EXPECT_TRUE(o.FadeOut);
    EXPECT_EQ(o.StdAPitch, 432);
    EXPECT_EQ(o.AuxPercChannels, (1u << 9) | (1u << 10) | (1u << 25));

    // Written back, only the missing bank's name differs.
    MemIniFile again;
    // Starting from the same text means that the save has to replace values in place; a key added,
    // dropped or moved would break the equality.
    again.SetText(kFullArrangement);
    SaveSongOptions(again, true, o);
    std::string expected = kFullArrangement;
    expected.replace(expected.find("/no/such/bank.sf2"), 17, "/banks/default.sf2");
    EXPECT_EQ(again.GetText(), expected);
}

TEST(SongOptionsStore, DefaultsAndBadValues) {
    MemIniFile arr, settings;
    // Some bad values are clamped: Pan 99 to 50, Initial silence -3 to 0, Std A 9000 to 600.
    // Others give way to a default: Note 200 to 60, New note turns off 7 to 0, the rate "fast" to
    // 44100.
    arr.SetText("[Options]\nOutput sample rate=fast\nNew note turns off=7\nMetronome volume=70\n"
                "[Metronome]\nVolume=2\nNote=200\nPan=99\n[Arrangement]\nInitial silence=-3\n"
                "Std A=9000\n");
    settings.SetText("[Options]\nNote Cut Short Time 1=75\nStd A=415\n");
    SongOptions o;
    o.OutputVolume = 4; // kept when the key is absent
    LoadSongOptions(&arr, settings, "", o);
    EXPECT_EQ(o.SamplesPerSec, 44100);
    EXPECT_EQ(o.OverlappingNotes, 0);
    EXPECT_EQ(o.Metronome.VolIndex, 7);
    EXPECT_EQ(o.Metronome.Note, 60);
    EXPECT_EQ(o.Metronome.Pan, 50);
    EXPECT_EQ(o.InitialSilence, 0);
    EXPECT_EQ(o.StdAPitch, 600);
    EXPECT_EQ(o.OutputVolume, 4);
    EXPECT_TRUE(o.CutShort); // from the settings file: the arrangement lacks it
    EXPECT_EQ(o.CutShortMs, 50);
    EXPECT_EQ(o.AuxPercChannels, kMidiDrumBit | kLayerDrumBit);

    // The settings file keeps "Std A" under [Options]; the older metronome key goes at a save.
    SongOptions d;
    LoadSongOptions(nullptr, settings, "", d);
    EXPECT_EQ(d.StdAPitch, 415);
    SaveSongOptions(arr, true, o);
    EXPECT_FALSE(arr.ValueExists("Options", "Metronome volume"));
    EXPECT_EQ(arr.ReadInteger("Metronome", "Volume", -1), 7);
    MemIniFile program;
    SaveSongOptions(program, false, d);
    EXPECT_EQ(program.ReadInteger("Options", "Std A", 0), 415);
    EXPECT_FALSE(program.ValueExists("Arrangement", "Std A"));
    // Only Std A changes its section; the program's file still gets an [Arrangement] for other
    // keys.
    EXPECT_EQ(program.ReadSections(),
              (std::vector<std::string>{"Options", "Metronome", "Arrangement"}));
}

TEST(SongOptionsStore, OneChangeWritesOnlyItsKeys) {
    const std::string path = test::TempPath("Tonvale.ini");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first store opens the file.
    std::ofstream(path) << "[Options]\nOther=keep\n";
    SongOptions o;
    o.OutputVolume = 7;
    StoreSongOptionKey(path, o, "Output volume adjustment");
    o.Metronome.On = true;
    StoreSongOptionKey(path, o, kMetronomeKeys);
    const MemIniFile ini(path);
    EXPECT_EQ(ini.ReadSection("Options"),
              (std::vector<std::string>{"Other", "Output volume adjustment"}));
    EXPECT_EQ(ini.ReadInteger("Options", "Output volume adjustment", 0), 7);
    // kFullArrangement shows ten metronome keys; without a bank three of them are left out.
    EXPECT_EQ(ini.ReadSection("Metronome").size(), 7u); // no bank chosen: no sound keys
    EXPECT_FALSE(ini.SectionExists("Arrangement"));
}

TEST(SongOptionsStore, RatesAtStartUpComeFromTheSettingsFile) {
    MemIniFile settings;
    settings.SetText("[Options]\nOutput sample rates=4000,8000,300000\nOutput sample rate=48000\n");
    SongOptions o;
    InitSampleRates(settings, o);
    EXPECT_EQ(o.SampleRates, (std::vector<int>{8000, 44100, 48000}));
    EXPECT_EQ(o.SamplesPerSec, 48000);
}

} // namespace
} // namespace tv
