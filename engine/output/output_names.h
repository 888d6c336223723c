// File names of a render's outputs: the master file, the per-channel files ("[CHL03",
// "[BUS01" with the long-name parts) and the raw file of a normalised render.
#pragma once
#include <string>
#include <vector>

namespace tv::engine {

// What names one channel's file; filled by the render from its tracks.
struct ChannelNameInput {
    int channel = 0;             // MIDI channel 0..63
    bool channelNumbers = false; // the setup counts channels from 1
    int vstBus = 0;              // active VST bus the channel feeds (1..16), 0 none
    bool longNames = false;
    // The first track of the channel, for long names.
    enum class Source { None, SoundFont, VstInstrument } source = Source::None;
    bool hasInstrumentSlot = true;  // VST instrument tracks: the render bound the instrument
    std::vector<int> otherChannels; // further channels of a multi-channel instrument
    std::string instrumentName;     // VST instrument
    std::string bankFile;           // SoundFont: the bank of the track's first program
    std::string presetName;         // SoundFont: the track's current preset
    std::vector<std::string> busPresetNames; // other tracks on the same VST bus
};

// The bracketed text of a channel file, without "].wav": "[CHL03,GM,Piano".
std::string ChannelFileTag(const ChannelNameInput& in);
// baseName with its extension replaced by the tag and "].wav": song[CHL03].wav.
std::string ChannelFileName(const std::string& baseName, const ChannelNameInput& in);
// The characters a file name cannot hold, each replaced by one other character.
std::string ReplaceFileNameChars(const std::string& text);
// The name an output is created under: "Chnl n.wav" without a name, ".raw" appended when
// normalising (the raw render).
std::string OutputCreateName(const std::string& name, int channel, bool normalize);
// The master file's base name: ".wav" appended when the name has no extension.
std::string OutputBaseName(const std::string& name);

} // namespace tv::engine
