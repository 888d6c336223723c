/*
 * Joins a bank's fields into one multi-line text, one field per line, skipping optional texts that
 * are empty.
 */
#include "player/sound_font_info.h"

#include "banks/sf2_riff.h"
#include "platform/file_util.h"
#include "platform/format.h"

namespace tv {

std::string SoundFontInfoText(const TSf2Riff& bank) {
    std::string text = "File = " + ExtractFileName(bank.FileName);
    text += "\nInternal name = " + bank.INAM + "\n";
    text += Format("SF spec version = %d.%d\n", int(bank.ifil.wMajor), int(bank.ifil.wMinor));
    // The table points at the bank's own strings instead of copying them, and its order is the
    // order of the lines shown.
    const std::pair<const char*, const std::string*> optional[] = {{"Creation Tool = ", &bank.ISFT},
                                                                   {"Copyright = ", &bank.ICOP},
                                                                   {"Creation Time = ", &bank.ICRD},
                                                                   {"Comments = ", &bank.ICMT},
                                                                   {"Engineers = ", &bank.IENG}};
    for (const auto& [label, value] : optional)
        if (!value->empty()) text += label + *value + "\n";
    // The preset count comes last and without a line break, so the text does not end in an empty
    // line.
    return text + "Number of presets = " + std::to_string(bank.AllPresets.size());
}

} // namespace tv
