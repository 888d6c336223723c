// Presets of FluidR3_GM copied into a copy of TimGM6mb, saved and read back by sf2dump: each
// copy lists the source preset's zones, and an instrument copied for one preset is reused by the
// second copy of it.
#include "banks/sf2_riff.h"
#include "banks/sf2_writer.h"
#include "editors/soundfont/preset_copy.h"
#include "platform/file_util.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <set>

namespace tv {
namespace {

const std::string kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// The zone lines sf2dump lists for the preset named name (header line left out).
std::string Zones(const std::string& dump, const std::string& name, int bank, int program) {
    const std::string header = "\t" + name + " (Preset: " + std::to_string(program) +
                               ", Bank: " + std::to_string(bank) + ", Preset bag: ";
    const size_t at = dump.find(header, dump.find("\nPresets ("));
    if (at == std::string::npos) return {};
    const size_t start = dump.find('\n', at) + 1;
    size_t end = start;
    // The next preset header is a line starting with one tab and no second one.
    while (end < dump.size()) {
        const size_t next = dump.find('\n', end);
        if (next == std::string::npos) return dump.substr(start);
        if (next + 2 < dump.size() && dump[next + 1] == '\t' && dump[next + 2] != '\t' &&
            dump[next + 2] != ' ')
            return dump.substr(start, next + 1 - start);
        end = next + 1;
    }
    return dump.substr(start);
}

TEST(SfEditCopyPresetsPeers, FluidPresetsInATimCopyKeepTheirZonesAndShareInstruments) {
    if (!FileExists(kTim) || !FileExists(kFluid) || !test::HaveTool("sf2dump"))
        GTEST_SKIP() << "banks or sf2dump missing";
    test::ScriptedUi ui;
    const std::string target = test::TempPath("tim_with_fluid.sf2");
    ASSERT_TRUE(CopyFile(kTim, target));
    auto bank = TSf2Riff::Create(target, false, false);
    auto fluid = TSf2Riff::Create(kFluid, false, false);
    ASSERT_NE(bank->FileType, ftype::Unreadable);
    ASSERT_NE(fluid->FileType, ftype::Unreadable);
    std::vector<RPresetData*> sources;
    for (auto& p : fluid->AllPresets)
        if (p->Bank == 0 && (p->Preset == 0 || p->Preset == 40 || p->Preset == 73))
            sources.push_back(p.get());
    ASSERT_EQ(sources.size(), 3u);
    std::set<RInstData*> played;
    for (RPresetData* p : sources)
        for (size_t l = 1; l < p->Layers.size(); ++l)
            played.insert(p->Layers[l].Inst);
    const size_t insts = bank->AllInsts.size();
    sources.push_back(sources[0]); // the same preset again reuses what the first copy made
    PresetCopyAnswers answers;
    RPresetData* last = nullptr;
    ASSERT_EQ(CopyPresetList(*bank, sources, {true, true, collide::NextBank}, answers, last), 4);
    EXPECT_EQ(bank->AllInsts.size(), insts + played.size());
    std::string written = test::TempPath("tim_with_fluid_saved.sf2");
    bool snapshot = false;
    ASSERT_EQ(SaveSoundFont(*bank, written, false, true, false, false, snapshot), 0);
    const std::string theirs = test::Run("sf2dump '" + kFluid + "' 2>/dev/null");
    const std::string ours = test::Run("sf2dump '" + written + "' 2>/dev/null");
    for (size_t i = 0; i < 3; ++i) {
        const RPresetData& p = *sources[i];
        SCOPED_TRACE(p.PresetName);
        const std::string zones = Zones(theirs, p.PresetName, p.Bank, p.Preset);
        ASSERT_FALSE(zones.empty());
        EXPECT_EQ(Zones(ours, p.PresetName, 1, p.Preset), zones);
    }
    EXPECT_EQ(Zones(ours, sources[0]->PresetName, 2, 0),
              Zones(theirs, sources[0]->PresetName, 0, 0));
}

} // namespace
} // namespace tv
