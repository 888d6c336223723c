/*
 * Builds the popup's captions together with the program number each item stands for. Percussion
 * channels get the kit list with presets from bank 128, other channels the General MIDI list with
 * presets from bank 0.
 */
#include "editors/midi/program_popup_texts.h"

#include "core/names.h"

#include <cstdio>

namespace tv {

std::vector<ProgramPopupItem> ProgramPopupItems(bool drumChannel, bool channelNumbers,
                                                const PresetNameOf& presetName) {
    std::vector<ProgramPopupItem> items;
    // A caption longer than 255 characters is cut by snprintf, not written past the end.
    char text[256];
    if (drumChannel) {
        for (int i = 0; i < 16; ++i) {
            const int program = DrumKitProgram(i);
            const std::string kit = DrumPatch(program);
            // An empty std::function tests false; calling it would throw.
            if (presetName)
                std::snprintf(text, sizeof text, "%s -> %s", kit.c_str(),
                              presetName(128, program).c_str());
            else
                std::snprintf(text, sizeof text, "%s", kit.c_str());
            items.push_back({text, program});
        }
        return items;
    }
    const auto& names = GMProgramNames();
    for (int program = 0; program < 128; ++program) {
        // Only the caption shifts: program 0 may show as 1, but its Tag stays 0.
        const int shown = program + (channelNumbers ? 1 : 0);
        const std::string& gm = names[size_t(program)];
        if (presetName)
            std::snprintf(text, sizeof text, "%2d: %s -> %s", shown, gm.c_str(),
                          presetName(0, program).c_str());
        else
            std::snprintf(text, sizeof text, "%2d: %s", shown, gm.c_str());
        items.push_back({text, program});
    }
    return items;
}

} // namespace tv
