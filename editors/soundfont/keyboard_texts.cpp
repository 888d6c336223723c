/*
 * Formats the keyboard's captions and zone information. KeyCaption takes its letter from
 * PcKeyLetterOf, and WheelCaption depends on the "Vel =" that KeyCaption writes, so the two
 * wordings must change together.
 */
#include "editors/soundfont/keyboard_texts.h"

#include "editors/soundfont/keyboard_keys.h"
#include "platform/format.h"

#include <algorithm>

namespace tv::sf {

std::string KeyCaption(int note, const std::string& keyName, int velocity, int liveOctave) {
    const char letter = PcKeyLetterOf(note, liveOctave);
    const std::string pcKey = letter ? std::string(", PC key = ") + letter : std::string();
    return Format("Key# %d = %s, Vel = %d%s", note, keyName.c_str(), velocity, pcKey.c_str());
}

std::string WheelCaption(const std::string& caption, int velocity) {
    const size_t at = caption.find("Vel =");
    if (at == std::string::npos) return caption;
    // "Vel =" has five characters, so at + 6 also keeps the space after it; a PC key hint behind
    // the old velocity is dropped.
    const size_t keep = std::min(at + 6, caption.size());
    return caption.substr(0, keep) + std::to_string(velocity);
}

int OctaveNumber(int note, bool middleC3) {
    return note / 12 - (middleC3 ? 2 : 0);
}

std::string KeyInfoText(KeyInfoKind kind, const std::string& keyName, int note, int velocity,
                        bool middleC3, const std::vector<int>& zones) {
    std::string list;
    for (int zone : zones)
        list += (list.empty() ? "" : " + ") + std::to_string(zone);
    if (list.empty()) list = "Nothing found for this key/velocity!";
    // Both forms take the same arguments in the same order, because the single Format call below
    // serves either one.
    const char* form = kind == KeyInfoKind::Splits ? "%s%d[#%d][Vel=%d] (Splits:%s)"
                                                   : "%s%d[#%d][Vel=%d] (Layers:%s)";
    return Format(form, keyName.c_str(), OctaveNumber(note, middleC3), note, velocity,
                  list.c_str());
}

} // namespace tv::sf
