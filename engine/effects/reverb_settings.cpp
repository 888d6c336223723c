/*
 * Holds one settings record per output, moves the records to and from an INI section, and runs an
 * output's reverb and equalizer on its block. Each output has its own key for amount, width, room
 * and the enabled flag, while damping and model are lists across all outputs, so reading one
 * output combines its key with its element of both lists. Which kind of reverb sounds is one
 * atomic value shared by all outputs, apart from the per-output Model.
 */
#include "engine/effects/reverb_settings.h"

#include "engine/effects/effect_values.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_instances.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tv::engine {
namespace {

constexpr const char* kSection = "Reveerb";

// The main output comes first, so the element of output i stands at i + 1, where
// ReadReeverbDataArrangement looks for it.
std::string JoinList(int TReverbSettings::*field) {
    std::string text;
    for (int i = -1; i <= 63; ++i) {
        if (i > -1) text += ',';
        text += std::to_string(ReverbSettings(i).*field);
    }
    return text;
}

} // namespace

TReverbSettings& ReverbSettings(int index) {
    static std::array<TReverbSettings, 65> records;
    if (index < -1 || index > 63) throw std::out_of_range("reverb settings index");
    return records[static_cast<size_t>(index + 1)];
}

std::atomic<int>& ReverbModel() {
    static std::atomic<int> model{0};
    return model;
}

std::string ReverbKey(int index) {
    return index < 0 ? std::string("Default") : "Chnl " + std::to_string(index);
}

void SaveReeverbDataArrangement(MemIniFile& ini) {
    for (int i = -1; i <= 63; ++i) {
        const TReverbSettings& s = ReverbSettings(i);
        ini.WriteString(kSection, ReverbKey(i),
                        std::to_string(s.Amount) + "," + std::to_string(s.Width) + "," +
                            std::to_string(s.Room) + "," + (s.Enabled ? "1" : "0"));
    }
    ini.WriteString(kSection, "Damping", JoinList(&TReverbSettings::Damping));
    ini.WriteString(kSection, "Model", JoinList(&TReverbSettings::Model));
}

void ReadReeverbDataArrangement(TReverbSettings& settings, int index, const MemIniFile& ini) {
    // Cleared first, so an output without a key comes back disabled while its other fields,
    // FromArr included, keep what they held.
    settings.Enabled = false;
    if (!ini.ValueExists(kSection, ReverbKey(index))) return;
    const std::vector<std::string> parts = SplitValues(ini.ReadString(kSection, ReverbKey(index)));
    if (parts.size() != 4) {
        settings.FromArr = false;
        return;
    }
    settings.Amount = IntOr(parts[0], 0);
    settings.Width = IntOr(parts[1], 0);
    settings.Room = IntOr(parts[2], 0);
    settings.Enabled = IntOr(parts[3], 0) > 0;
    const size_t element = static_cast<size_t>(index + 1);
    const auto damping = SplitValues(ini.ReadString(kSection, "Damping"));
    // A list that is too short or has an unreadable element falls back to 10. Output 3 reads
    // element 4.
    settings.Damping = element < damping.size() ? IntOr(damping[element], 10) : 10;
    const auto model = SplitValues(ini.ReadString(kSection, "Model"));
    settings.Model = element < model.size() ? IntOr(model[element], -1) : -1;
    // A stored 0 becomes -1, the comb page with plate preset 0 remembered. Positive values count
    // from 1, so 3 selects preset 2.
    if (settings.Model == 0) settings.Model = -1;
    if (settings.Model > 0) PlateReverb(index).SelectProgram(settings.Model - 1);
    settings.FromArr = true;
}

void ApplyReverbSettings(const TReverbSettings& settings, TfReeverb& reverb) {
    reverb.SetAmount(std::clamp(settings.Amount, 0, 100));
    reverb.SetWidth(std::clamp(settings.Width, 0, 100));
    reverb.SetRoomSize(std::clamp(settings.Room, -92, 7));
    reverb.SetDamp(static_cast<float>(std::clamp(settings.Damping, 0, 100)) / 100);
}

void ProcessOutputEffects(int index, float* Left, float* Right) {
    if (ReverbSettings(index).Enabled) {
        if (ReverbModel().load(std::memory_order_relaxed) == 0)
            CombReverb(index).Process(Left, Right);
        else
            PlateReverb(index).Process(Left, Right);
    }
    TEqualizer& eq = Equalizers()[static_cast<size_t>(index + 1)];
    if (eq.Enabled) eq.Process(Left, Right);
}

} // namespace tv::engine
