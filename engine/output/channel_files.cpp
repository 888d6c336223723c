/*
 * Decides which of the 64 channels get an output file of their own, and under what name. A first
 * pass over the tracks marks the channels to write and gathers the further channels of each VST
 * instrument. A second pass, in channel order, reduces each VST bus to one file and builds the
 * names. hasNoteData goes both ways: flags the caller has set count, and new ones are added.
 */
#include "engine/output/channel_files.h"

#include "engine/output/output_names.h"

#include <algorithm>

namespace tv::engine {

namespace {

bool IsSoundFont(const ChannelFileTrack& t) {
    return !t.isVsti && !t.isAudio;
}

bool ValidChannel(int c) {
    return c >= 0 && c < 64;
}

} // namespace

std::array<ChannelFilePlan, 64> PlanChannelFiles(const ChannelFileSetup& setup,
                                                 std::array<bool, 64>& hasNoteData) {
    std::array<ChannelFilePlan, 64> plan;
    std::array<std::vector<int>, 64> otherChannels;
    for (const auto& t : setup.tracks) {
        const int c = t.channel;
        if (!ValidChannel(c) || !t.hasEvents || !t.active || t.numNotes <= 0) continue;
        if (!IsSoundFont(t) && !(t.isVsti && t.play)) continue;
        // This is set before the play test, so a muted SoundFont track can still mark its channel
        // as having notes for a later track that plays.
        if (t.hasNoteOn) hasNoteData[size_t(c)] = true;
        if (!t.play || !hasNoteData[size_t(c)]) continue;
        // An instrument writes under its first channel only. With first channel 4 and tracks on 4
        // and 5, channel 4 is written and 5 is noted as its other channel.
        if (!t.isVsti || c == t.vstiFirstChannel) {
            plan[size_t(c)].writing = true;
        } else if (ValidChannel(t.vstiFirstChannel)) {
            auto& others = otherChannels[size_t(t.vstiFirstChannel)];
            if (std::find(others.begin(), others.end(), c) == others.end()) others.push_back(c);
        }
    }

    // Buses count from 1 to 16, so index 0 stays unused.
    std::array<bool, 17> busNamed{};
    for (int c = 0; c < 64; ++c) {
        ChannelFilePlan& p = plan[size_t(c)];
        if (!p.writing) continue;
        ChannelNameInput in;
        in.channel = c;
        in.channelNumbers = setup.channelNumbers;
        in.longNames = setup.longNames;
        const int bus = setup.vstBus[size_t(c)];
        // If channels 2 and 5 are both on bus 3, channel 2 keeps the file and 5 is switched off.
        if (bus >= 1 && bus <= 16) {
            // Only the first channel of a bus gets the bus's file.
            if (busNamed[size_t(bus)]) {
                p.writing = false;
                continue;
            }
            busNamed[size_t(bus)] = true;
            in.vstBus = bus;
        }
        if (setup.longNames) {
            // The first track on the channel supplies the name, even if the first pass passed it
            // over.
            const ChannelFileTrack* first = nullptr;
            for (const auto& t : setup.tracks)
                if (t.channel == c) {
                    first = &t;
                    break;
                }
            if (first && first->isVsti) {
                in.source = ChannelNameInput::Source::VstInstrument;
                in.hasInstrumentSlot = first->vstiFirstChannel >= 0;
                in.otherChannels = otherChannels[size_t(c)];
                // They were collected in track order.
                std::sort(in.otherChannels.begin(), in.otherChannels.end());
                in.instrumentName = first->instrumentName;
            } else if (first && IsSoundFont(*first)) {
                in.source = ChannelNameInput::Source::SoundFont;
                in.bankFile = first->bankFile;
                in.presetName = first->presetName;
                // A bus file also lists the presets of the other SoundFont tracks on that bus,
                // muted ones and repeated names included.
                if (in.vstBus > 0)
                    for (const auto& t : setup.tracks)
                        if (&t != first && ValidChannel(t.channel) &&
                            setup.vstBus[size_t(t.channel)] == in.vstBus && IsSoundFont(t))
                            in.busPresetNames.push_back(t.presetName);
            }
        }
        p.name = ChannelFileName(setup.baseName, in);
    }
    return plan;
}

} // namespace tv::engine
