/*
 * Moves default effect chains between the settings held in memory and plain lists. Reading walks
 * the buses upwards and sorts each section's lines into the use mode, keys to delete and parsed
 * effects; writing replaces one section. All three functions take the section names from
 * DefaultChainSection, so a chain is found again only with the edition flag it was written with.
 */
#include "vst/chains/default_chains.h"

#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "vst/chains/effect_chain_set.h"

#include <charconv>

namespace tv {
namespace {

// The whole text must be the number: "2" gives 2, while "2x", "3" and an empty text give -1.
int UseModeOf(const std::string& text) {
    int mode = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mode);
    return ec == std::errc() && end == text.data() + text.size() && mode >= 0 && mode <= 2 ? mode
                                                                                           : -1;
}

} // namespace

DefaultChains ReadDefaultChains(MemIniFile& ini, bool edition64) {
    DefaultChains out;
    for (int bus = kMainExBus; bus <= kLastBus; ++bus) {
        const std::string section = DefaultChainSection(bus, edition64);
        const auto lines = ini.ReadSectionValues(section);
        if (lines.empty()) continue;
        out.BusesWithLines.push_back(bus);
        out.Lines += int(lines.size());
        for (const auto& [key, value] : lines) {
            if (SameText(key, "Use mode")) {
                // Any bus's "Use mode" line is consumed here, so it never becomes an effect; only
                // a valid one of MainEx is kept.
                if (const int mode = UseModeOf(value); mode >= 0 && bus == kMainExBus)
                    out.UseMode = mode;
                continue;
            }
            if (key.starts_with('?')) {
                ini.DeleteKey(section, key);
                continue;
            }
            out.Effects.push_back({bus, key, ParseFxDefaultValue(value)});
        }
    }
    return out;
}

void WriteDefaultChain(MemIniFile& ini, bool edition64, int bus, int useMode,
                       const std::vector<DefaultEffect>& effects) {
    const std::string section = DefaultChainSection(bus, edition64);
    // Erased first, so that effects gone from the chain leave no key behind.
    ini.EraseSection(section);
    if (bus == kMainExBus) ini.WriteInteger(section, "Use mode", useMode);
    for (const DefaultEffect& fx : effects)
        if (!fx.Name.empty()) ini.WriteString(section, fx.Name, FormatFxDefaultValue(fx.Value));
}

void EraseDefaultChains(MemIniFile& ini, bool edition64) {
    for (int bus = kMainExBus; bus <= kLastBus; ++bus)
        ini.EraseSection(DefaultChainSection(bus, edition64));
}

} // namespace tv
