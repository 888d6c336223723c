// Names of a render's output files: per-channel tags, long names, replaced characters,
// the unnamed and raw outputs.
#include "engine/output/output_names.h"

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

using Source = ChannelNameInput::Source;

// Input with only the channel set. Each case below changes the fields it is about and leaves the
// others at their defaults.
ChannelNameInput Channel(int channel) {
    ChannelNameInput in;
    in.channel = channel;
    return in;
}

// Each input is built by a lambda called on the spot, so no case sees another's changes.
TEST(OutputNames, ChannelFileNames) {
    struct Case {
        const char* what;
        ChannelNameInput in;
        const char* name;
    } cases[] = {
        {"plain channel", Channel(3), "song[CHL03].wav"},
        {"numbered from 1",
         [] {
             // Channels count from 0 inside, so channel 3 is written as 04.
             auto in = Channel(3);
             in.channelNumbers = true;
             return in;
         }(),
         "song[CHL04].wav"},
        {"VST bus",
         [] {
             // The bus tag takes the place of the channel's: the 5 appears nowhere in the name.
             auto in = Channel(5);
             in.vstBus = 2;
             return in;
         }(),
         "song[BUS02].wav"},
        {"SoundFont long name",
         [] {
             // The bank is named without its folder and extension, so /banks/GM.sf2 becomes GM.
             auto in = Channel(0);
             in.longNames = true;
             in.source = Source::SoundFont;
             in.bankFile = "/banks/GM.sf2";
             in.presetName = "Grand Piano";
             return in;
         }(),
         "song[CHL00,GM,Grand Piano].wav"},
        {"SoundFont on a VST bus with its bus mates",
         [] {
             auto in = Channel(1);
             in.vstBus = 1;
             in.longNames = true;
             in.source = Source::SoundFont;
             in.bankFile = "/banks/GM.sf2";
             in.presetName = "Strings";
             in.busPresetNames = {"Choir", "Pad"};
             return in;
         }(),
         "song[BUS01,GM,Strings+Choir+Pad].wav"},
        {"VST instrument on channels 0 and 1",
         [] {
             // The shift to numbering from 1 applies to the other channels too: 0 and 1 become
             // 01+02.
             auto in = Channel(0);
             in.longNames = true;
             in.channelNumbers = true;
             in.source = Source::VstInstrument;
             in.otherChannels = {1};
             in.instrumentName = "Synth One";
             return in;
         }(),
         "song[CHL01+02,VSTI;Synth One].wav"},
        {"VST instrument without slot adds nothing",
         [] {
             // The instrument name is set all the same, to show that the missing slot alone keeps
             // it out.
             auto in = Channel(2);
             in.longNames = true;
             in.source = Source::VstInstrument;
             in.hasInstrumentSlot = false;
             in.instrumentName = "Synth One";
             return in;
         }(),
         "song[CHL02].wav"},
        {"characters a file name cannot hold",
         [] {
             // Every forbidden character has its own substitute, such as a semicolon for the colon
             // and # for the slash.
             auto in = Channel(9);
             in.longNames = true;
             in.source = Source::SoundFont;
             in.bankFile = "My:Bank?.sf2";
             in.presetName = "A*B\"C\\D/E<F>G";
             return in;
         }(),
         "song[CHL09,My;Bank\u00bf,A\u00a4B~C_D#E\u00abF\u00bbG].wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChannelFileName("song.wav", c.in), c.name);
    }
    // The tag goes before the last extension, which becomes .wav even for an .mp3 name, and the
    // dot in the folder name is not mistaken for one.
    EXPECT_EQ(ChannelFileName("/out/dir.x/song.mp3", Channel(3)), "/out/dir.x/song[CHL03].wav");
}

// An empty name is made up from the channel number, unpadded and not shifted. Raw output appends
// .raw to the whole name, and the base name gains .wav only if it lacks it.
TEST(OutputNames, CreateAndBaseNames) {
    EXPECT_EQ(OutputCreateName("", 5, false), "Chnl 5.wav");
    EXPECT_EQ(OutputCreateName("song.wav", 0, true), "song.wav.raw");
    EXPECT_EQ(OutputCreateName("song.mp3", 0, true), "song.mp3.raw");
    EXPECT_EQ(OutputBaseName("/out/song"), "/out/song.wav");
    EXPECT_EQ(OutputBaseName("/out/song.wav"), "/out/song.wav");
}

} // namespace
} // namespace tv::engine
