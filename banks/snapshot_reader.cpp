/*
 * Rebuilds a bank from a snapshot file. ReadSnapshot checks that the snapshot belongs to the open
 * SoundFont, empties the bank, loads the file into memory and runs TSnapshotParser over it. The
 * parser's steps follow the order of the file, and the links need that order too: splits point to
 * samples and layers to instruments, found by index in the bank's lists, which own the objects. A
 * read past the end throws TSnapShort out of any step; ReadSnapshot catches it and returns false,
 * with the bank holding what was read so far.
 */
#include "banks/snapshot_reader.h"

#include "banks/bank_file.h"
#include "banks/modulator_queries.h"
#include "banks/selection.h"
#include "banks/sf2_zones.h"
#include "banks/snapshot_fields.h"
#include "banks/snapshot_writer.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <new>

namespace tv {

namespace {

// Bytes of one stored zone without its modulators: two counts and 59 slots.
constexpr size_t kZoneBytes = 4 + 3 * kNumGenerators;
// Five 16-bit numbers: source, destination, amount, amount source and transform.
constexpr size_t kModBytes = 10;
// Bytes of the smallest stored sample: five numbers, an empty name, index, correction, link,
// type, three flags and the wave flag.
constexpr size_t kSampleBytes = 5 * 4 + 2 + 2 + 2 + 2 + 2 + 3 + 1;

// Fails the read when fewer than count items of at least itemBytes each can follow.
void CheckCount(const TSnapIn& in, uint64_t count, size_t itemBytes) {
    // Runs before lists are sized by a stored count, so a damaged count cannot ask for huge
    // memory. Dividing avoids the overflow that count * itemBytes could have: 25 bytes left hold 2
    // items of 10, and a count of 3 throws.
    if (count > in.Left() / itemBytes) throw TSnapShort{};
}

// Counts, generator slots and modulator records of one zone.
void ReadZone(TSnapIn& in, uint16_t& numGens, TGenSlots& gens, TCCModulatorArray& mods) {
    // The stored count is read to get past it; the recount at the end replaces it.
    numGens = in.U16();
    const uint16_t numMods = in.U16();
    for (TGenSlot& slot : gens) {
        slot.Set = in.U8() != 0 ? 1 : 0;
        slot.Amount = static_cast<int16_t>(in.U16());
    }
    CheckCount(in, numMods, kModBytes);
    mods.clear();
    for (uint16_t i = 0; i < numMods; ++i) {
        const uint16_t src = in.U16();
        const uint16_t dest = in.U16();
        const int16_t amount = static_cast<int16_t>(in.U16());
        const uint16_t amtSrc = in.U16();
        in.U16();                             // transform: not kept
        // The skip comes after all five numbers are read, so the next record starts at the right
        // byte. mods can therefore end up shorter than numMods, and the callers take their count
        // from mods.size().
        if (dest >= kNumGenerators) continue; // no such generator
        TCCModulator m;
        m.GenOp = static_cast<uint8_t>(dest);
        m.Amount = amount;
        GetModulatorData2(src, m.Source1, m.Curve1);
        GetModulatorData2(amtSrc, m.Source2, m.Curve2);
        mods.push_back(m);
    }
    numGens = CountSetGens(gens);
}

// Works on a bank whose lists are already empty, since items are appended and then looked up by
// their position. It holds references to the bank and the reader, which must outlive it. Call
// Head, Samples, Instruments, Presets and Trailer once each, in that order.
class TSnapshotParser {
public:
    TSnapshotParser(TSf2Riff& bank, TSnapIn& in, const std::string& swav)
        : bank_(bank), in_(in), swav_(swav), haveSwav_(FileExists(swav)) {}

    void Head();
    void Samples();
    void Instruments();
    void Presets();
    void Trailer();

private:
    TSf2Riff& bank_;
    TSnapIn& in_;
    std::string swav_;
    bool haveSwav_;
};

void TSnapshotParser::Head() {
    in_.ReadString(); // the SoundFont name, taken before
    // The order of this list is the order in the file, so changing it would put texts into the
    // wrong fields.
    for (std::string* t : {&bank_.ISNG, &bank_.INAM, &bank_.IPRD, &bank_.ISFT, &bank_.ICOP,
                           &bank_.IROM, &bank_.ICRD, &bank_.ICMT, &bank_.IENG})
        *t = in_.ReadAnsi();
    in_.ReadAnsi(); // tag
    bank_.ifil.wMajor = in_.U16();
    bank_.ifil.wMinor = in_.U16();
    bank_.iver.wMajor = in_.U16();
    bank_.iver.wMinor = in_.U16();
    bank_.FChanged = in_.U8() != 0;
}

void TSnapshotParser::Samples() {
    const uint16_t count = in_.U16();
    in_.U16();
    CheckCount(in_, count, kSampleBytes);
    // Links are kept as indexes until every sample exists, because a sample may link to one stored
    // after it.
    std::vector<uint16_t> links;
    for (uint16_t i = 0; i < count; ++i) {
        auto s = std::make_unique<RSampleData>();
        s->NumSamples = in_.U32();
        s->Startloop = in_.U32();
        s->Endloop = in_.U32();
        s->SampleRate = in_.U32();
        s->FileOfs = in_.U32();
        s->SName = in_.ReadAnsi();
        in_.U16(); // stored index: the position counts
        s->Indx = i;
        s->Correction = static_cast<int8_t>(in_.U8());
        // The correction takes two bytes in the file; the second is not kept.
        in_.U8();
        links.push_back(in_.U16());
        s->SampleType = in_.U16();
        s->OriginalKey = in_.U8();
        s->Changed = in_.U8() != 0;
        s->wChanged = in_.U8() != 0;
        if (in_.U8() == 1) {
            // The position follows only when the flag is 1, and it is read even if it cannot be
            // used; otherwise the next sample would start eight bytes too early.
            const uint64_t pos = in_.U64();
            // Without the ".swav" the data come from the SoundFont through FileOfs.
            if (haveSwav_ && pos <= static_cast<uint64_t>(INT64_MAX)) {
                TsampleFile f;
                f.FPos = static_cast<int64_t>(pos);
                f.sFormat = 0;
                // Two bytes per value, one channel, starting at FPos in the ".swav" file.
                f.SmplSize = 2;
                f.IsStereo = false;
                f.sFilename = swav_;
                s->sampleFile = f;
            }
        }
        bank_.AllSamples.push_back(std::move(s));
    }
    for (size_t i = 0; i < bank_.AllSamples.size(); ++i) {
        RSampleData& s = *bank_.AllSamples[i];
        // Other types ignore their stored link.
        if (s.SampleType != smpl::Right && s.SampleType != smpl::Left) continue;
        // A left or right sample whose partner does not exist becomes mono: with 10 samples,
        // indexes 0 to 9 are good and 10 is not.
        if (links[i] < bank_.AllSamples.size())
            s.SampleLink = bank_.AllSamples[links[i]].get();
        else
            s.SampleType = smpl::Mono;
    }
}

void TSnapshotParser::Instruments() {
    const uint16_t count = in_.U16();
    in_.U16();
    CheckCount(in_, count, 20 + 2 + 2 + 1 + 1 + 4);
    for (uint16_t i = 0; i < count; ++i) {
        in_.Skip(22); // fixed name field and a zero
        in_.U16();    // stored index: the position counts
        auto inst = std::make_unique<RInstData>();
        inst->Sf2 = &bank_;
        inst->IIndx = i;
        inst->IName = in_.ReadAnsi();
        inst->IChanged = in_.U8() != 0;
        const uint32_t splits = in_.U32();
        CheckCount(in_, splits, kZoneBytes);
        inst->SplitIGENs.resize(splits);
        for (uint32_t k = 0; k < splits; ++k) {
            RInstGenList& split = inst->SplitIGENs[k];
            ReadZone(in_, split.numGens, split.Gens, split.Mods);
            split.numMods = static_cast<uint16_t>(split.Mods.size());
            // A reference, so clearing Set below changes the split itself.
            TGenSlot& id = split.Gens[gen::sampleID];
            // Split 0 is the global zone, which has no sample of its own.
            if (k > 0 && id.Set) {
                // Amount is signed but holds an index up to 65535: -25536 stands for 40000.
                const auto index = static_cast<uint16_t>(id.Amount);
                if (index < bank_.AllSamples.size()) split.Sample = bank_.AllSamples[index].get();
            }
            // Covers both a missing sampleID and an index past the last sample. The split stays in
            // the list, marked by Skip, so the positions of the others do not shift.
            if (k > 0 && !split.Sample) {
                id.Set = 0;
                split.Skip = 1;
            }
            // Counted again because sampleID may have been cleared since ReadZone.
            split.numGens = CountSetGens(split.Gens);
        }
        bank_.AllInsts.push_back(std::move(inst));
    }
}

void TSnapshotParser::Presets() {
    const uint16_t count = in_.U16();
    in_.U16();
    CheckCount(in_, count, 2 + 1 + 4);
    for (uint16_t i = 0; i < count; ++i) {
        auto preset = std::make_unique<RPresetData>();
        preset->Sf2 = &bank_;
        preset->PresetName = in_.ReadAnsi();
        preset->Bank = in_.U8();
        preset->Preset = in_.U8();
        const uint32_t layers = in_.U32();
        CheckCount(in_, layers, 2 + kZoneBytes);
        preset->Layers.resize(layers);
        for (uint32_t l = 0; l < layers; ++l) {
            RPresetLayersData& layer = preset->Layers[l];
            // The instrument is stored ahead of the zone as a number of its own, and this number
            // decides the link.
            const uint16_t instIndex = in_.U16();
            ReadZone(in_, layer.numGens, layer.Gens, layer.Mods);
            layer.numMods = static_cast<uint16_t>(layer.Mods.size());
            // The instrument slot is made to agree with the link, whatever the zone held: it is
            // set when an instrument is found, and cleared for layer 0 (the global zone) or an
            // index past the last instrument.
            TGenSlot& ref = layer.Gens[gen::instrument];
            if (l > 0 && instIndex < bank_.AllInsts.size()) {
                layer.Inst = bank_.AllInsts[instIndex].get();
                ref.Set = 1;
                ref.Amount = static_cast<int16_t>(instIndex);
            } else {
                ref.Set = 0;
            }
            CopyLayerRanges(layer);
            // The instrument slot may have changed after ReadZone counted.
            layer.numGens = CountSetGens(layer.Gens);
        }
        bank_.AllPresets.push_back(std::move(preset));
    }
}

void TSnapshotParser::Trailer() {
    const uint64_t chunkSize = in_.U64();
    // The field is signed, so a stored value above INT64_MAX is limited rather than turned
    // negative.
    bank_.SampleChunkSize = static_cast<int64_t>(std::min<uint64_t>(chunkSize, INT64_MAX));
    bank_.SampleFPos = in_.U32();
}

} // namespace

// Leaves sf2Name empty when the file cannot be opened or its first field is cut short.
void GetSnapshotSF2Name(const std::string& snapFile, std::string& sf2Name) {
    sf2Name.clear();
    // Only the head: the count and at most 65,535 units.
    TBankFile file;
    if (!file.Open(snapFile)) return;
    std::string bytes(static_cast<size_t>(std::min<int64_t>(file.Size(), 2 + 2 * 65535)), '\0');
    // Shrinks the buffer to what ReadAt returned, so the reader does not take the zero filling for
    // file content.
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    TSnapIn in(bytes);
    try {
        sf2Name = in.ReadString();
    } catch (const TSnapShort&) {
        sf2Name.clear();
        return;
    }
    // A bare name means a SoundFont in the snapshot's own folder.
    if (!sf2Name.empty() && ExtractFilePath(sf2Name).empty())
        sf2Name = ExtractFilePath(snapFile) + sf2Name;
}

// A refusal for the wrong SoundFont leaves the bank as it was. Every later failure returns false
// after the bank has been cleared.
bool ReadSnapshot(TSf2Riff& bank, const std::string& snapFile) {
    std::string stored;
    GetSnapshotSF2Name(snapFile, stored);
    // The names must match exactly, letter case included. A snapshot whose name cannot be read
    // gives an empty text and is refused too when the bank has a name.
    if (!bank.FileName.empty() && stored != bank.FileName) {
        MessageDlg("This Snapshot cannot be read on top of the current SoundFont. Close it and "
                   "try again!",
                   DlgType::Error, mbOK);
        return false;
    }
    // The objects are freed: selections of them go.
    TBankSelection& sel = Selection();
    // Compares addresses only, so a selection that belongs to another bank is kept.
    auto inBank = [&](const auto& list, const void* object) {
        for (const auto& item : list)
            if (item.get() == object) return true;
        return false;
    };
    // Has to come before ClearBank, while the lists still hold the objects to compare with.
    if (inBank(bank.AllPresets, sel.SelectedPreset)) sel.SelectedPreset = nullptr;
    if (inBank(bank.AllInsts, sel.SelectedInstrument)) sel.SelectedInstrument = nullptr;
    if (inBank(bank.AllSamples, sel.SelectedSample)) sel.SelectedSample = nullptr;
    ClearBank(bank);
    if (bank.FileName.empty()) bank.FileName = stored;
    BusyCursor busy;
    std::string bytes;
    if (!ReadWholeFile(snapFile, bytes)) return false;
    // Only views bytes, so bytes must stay unchanged until parsing ends.
    TSnapIn in(bytes);
    TSnapshotParser parser(bank, in, SnapshotWaveFile(snapFile));
    // Becomes 1 once samples and instruments are complete.
    int stage = 0;
    try {
        parser.Head();
        parser.Samples();
        parser.Instruments();
        stage = 1;
        parser.Presets();
        parser.Trailer();
        bank.FileType = ftype::Sf2;
        // Waits until the whole file has been read, when all samples and their links are in place.
        CheckStereoPairs(bank);
        return true;
    } catch (const TSnapShort&) {
        ods("ReadSnapshot: %s is damaged", snapFile.c_str());
    } catch (const std::bad_alloc&) {
        ods("ReadSnapshot: out of memory");
    }
    // Only a failure in the presets or later marks the bank; an earlier one does not set FileType
    // here.
    if (stage == 1) bank.FileType = ftype::Unreadable;
    return false;
}

} // namespace tv
