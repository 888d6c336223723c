// Which channels of a render get a file of their own ("Separate channels") and under which
// names: one file per channel with notes, one per active VST bus, one per multi-channel VST
// instrument (its first channel, the others named with "+%.2d").
#pragma once
#include <array>
#include <string>
#include <vector>

namespace tv::engine {

// One track as the per-channel files see it; the render fills these from its track table.
struct ChannelFileTrack {
    int channel = -1; // MIDI channel 0..63, -1 none
    bool hasEvents = false;
    bool active = false;
    bool play = false;
    int numNotes = 0;
    bool hasNoteOn = false;    // any of its events is a note-on
    bool isVsti = false;       // plays a VST instrument (otherwise a SoundFont track)
    bool isAudio = false;      // an audio track
    int vstiFirstChannel = -1; // the first channel of its instrument; -1 no instrument slot
    std::string instrumentName;
    std::string bankFile;   // bank of the track's first program
    std::string presetName; // its current preset
};

struct ChannelFileSetup {
    std::vector<ChannelFileTrack> tracks; // in track order
    std::array<int, 64> vstBus{};         // active VST bus (1..16) a channel feeds, 0 none
    bool longNames = false;
    bool channelNumbers = false;
    std::string baseName; // the master file's name
};

struct ChannelFilePlan {
    bool writing = false; // a file is wanted for the channel
    std::string name;     // set for the channels that get a file
};

// The channels' files; channels with note data of the tracks that count are marked in
// hasNoteData.
std::array<ChannelFilePlan, 64> PlanChannelFiles(const ChannelFileSetup& setup,
                                                 std::array<bool, 64>& hasNoteData);

} // namespace tv::engine
