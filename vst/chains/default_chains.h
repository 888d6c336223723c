// The default effect chains of the settings file: one section per bus (MainEx with its
// "Use mode"), one key per effect named after its library, the value as FxDefaultValue.
// Reading deletes the invalid keys (beginning with "?"); saving rewrites a bus's section
// whole; erasing removes the edition's 18 sections.
#pragma once
#include "vst/chains/fx_default_value.h"

#include <string>
#include <vector>

namespace tv {

class MemIniFile;

struct DefaultEffect {
    int Bus = 0;
    std::string Name;
    FxDefaultValue Value;
};

struct DefaultChains {
    std::vector<DefaultEffect> Effects; // buses -1..16, each in chain order
    std::vector<int> BusesWithLines;    // in reading order
    int UseMode = -1;                   // MainEx "Use mode" 0..2; -1 none stored
    int Lines = 0;                      // every line read, "Use mode" and invalid keys included
};

// Reads every bus; invalid keys are deleted from ini (the caller writes the file when
// Lines > 0 and it wants them gone on disk).
DefaultChains ReadDefaultChains(MemIniFile& ini, bool edition64);
// Rewrites one bus's section; useMode is written for MainEx only.
void WriteDefaultChain(MemIniFile& ini, bool edition64, int bus, int useMode,
                       const std::vector<DefaultEffect>& effects);
void EraseDefaultChains(MemIniFile& ini, bool edition64);

} // namespace tv
