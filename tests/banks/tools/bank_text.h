// A bank as stable text: INFO texts, version, presets with layers, instruments with splits,
// sample headers. Used by bankdump to compare banks across changes.
#pragma once
#include "banks/sf2_riff.h"

#include <ostream>

namespace tv {

void WriteBankText(std::ostream& out, const TSf2Riff& bank);

} // namespace tv
