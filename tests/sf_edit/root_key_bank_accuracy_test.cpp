// The detected pitch over the melodic samples of Debian's General MIDI banks: a change made by
// the pitch change is found again, and the detected pitch agrees with the banks' own tuning.
#include "banks/sf2_riff.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/pitch_change.h"
#include "editors/soundfont/root_key_detect.h"
#include "platform/file_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace tv {
namespace {

struct BankCase {
    const char* file;
    double repitchShare;  // pairs within 3 cents of the change
    double rightKeyShare; // samples within 50 cents of the bank's pitch
    double tunedShare;    // samples within 3 cents of it
    size_t everyNth;      // samples looked at without TONVALE_ALL_BANK_SAMPLES
};
const BankCase kBanks[] = {{"FluidR3_GM.sf2", 0.98, 0.88, 0.45, 30},
                           {"TimGM6mb.sf2", 0.93, 0.82, 0.30, 2}};

// The pitch in cents each melodic sample is meant to sound at (zone root key or the header's,
// less coarse tune, fine tune and the header's correction), or none when its zones disagree.
std::map<RSampleData*, std::optional<int>> MelodicSamples(TSf2Riff& bank) {
    std::set<RInstData*> melodic;
    for (const auto& preset : bank.AllPresets)
        if (preset->Bank != 128)
            for (const RPresetLayersData& layer : preset->Layers)
                if (layer.Inst) melodic.insert(layer.Inst);
    std::map<RSampleData*, std::optional<int>> pitch;
    for (RInstData* inst : melodic) {
        const RInstGenList* global = &inst->SplitIGENs[0];
        for (const RInstGenList& split : inst->SplitIGENs) {
            RSampleData* s = split.Sample;
            if (!s || s->SampleType >= smpl::RomFirst) continue;
            int16_t root = 0, coarse = 0, fine = 0;
            if (!GetIGENValueOrGlobal(split, 58, root, global) || root < 0 || root > 127)
                root = s->OriginalKey;
            GetIGENValueOrGlobal(split, 51, coarse, global);
            GetIGENValueOrGlobal(split, 52, fine, global);
            const int cents = (root - coarse) * 100 - fine - s->Correction;
            const auto [at, fresh] = pitch.emplace(s, cents);
            if (!fresh && at->second != cents) at->second.reset();
        }
    }
    return pitch;
}

double DetectedCents(std::span<const int16_t> wave, const RSampleData& s, double r = 1) {
    PitchSource src;
    src.Wave = wave;
    src.NumSamples = uint32_t(wave.size());
    src.SampleRate = s.SampleRate;
    src.Startloop = uint32_t(std::lround(s.Startloop * r));
    src.Endloop = uint32_t(std::lround(s.Endloop * r));
    const PitchAnalysis a = CalcFFT(src);
    return a.FFTFreq > 0 ? a.FFTRootKey * 100.0 - a.FFTCorr : NAN;
}

TEST(SfEditRootKeyAccuracy, DebianBanksRepitchedAndAgainstTheirTuning) {
    for (const BankCase& c : kBanks) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string("/usr/share/sounds/sf2/") + c.file;
        if (!FileExists(path)) GTEST_SKIP() << path << " is not installed";
        auto bank = TSf2Riff::Create(path, false, false);
        ASSERT_NE(bank->FileType, 255);
        int pairs = 0, pairsWithin = 0, tuned = 0, rightKey = 0, within3 = 0;
        std::map<int, int> spread;       // error in 10-cent steps
        std::map<int, int> changeSpread; // re-pitch error: 3, 10, 50 cents or more
        // Every sample with TONVALE_ALL_BANK_SAMPLES set (minutes in a sanitizer build), else
        // an even spread.
        const auto samples = MelodicSamples(*bank);
        const size_t stride = std::getenv("TONVALE_ALL_BANK_SAMPLES") ? 1 : c.everyNth;
        size_t index = 0;
        for (const auto& [sample, meant] : samples) {
            if (index++ % stride != 0) continue;
            if (sample->NumSamples < 2048 || !bank->GetRSampleDataWav(sample)) continue;
            const TWaveArr& wave = *sample->Wave();
            const double detected = DetectedCents(wave, *sample);
            if (meant && !std::isnan(detected)) {
                const double error = detected - *meant;
                ++tuned;
                rightKey += std::abs(error) <= 50;
                within3 += std::abs(error) <= 3;
                ++spread[std::clamp(int(std::lround(error / 10)), -6, 6)];
            }
            if (sample->NumSamples < 4096 || std::isnan(detected)) continue;
            for (int cents : {37, -113}) {
                PitchPlan plan;
                const double r = PitchLengthFactor(0, 0, cents);
                ASSERT_EQ(PlanPitchChange(r, uint32_t(wave.size()), plan), PitchPlanResult::Ready);
                const std::vector<int16_t> pitched = ResampleWave(wave, plan);
                const double change = DetectedCents(pitched, *sample, r) - detected;
                ++pairs;
                const double miss = std::abs(change - cents);
                pairsWithin += miss <= 3;
                ++changeSpread[miss <= 3 ? 3 : miss <= 10 ? 10 : miss <= 50 ? 50 : 100];
            }
        }
        std::printf("%s: re-pitched %d of %d pairs within 3 cents; against the bank's pitch "
                    "%d of %d right key, %d within 3 cents\n",
                    c.file, pairsWithin, pairs, rightKey, tuned, within3);
        for (const auto& [miss, count] : changeSpread)
            std::printf("  re-pitch miss %s %d cents: %d\n", miss == 100 ? "over" : "up to",
                        miss == 100 ? 50 : miss, count);
        for (const auto& [step, count] : spread)
            std::printf("  %+4d cents%s: %d\n", step * 10, std::abs(step) == 6 ? " or beyond" : "",
                        count);
        ASSERT_GT(pairs, 0);
        ASSERT_GT(tuned, 0);
        // The shares hold over every sample; a spread of a few dozen allows a few points less.
        const double slack = stride == 1 ? 0 : 0.05;
        EXPECT_GE(pairsWithin, (c.repitchShare - slack) * pairs);
        EXPECT_GE(rightKey, (c.rightKeyShare - slack) * tuned);
        EXPECT_GE(within3, (c.tunedShare - slack) * tuned);
    }
}

} // namespace
} // namespace tv
