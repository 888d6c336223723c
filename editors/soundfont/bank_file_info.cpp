/*
 * Carries a bank's descriptive fields to and from rows of text and works out its usage statistics.
 * The order of the file information rows is a contract: the code that applies edits reads them by
 * index, and the check for editable rows counts one higher because of the grid's title row. A row
 * added or moved in one place must be followed in the others.
 */
#include "editors/soundfont/bank_file_info.h"

#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "platform/file_util.h"
#include "platform/format.h"

#include <charconv>
#include <unordered_set>

namespace tv {
namespace {

// The whole text has to be a number: an empty text, "1a" or a value too large for int gives def.
int NumberOr(std::string_view text, int def) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : def;
}

// Reports a change just when the values differ, so that applying untouched rows returns false.
bool Take(std::string& field, const std::string& value) {
    if (field == value) return false;
    field = value;
    return true;
}

} // namespace

InfoRows FileInfoRows(const TSf2Riff& bank) {
    return {
        {"Folder", ExtractFilePath(bank.FileName)},
        {"File name", ExtractFileName(bank.FileName)},
        {"Internal name", bank.INAM},
        {"Version", Format("%d.%d", bank.ifil.wMajor, bank.ifil.wMinor)},
        {"Date", bank.ICRD},
        {"Designer", bank.IENG},
        {"Copyright", bank.ICOP},
        {"Comments", bank.ICMT},
        {"Target Engine", bank.ISNG},
    };
}

bool InfoRowEditable(int gridRow, bool browserActive) {
    if (browserActive) return false;
    // Of rows 0 to 9 this leaves 3 and 5 to 8. Grid row 3 is index 2 of the rows, the internal
    // name.
    return gridRow != 0 && gridRow != 1 && gridRow != 2 && gridRow != 4 && gridRow != 9;
}

bool ApplyFileInfo(TSf2Riff& bank, const InfoRows& rows) {
    // A short list is refused before anything is written, since the indexes below reach up to 7
    // and a full set has nine rows.
    if (rows.size() < 9) return false;
    bool changed = false;
    const std::string& version = rows[3].second;
    // With version 2.1 in the bank, "3.x" gives 3.1, and ".5" leaves both parts alone. In "2.4.1"
    // the second part is "4.1", which is no number, so the old minor stays.
    if (const size_t dot = version.find('.'); dot != std::string::npos && dot > 0) {
        const int major = NumberOr(std::string_view(version).substr(0, dot), bank.ifil.wMajor);
        const int minor = NumberOr(std::string_view(version).substr(dot + 1), bank.ifil.wMinor);
        changed |= major != bank.ifil.wMajor || minor != bank.ifil.wMinor;
        bank.ifil.wMajor = uint16_t(major);
        bank.ifil.wMinor = uint16_t(minor);
    }
    changed |= Take(bank.INAM, rows[2].second);
    changed |= Take(bank.ICRD, rows[4].second);
    changed |= Take(bank.IENG, rows[5].second);
    changed |= Take(bank.ICOP, rows[6].second);
    changed |= Take(bank.ICMT, rows[7].second);
    return changed;
}

InfoRows StatisticsRows(TSf2Riff& bank, bool newSamples, bool newInsts) {
    // One pass over the zones and layers instead of a search per sample and instrument
    // (the counts are those of SampleInUse and InstrumentInUse).
    std::unordered_set<const RSampleData*> usedSamples;
    int instGens = 0;
    for (const auto& i : bank.AllInsts) {
        if (!i) continue;
        // Zone 0 is the global zone and doesn't count as a use of a sample, so the loop starts at
        // 1. A null sample in the set does no harm, because the count below skips null entries.
        for (int z = 1; z < i->numSplits(); ++z)
            usedSamples.insert(i->SplitIGENs[size_t(z)].Sample);
        instGens += GetNumIGENS(i.get());
    }
    // Layer 0 is global in the same way. An instrument counts as used as soon as one other layer
    // of a preset points to it.
    std::unordered_set<const RInstData*> usedInsts;
    for (const auto& p : bank.AllPresets)
        if (p)
            for (int l = 1; l < p->numLayers(); ++l)
                usedInsts.insert(p->Layers[size_t(l)].Inst);
    int unusedSamples = 0;
    for (const auto& s : bank.AllSamples)
        if (s && !usedSamples.contains(s.get())) ++unusedSamples;
    int unusedInsts = 0;
    for (const auto& i : bank.AllInsts)
        if (i && !usedInsts.contains(i.get())) ++unusedInsts;
    int presetGens = 0;
    for (size_t p = 0; p < bank.AllPresets.size(); ++p)
        presetGens += GetNumPGENS(bank, int(p));
    // A count of 1 stays "1" and 2 becomes "2 - PURGE!", or plain "2" right after adding, when new
    // items may not be in use yet.
    auto purge = [](int count, bool justAdded) {
        return std::to_string(count) + (count >= 2 && !justAdded ? " - PURGE!" : "");
    };
    // The totals are list sizes and include empty slots, which the unused counts leave out.
    return {
        {"Nr of samples", std::to_string(bank.AllSamples.size())},
        {"Nr of samples not used", purge(unusedSamples, newSamples)},
        {"Nr of instruments", std::to_string(bank.AllInsts.size())},
        {"Nr of instruments not used", purge(unusedInsts, newInsts)},
        {"Nr of  presets", std::to_string(bank.AllPresets.size())},
        {"Nr of instrument generators", std::to_string(instGens) + " (<=65536)"},
        {"Nr of preset generators", std::to_string(presetGens) + " (<=65536)"},
    };
}

} // namespace tv
