/*
 * Finds, compares, copies and removes the samples in a bank's list. A comparison checks the header
 * fields first and then the 16-bit values, which WaveValues takes from loaded data or from the
 * file; a paste uses it to reuse an identical sample before it appends a copy. AllSamples owns the
 * samples, while SampleLink and the splits' Sample are plain pointers, so references must be
 * dropped before a sample is destroyed. Pasting a new sample and deleting one first ask
 * BankEditsLocked and afterwards mark the bank changed. Deleting may leave null slots, so loops
 * over the list must expect them until PackSamples has run.
 */
#include "banks/sample_ops.h"

#include "banks/edit_gate.h"
#include "banks/sample_data.h"
#include "banks/stereo_links.h"
#include "banks/zone_references.h"
#include "platform/log.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tv {

namespace {

// This cheap test spares most file reads. Position, index and partner are left out, so equal
// samples stored in different places still match.
bool SameHeader(const RSampleData& a, const RSampleData& b) {
    return a.SName == b.SName && a.NumSamples == b.NumSamples && a.Startloop == b.Startloop &&
           a.Endloop == b.Endloop && a.SampleRate == b.SampleRate &&
           a.OriginalKey == b.OriginalKey && a.Correction == b.Correction &&
           a.SampleType == b.SampleType;
}

bool SameValues(std::span<const int16_t> a, std::span<const int16_t> b, uint32_t count) {
    // Values that cannot be read arrive as an empty span, so they do not match a sample that has a
    // length.
    return a.size() >= count && b.size() >= count &&
           std::memcmp(a.data(), b.data(), size_t{count} * sizeof(int16_t)) == 0;
}

// The first sample of dest identical to S (whose values are given), skipping those linked to
// another sample when unlinkedOnly.
RSampleData* FindIdentical(TSf2Riff& dest, const RSampleData& S, std::span<const int16_t> values,
                           bool unlinkedOnly) {
    // Each candidate overwrites this buffer, so values must not point into it; the callers read S
    // into a buffer of their own.
    std::vector<int16_t> buffer;
    for (auto& candidate : dest.AllSamples) {
        if (!candidate || !SameHeader(*candidate, S)) continue;
        if (unlinkedOnly && candidate->SampleLink) continue;
        if (SameValues(values, WaveValues(dest, *candidate, buffer), S.NumSamples))
            return candidate.get();
    }
    return nullptr;
}

// Where a copy in another bank reads S's data: S's own file record, or the position and value
// layout of S in its bank's file.
TsampleFile OtherBankRecord(const TSf2Riff& source, const RSampleData& S) {
    TWaveSource where;
    if (FindWaveSource(source, S, where)) {
        TsampleFile f;
        f.FPos = where.Position;
        f.sFilename = where.FileName;
        // The record keeps the size of a whole frame, which OtherFileSource divides by the
        // channels again: 16-bit stereo is stored as 4 and read back as 4 / 2 = 2.
        f.SmplSize = static_cast<uint16_t>(where.Layout.FrameBytes());
        f.IsStereo = where.Layout.Channels == 2;
        f.sFormat = where.Layout.Float ? kWaveFormatIeeeFloat : kWaveFormatPcm;
        if (S.sampleFile) f.Ftype = S.sampleFile->Ftype;
        return f;
    }
    if (S.sampleFile) return *S.sampleFile; // data that cannot be read stay so
    TsampleFile f;
    // With neither a readable source nor a record, only the file name and position are filled in,
    // the position worked out as in OwnFileSource.
    f.FPos = source.FileType == ftype::Dls || source.FileType == ftype::Gig ||
                     source.FileType == ftype::Bank404
                 ? int64_t{S.FileOfs}
                 : source.SampleFPos + 2 * int64_t{S.FileOfs};
    f.sFilename = source.FileName;
    return f;
}

// Appends a copy of S to dest (steps of a paste that makes a new sample).
RSampleData* AppendCopy(TSf2Riff& dest, TSf2Riff& source, RSampleData& S) {
    auto copy = std::make_unique<RSampleData>();
    CopySampleData(*copy, S);
    // The size before the append is the position the copy will get. Callers check kMaxBankSamples
    // first, so it fits in 16 bits.
    copy->Indx = static_cast<uint16_t>(dest.AllSamples.size());
    copy->Changed = true;
    // These are set after CopySampleData so that the copy starts without a partner or a file
    // record, whatever was copied.
    copy->SampleLink = nullptr;
    copy->sampleFile.reset();
    copy->wChanged = false;
    // Within one bank, and for wave edits held only in memory, the copy owns its data.
    if (&dest == &source || (S.wChanged && S.Wave())) {
        // This loads the data into S itself. The result is not needed, because S.Wave() tells
        // whether there are data.
        source.GetRSampleDataWav(&S);
        if (const TWaveArr* wave = S.Wave()) {
            copy->SetWave(std::make_unique<TWaveArr>(*wave));
            // The mark makes a later paste into another bank take the values from memory instead
            // of from a file position.
            copy->wChanged = true;
        } else if (S.sampleFile) {
            copy->sampleFile = S.sampleFile; // unreadable now: the copy reads where S reads
        }
    } else {
        copy->sampleFile = OtherBankRecord(source, S);
    }
    dest.AllSamples.push_back(std::move(copy));
    return dest.AllSamples.back().get();
}

void Link(RSampleData& a, RSampleData& b) {
    a.SampleLink = &b;
    b.SampleLink = &a;
}

// Leaves a null slot, so the other samples keep their Indx. ForgetSample runs while s still
// exists; after the reset the pointer is dangling.
void FreeSlot(TSf2Riff& bank, RSampleData* s) {
    s->FreeWave();
    ForgetSample(bank, s);
    for (auto& slot : bank.AllSamples)
        if (slot.get() == s) {
            slot.reset();
            break;
        }
}

} // namespace

bool SampleInBank(const TSf2Riff& bank, const RSampleData* sample) {
    if (!sample) return false;
    // Indx is tried first as a shortcut; the full search covers a sample whose Indx no longer
    // matches its slot.
    if (sample->Indx < bank.AllSamples.size() && bank.AllSamples[sample->Indx].get() == sample)
        return true;
    return std::any_of(bank.AllSamples.begin(), bank.AllSamples.end(),
                       [&](const auto& s) { return s.get() == sample; });
}

bool SampleInUse(const TSf2Riff& bank, const RSampleData* sample) {
    std::vector<RInstData*> users;
    return sample && GetInstrumentsForSample(bank, sample, users) > 0;
}

int GetInstrumentsForSample(const TSf2Riff& bank, const RSampleData* sample,
                            std::vector<RInstData*>& list) {
    list.clear();
    if (!sample) return 0;
    for (const auto& inst : bank.AllInsts) {
        if (!inst) continue;
        // Split 0 is the global one and is passed over. The break lists an instrument once however
        // many of its splits play the sample.
        for (int s = 1; s < inst->numSplits(); ++s)
            if (inst->SplitIGENs[size_t(s)].Sample == sample) {
                list.push_back(inst.get());
                break;
            }
    }
    return static_cast<int>(list.size());
}

void ChangeSampleName(TSf2Riff& bank, RSampleData* sample, const std::string& name) {
    if (!SampleInBank(bank, sample)) return;
    sample->SName = name.substr(0, 20);
    sample->Changed = true;
    bank.FChanged = true;
}

// The span points into the sample's own data or into buffer, so buffer must outlive it and not be
// reused meanwhile.
std::span<const int16_t> WaveValues(TSf2Riff& bank, RSampleData& sample,
                                    std::vector<int16_t>& buffer) {
    if (const TWaveArr* wave = sample.Wave()) return *wave;
    const size_t count = WaveValueCount(bank, sample);
    if (count == 0) return {};
    try {
        buffer.resize(count);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!bank.GetRSampleDataWav(&sample, buffer)) return {};
    return std::span<const int16_t>(buffer.data(), count);
}

bool SameSample(TSf2Riff& bankA, RSampleData& a, TSf2Riff& bankB, RSampleData& b) {
    if (!SameHeader(a, b)) return false;
    std::vector<int16_t> bufferA, bufferB;
    return SameValues(WaveValues(bankA, a, bufferA), WaveValues(bankB, b, bufferB), a.NumSamples);
}

bool SamplesIdentical(TSf2Riff& bank, RSampleData* A, RSampleData* B) {
    if (!A || !B || !A->Wave()) return false;
    return SameSample(bank, *A, bank, *B);
}

bool FindIdenticalSample(TSf2Riff& dest, TSf2Riff& source, RSampleData* S, RSampleData*& found) {
    found = nullptr;
    if (!S) return false;
    std::vector<int16_t> buffer;
    const std::span<const int16_t> values = WaveValues(source, *S, buffer);
    // Unreadable data count as not found, so PasteSample goes on to append a copy.
    if (values.empty()) return false;
    found = FindIdentical(dest, *S, values, false);
    return found != nullptr;
}

bool PasteSample(TSf2Riff& dest, TSf2Riff& source, RSampleData* S, bool forceCopy, bool withPartner,
                 RSampleData*& New) {
    New = nullptr;
    if (!S) return false;
    if (&dest == &source && !forceCopy) {
        New = S;
        return false;
    }
    if (!SampleInBank(source, S) || dest.AllSamples.size() >= kMaxBankSamples) return false;
    // Reuse comes before the lock test, since it changes nothing in dest and may happen during a
    // render.
    if (!forceCopy && FindIdenticalSample(dest, source, S, New)) return false;
    New = nullptr;
    if (BankEditsLocked("PasteSample")) return false;
    New = AppendCopy(dest, source, *S);
    dest.FChanged = true;
    if (!withPartner || !IsStereoChannel(*New)) return true;
    int count = 0;
    // Without a usable partner the new sample stays in the bank unlinked, which still counts as
    // pasted.
    if (!FindStereoLink(source, S, count, nullptr, nullptr) || !S->SampleLink) return true;
    RSampleData& partner = *S->SampleLink;
    // A sample already linked to another keeps its pair: within one bank the source's own
    // partner is identical to itself.
    std::vector<int16_t> buffer;
    const std::span<const int16_t> values = WaveValues(source, partner, buffer);
    RSampleData* other = values.empty() ? nullptr : FindIdentical(dest, partner, values, true);
    // New has taken a slot, so the limit is tested again. Growing the list moves only the owning
    // pointers, so New stays valid.
    if (!other && dest.AllSamples.size() < kMaxBankSamples)
        other = AppendCopy(dest, source, partner);
    if (other) Link(*New, *other);
    return true;
}

int DeleteSample(TSf2Riff& bank, RSampleData* S, bool pack) {
    if (!SampleInBank(bank, S) || BankEditsLocked("DeleteSample")) return 0;
    int result = 1;
    RSampleData* partner = S->SampleLink;
    RSampleData* alsoDeleted = nullptr;
    // A sample linked to itself is deleted once, as a single sample.
    if (IsStereoChannel(*S) && partner && partner != S) {
        if (SampleInUse(bank, partner)) {
            // The surviving partner loses its link before S is destroyed, so it does not keep a
            // dangling pointer.
            partner->SampleType = smpl::Mono;
            partner->SampleLink = nullptr;
        } else {
            alsoDeleted = partner;
            result = 2;
        }
    }
    FreeSlot(bank, S);
    if (alsoDeleted && SampleInBank(bank, alsoDeleted)) FreeSlot(bank, alsoDeleted);
    if (pack) PackSamples(bank);
    bank.FChanged = true;
    return result;
}

void PackSamples(TSf2Riff& bank) {
    // Only the owners move, so pointers to samples stay valid. With slots A, null, C, sample C
    // goes from Indx 2 to 1, and StoreSamplePositions must run after the renumbering.
    std::erase_if(bank.AllSamples, [](const auto& s) { return !s; });
    for (size_t i = 0; i < bank.AllSamples.size(); ++i)
        bank.AllSamples[i]->Indx = static_cast<uint16_t>(i);
    StoreSamplePositions(bank);
}

} // namespace tv
