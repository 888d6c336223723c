// Real data: for every preset of TimGM6mb.sf2 and every key at velocity 100, the counting mode
// of the voice start matches the zones whose ranges sf2dump (gigtools) lists as matching.
#include "banks/sf2_riff.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/scripted_ui.h"
#include "voice_start_fixture.h"

#include <map>
#include <regex>
#include <sstream>

namespace tv::engine {
namespace {

// Checks the engine's voice start against an independent reading of the same soundfont. The output
// of sf2dump is parsed in one pass into two maps, one of instruments and one of presets, linked by
// instrument name. Counting walks from a preset's matching layers to the matching splits of the
// instruments they name, and the test compares that number with the engine's for each key. A
// second pass then builds voices for key 60. Without the soundfont or the tool the test is
// skipped.
struct Range {
    int lo = 0, hi = 127;
    bool Contains(int v) const { return v >= lo && v <= hi; }
};

struct PeerRegion {
    Range key, vel;
    std::string target; // instrument of a preset region; a sample name for a split
};

using PeerZones = std::map<std::string, std::vector<PeerRegion>>;

// "None" keeps the full default range 0 to 127, so a region without limits matches every key or
// velocity, while "36-48" gives lo 36 and hi 48.
Range ParseRange(const std::string& text) {
    Range r;
    if (text != "None") std::sscanf(text.c_str(), "%d-%d", &r.lo, &r.hi);
    return r;
}

// Instruments by name and presets by "bank:program", with the regions that play something.
void ParseSf2Dump(const std::string& text, PeerZones& instruments, PeerZones& presets) {
    static const std::regex instrument(R"(^\t([^\t].*) \(Instrument bag: \d+\)$)");
    static const std::regex preset(R"(^\t([^\t].*) \(Preset: (\d+), Bank: (\d+), Preset bag)");
    static const std::regex ranges(R"(^\t\t    Key range=(\S+), Velocity range=(\S+)$)");
    static const std::regex sample(R"(^\t\t    Sample: (.*?), Fine Tune)");
    static const std::regex inst(R"(^\t\t    Instrument: (.*)$)");
    std::istringstream in(text);
    std::vector<PeerRegion>* zones = nullptr;
    PeerRegion current;
    bool inPresets = false;
    // A region is complete only when the next header or the end of the text arrives, so flush must
    // run before zones moves on, or the last region would land in the wrong list. Regions without
    // a target are dropped, and the reset keeps ranges from leaking into the next region.
    auto flush = [&] {
        if (zones && !current.target.empty()) zones->push_back(current);
        current = PeerRegion{};
    };
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Presets (")) {
            flush();
            inPresets = true;
            zones = nullptr;
        } else if (!inPresets && std::regex_search(line, m, instrument)) {
            flush();
            zones = &instruments[m[1].str()];
        } else if (inPresets && std::regex_search(line, m, preset)) {
            flush();
            // The line gives the program before the bank, so the groups are swapped to build the
            // same "bank:program" key the test forms from the engine's presets.
            zones = &presets[m[3].str() + ":" + m[2].str()];
        } else if (line.starts_with("\t\tRegion ")) {
            flush();
        } else if (std::regex_search(line, m, ranges)) {
            current.key = ParseRange(m[1].str());
            current.vel = ParseRange(m[2].str());
        } else if (std::regex_search(line, m, inPresets ? inst : sample)) {
            current.target = m[1].str();
        }
    }
    flush();
}

// Each matching split counts once per matching layer: two layers naming an instrument with two
// matching splits give 4. An instrument name missing from the map makes at() throw.
int PeerCount(const PeerZones& instruments, const std::vector<PeerRegion>& layers, int key,
              int vel) {
    int n = 0;
    for (const PeerRegion& layer : layers) {
        if (!layer.key.Contains(key) || !layer.vel.Contains(vel)) continue;
        for (const PeerRegion& split : instruments.at(layer.target))
            n += split.key.Contains(key) && split.vel.Contains(vel);
    }
    return n;
}

class CreateWaveTimGm6mb : public test::VoiceStartTest {};

TEST_F(CreateWaveTimGm6mb, CountingModeMatchesSf2dumpRanges) {
    const std::string path = test::TimGm6mbPath();
    if (path.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    if (!test::HaveTool("sf2dump")) GTEST_SKIP() << "sf2dump (gigtools) is not installed";
    PeerZones instruments, presets;
    ParseSf2Dump(test::Run("sf2dump '" + path + "' 2>/dev/null"), instruments, presets);
    ASSERT_FALSE(presets.empty());

    test::ScriptedUi ui;
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(path, false, false);
    ASSERT_EQ(bank->FileType, ftype::Sf2);
    ASSERT_EQ(bank->AllPresets.size(), presets.size());
    int voices = 0;
    for (const auto& p : bank->AllPresets) {
        const std::string id = std::to_string(p->Bank) + ":" + std::to_string(p->Preset);
        SCOPED_TRACE(id);
        ASSERT_TRUE(presets.contains(id));
        for (int key = 0; key < 128; ++key) {
            test::TestNote note(key, 100);
            // Key 0 is looked up as key 1, so the engine must give key 0 the count of key 1.
            const int expected = PeerCount(instruments, presets[id], std::max(key, 1), 100);
            ASSERT_EQ(note.Count(p.get()), expected) << "key " << key;
            // The sum guards against a comparison that passes only because both sides are 0
            // everywhere.
            voices += expected;
        }
    }
    EXPECT_GT(voices, 0);

    // Building them gives the same numbers, each voice within its sample's data.
    for (const auto& p : bank->AllPresets) {
        test::TestNote note(60, 100);
        const int n = note.Count(p.get());
        ASSERT_EQ(note.Create(p.get()), n);
        for (size_t i = 0; i < note.Voices(); ++i) {
            EXPECT_GT(note.V(i).WcShiftFactor, 0u);
            if (note.V(i).WLoopType != 0) {
                // The cast turns a negative loop end into a huge number, so it fails too.
                EXPECT_LT(uint32_t(note.V(i).WELoop), note.V(i).WSize);
            }
        }
    }
}

} // namespace
} // namespace tv::engine
