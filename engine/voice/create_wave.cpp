/*
 * Turns a note into voices, or counts the zones it would sound. CreateWave runs Build under
 * GuardedNoteStart; Build settles key, velocity and bank and passes the instrument of each
 * matching layer to NoteBuild::Splits, which filters the splits, loads their waves and has
 * SetUpVoice fill one voice per split. NoteBuild owns the voices until Build hands them to the
 * note, so an exception while building frees them and leaves the note's old voices in place. Skip
 * marks, the keyboard dimension and round robin counters live in the bank data and can change even
 * when only counting.
 */
#include "engine/voice/create_wave.h"

#include "banks/zone_queries.h"
#include "core/song.h"
#include "engine/run_state.h"
#include "engine/voice/voice_setup.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>

namespace tv::engine {

namespace {

// The first row holds bits of the preset's hasGigaDims and useGigaDims masks, the second the
// dimtype values of the split entries. The two are not interchangeable: the keyboard is bit 1 but
// type 133.
constexpr uint8_t kDimKeyboard = 1, kDimModWheel = 2, kDimBreath = 4;
constexpr uint8_t kDimTypeKeyboard = 133, kDimTypeModWheel = 1, kDimTypeBreath = 2;

// A zone's range generator contains the value; an unset range matches everything.
template <class Zone, class Query> bool InRange(const Zone& zone, Query query, int gen, int value) {
    int16_t range = 0;
    if (!query(zone, gen, range)) return true;
    // Both ends belong to the range: 60..72 accepts 60 and 72.
    return value >= RangeLo(range) && value <= RangeHi(range);
}

bool LayerMatches(const RPresetLayersData& layer, int key, int velocity) {
    return InRange(layer, GetPGENValue, gen::keyRange, key) &&
           InRange(layer, GetPGENValue, gen::velRange, velocity);
}

bool SplitMatches(const RInstGenList& split, int key, int velocity) {
    return InRange(split, GetIGENValue, gen::keyRange, key) &&
           InRange(split, GetIGENValue, gen::velRange, velocity);
}

// One GigaSampler dimension test of a split: the first entry of the dimension decides.
bool CheckDim(const RPresetData& preset, const RInstGenList& split, uint8_t bit, uint8_t type,
              int now, bool exact) {
    if (!(preset.hasGigaDims & bit)) return true;
    for (const TGigaDimData& d : split.GigaDims) {
        if (d.dimtype != type) continue;
        // A dimension the preset has but does not use still takes the value test below; only
        // entries of level 2 and up are dropped outright.
        if (!(preset.useGigaDims & bit) && d.level >= 2) return false;
        // The keyboard must hit lo exactly. The other dimensions exclude hi, so zones 0..64 and
        // 64..128 never both match the value 64.
        return exact ? d.lo == now : (d.lo <= now && now < d.hi);
    }
    // A split without an entry for this dimension is not restricted by it.
    return true;
}

bool CheckGigaDims(const RPresetData& p, const RInstGenList& split) {
    return CheckDim(p, split, kDimKeyboard, kDimTypeKeyboard, p.DimKeyboard_now, true) &&
           CheckDim(p, split, kDimModWheel, kDimTypeModWheel, p.DimModWheel_now, false) &&
           CheckDim(p, split, kDimBreath, kDimTypeBreath, p.DimBreath_now, false);
}

// Loads the sample's wave data; false when it has none.
bool LoadWave(TSf2Riff& bank, RSampleData* sample) {
    if (!sample->Wave()) bank.GetRSampleDataWav(sample);
    return sample->Wave() != nullptr;
}

// The walk over layers and splits with its note-wide values.
struct NoteBuild {
    TrackDataRec* E = nullptr;
    RPresetData* Preset = nullptr; // null in instrument mode
    TSf2Riff* Bank = nullptr;
    bool Create = false;
    bool UseGlobal = true;
    int SplitChoice = 0; // >= 1: only this split
    int Key = 1;
    int Velocity = 0;
    int VelDyn = 0;
    int Count = 0;
    TAtomicByte* SeqCounter = nullptr;   // SFZ round robin: the first matching split's counter
    int SeqLength = 256;                 // smallest length among the matching splits
    SmallList<WNoteWaveRec*, 16> Voices; // built so far; freed unless handed to the note

    NoteBuild() = default;
    // A copy would delete the same voices twice.
    NoteBuild(const NoteBuild&) = delete;
    NoteBuild& operator=(const NoteBuild&) = delete;
    ~NoteBuild() {
        for (WNoteWaveRec* v : Voices)
            delete v;
    }

    void Splits(RInstData& inst, const RPresetLayersData* layer, const TGenSlots* P,
                const TPCCModulatorArray* presetMods) {
        const int n = inst.numSplits();
        if (n == 0) return;
        // Split 0 holds the global generators and is never played, so the zones start at 1.
        const int first = SplitChoice >= 1 ? SplitChoice : 1;
        const int last = SplitChoice >= 1 ? std::min(SplitChoice, n - 1) : n - 1;
        const RInstGenList* global = UseGlobal ? &inst.SplitIGENs[0] : nullptr;
        for (int s = first; s <= last; ++s) {
            RInstGenList& split = inst.SplitIGENs[size_t(s)];
            if (split.Skip) continue;
            RSampleData* sample = split.Sample;
            // The mark stays on the split, so later notes pass over it at once. A sample rate of 0
            // must not get through, because SetPitch divides by it.
            if (!sample || sample->SampleType > 100 || sample->SampleRate == 0) {
                split.Skip = 1;
                continue;
            }
            if (!SplitMatches(split, Key, Velocity)) continue;
            if (Preset && Bank->FileType == ftype::Gig && !CheckGigaDims(*Preset, split)) continue;
            if (!SeqCounter) SeqCounter = &split.SeqCounter;
            SeqLength = std::min<int>(SeqLength, split.SeqLength);
            if (Create) {
                int16_t exclusive = 0;
                // With several matching splits, the last one that yields a value sets the note's
                // class.
                if (GetIGENValueOrGlobal(split, gen::exclusiveClass, exclusive, global))
                    E->WExclusiveClass = uint8_t(exclusive);
            }
            if (!LoadWave(*Bank, sample)) {
                split.Skip = 1;
                continue;
            }
            RSampleData* linked = split.LinkedSample;
            // Without its partner's data the split still plays, from its own sample alone.
            if (linked && !LoadWave(*Bank, linked)) linked = nullptr;
            // Counted before the Create test, so counting applies the same filters and wave
            // loading as building.
            ++Count;
            if (!Create) continue;

            VoiceZone z;
            z.P = P;
            z.I = split.Gens;
            // The split's own generators win and the global ones only fill gaps: with a global pan
            // of 200, a split without pan gets 200 and one with 100 keeps 100. Preset amounts are
            // added later, in CombinedGen.
            if (global)
                for (int g = 0; g < kNumGenerators; ++g)
                    if (!z.I[size_t(g)].Set && global->Gens[size_t(g)].Set)
                        z.I[size_t(g)] = global->Gens[size_t(g)];
            z.Split = &split;
            z.GlobalSplit = global;
            z.Sample = sample;
            z.Linked = linked;
            z.Bank = Bank;
            z.Preset = Preset;
            z.PresetMods = presetMods;
            z.Key = Key;
            z.Note = E->Note;
            // Passed by address because SetUpVoice may put a split's fixed velocity here; the
            // splits and layers that follow are then matched with that value.
            z.Velocity = &Velocity;
            z.VelDyn = VelDyn;
            z.LayerCount = layer ? layer->LayerCount : 1;
            auto voice = std::make_unique<WNoteWaveRec>();
            SetUpVoice(*voice, z);
            // The unique_ptr lets go only once the list holds the voice, so a throw in SetUpVoice
            // or push_back leaks nothing.
            Voices.push_back(voice.get());
            voice.release();
        }
    }
};

int Build(TrackDataRec* E, RPresetData* Preset, bool Create, const TCreateWaveEx* Ex) {
    NoteBuild b;
    b.E = E;
    b.Create = Create;
    int transpose = 0;
    // A track number beyond the song's list plays without transposition or velocity dynamics.
    if (E->Trck < Song().TrackInfo.size()) {
        const TrackInfoRec& track = Song().TrackInfo[E->Trck];
        transpose = track.Transpose;
        b.VelDyn = track.VelDyn;
    }
    // Note 5 with transpose -12 gives key 1, not -7. There is no upper limit here, so a key can
    // exceed 127.
    b.Key = std::max(E->Note + transpose, 1);
    b.Velocity = std::min<int>(E->Vel, 127);

    RInstData* instrument = nullptr;
    // With Ex the Preset argument is ignored, even if Ex names no preset; its instrument counts
    // only then.
    if (Ex) {
        Preset = Ex->Preset;
        if (!Preset) instrument = Ex->Instrument;
        b.UseGlobal = Ex->UseGlobal;
    }
    if (!Preset && !instrument) return 0;
    b.Preset = Preset;
    b.Bank = Preset ? Preset->Sf2 : instrument->Sf2;
    if (!b.Bank) return 0;

    int first = 1, last = 0;
    if (Preset) {
        if (Preset->numLayers() == 0) return 0;
        // Notes in this range are switches: they store the key that CheckGigaDims compares for
        // later notes and make no sound themselves. The untransposed note number is used.
        if (b.Bank->FileType == ftype::Gig && (Preset->useGigaDims & kDimKeyboard) &&
            E->Note >= Preset->DimKeyboard_lo && E->Note <= Preset->DimKeyboard_hi) {
            Preset->DimKeyboard_now = E->Note;
            return 0;
        }
        last = Preset->numLayers() - 1;
        // A layer number too high becomes last + 1, which the loop below turns into 0: with 3
        // layers, a request for 9 becomes 3 and is refused.
        if (Ex && Ex->Layer >= 1) first = last = std::min(Ex->Layer, last + 1);
        // Checked for the whole range before anything is built, because Splits is later given
        // *layer.Inst without a test.
        for (int l = first; l <= last; ++l)
            if (l >= Preset->numLayers() || !Preset->Layers[size_t(l)].Inst) return 0;
    } else {
        if (instrument->numSplits() == 0) return 0;
        b.SplitChoice = Ex->Split >= 1 ? Ex->Split : 0;
        if (b.SplitChoice >= instrument->numSplits()) return 0;
    }

    if (Create) {
        // Allocated after the early returns, so those leave the note without a new record.
        if (!E->E) E->E = new ExtraEventRec();
        E->E->Transpose = int8_t(transpose);
        E->E->WSf2FileType = b.Bank->FileType;
    }

    if (!Preset) {
        b.Splits(*instrument, nullptr, nullptr, nullptr);
    } else {
        const RPresetLayersData* global = b.UseGlobal ? &Preset->Layers[0] : nullptr;
        TGenSlots P;
        TPCCModulatorArray presetMods;
        for (int l = first; l <= last; ++l) {
            const RPresetLayersData& layer = Preset->Layers[size_t(l)];
            if (!LayerMatches(layer, b.Key, b.Velocity)) continue;
            if (Create) {
                // Starts from the global layer, or from unset slots without it, and lets the
                // layer's own generators replace them. P and presetMods are reused, so both are
                // set afresh for each layer.
                P = global ? global->Gens : TGenSlots{};
                for (int g = 0; g < kNumGenerators; ++g)
                    if (layer.Gens[size_t(g)].Set) P[size_t(g)] = layer.Gens[size_t(g)];
                presetMods.clear();
                GetPresetModulators(layer, presetMods, global);
            }
            b.Splits(*layer.Inst, &layer, &P, &presetMods);
        }
    }

    // Round robin is carried, not applied: every matching region sounds.
    if (b.SeqCounter && b.SeqLength < *b.SeqCounter) *b.SeqCounter = 0;
    if (!Create) return b.Count;
    ExtraEventRec& note = *E->E;
    // The old voices go only now that the new list is complete.
    for (WNoteWaveRec* old : note.WTRz)
        delete old;
    note.WTRz.clear();
    note.WTRz.assign(b.Voices.begin(), b.Voices.end());
    // Ownership has passed to the note; without this the destructor would delete the voices it now
    // holds.
    b.Voices.clear();
    return int(note.WTRz.size());
}

} // namespace

// Scales the distance from 64 by velDyn / 51. Velocity 100 becomes 82 with velDyn 25, and with 102
// it reaches 136 and is cut to 127.
int GetVelToAtten(int velDyn, int velocity) {
    if (velDyn == 0 || velDyn == 51) return velocity;
    const int v = int(std::lround(velDyn * (velocity - 64) / 51.0)) + 64;
    return std::clamp(v, 0, 127);
}

int GuardedNoteStart(const std::function<int()>& build) {
    try {
        return build();
    } catch (const std::exception& e) {
        ods(std::string("Exception! ") + e.what());
    } catch (...) {
        ods("Exception! unknown");
    }
    // Reached only after an exception, so this flag tells a failure from a note with nothing to
    // play; both give 0.
    StopRequested() = true;
    return 0;
}

int CreateWave(TrackDataRec* E, RPresetData* Preset, bool Create, const TCreateWaveEx* Ex) {
    // One captured reference keeps the call inside std::function's own storage (no heap).
    const struct {
        TrackDataRec* E;
        RPresetData* Preset;
        bool Create;
        const TCreateWaveEx* Ex;
    } call{E, Preset, Create, Ex};
    return GuardedNoteStart([&call] { return Build(call.E, call.Preset, call.Create, call.Ex); });
}

} // namespace tv::engine
