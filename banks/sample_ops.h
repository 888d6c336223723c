// Editing the samples of a bank: which instruments play a sample, renaming, comparing samples,
// pasting a sample into a bank (reusing an identical one) and deleting one with its stereo
// partner. Importing WAV files is banks/wav_import.h, the stereo links banks/stereo_links.h.
#pragma once
#include "banks/sf2_riff.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tv {

// A bank holds at most this many samples.
constexpr size_t kMaxBankSamples = 65535;

// Whether a sample is in the bank's sample list.
bool SampleInBank(const TSf2Riff& bank, const RSampleData* sample);
// Whether any non-global split of the bank's instruments plays the sample.
bool SampleInUse(const TSf2Riff& bank, const RSampleData* sample);
// The instruments (list order) with a non-global split playing the sample, in list; returns
// their count (list empty when none).
int GetInstrumentsForSample(const TSf2Riff& bank, const RSampleData* sample,
                            std::vector<RInstData*>& list);
// Only for a sample of the bank: SName = the first 20 characters of name; marks the sample and
// the bank changed.
void ChangeSampleName(TSf2Riff& bank, RSampleData* sample, const std::string& name);

// The sample's 16-bit values: its loaded data, else read from where they lie into buffer
// (nothing is published into the sample). Empty when they cannot be read.
std::span<const int16_t> WaveValues(TSf2Riff& bank, RSampleData& sample,
                                    std::vector<int16_t>& buffer);
// Whether two samples are identical: names (exact), length, loop, rate, root key, correction and
// type equal, and the same NumSamples values (a's read from bankA, b's from bankB).
bool SameSample(TSf2Riff& bankA, RSampleData& a, TSf2Riff& bankB, RSampleData& b);
// As SameSample, false when A's wave data are not loaded; B's values come from the bank.
bool SamplesIdentical(TSf2Riff& bank, RSampleData* A, RSampleData* B);
// found = the first sample of dest identical to S of source; false (found null) when none.
bool FindIdenticalSample(TSf2Riff& dest, TSf2Riff& source, RSampleData* S, RSampleData*& found);

// Pastes S of bank source into dest; New is the sample dest plays it with. Within one bank
// without forceCopy New is S (false); without forceCopy an identical sample of dest is reused
// (false); otherwise a new sample is appended (true): a copy owning its wave data within one
// bank, else reading them where S's lie. withPartner brings S's stereo partner along (reused
// when dest holds an identical unlinked one). False for a sample not in source, a full dest
// and while a song render runs.
bool PasteSample(TSf2Riff& dest, TSf2Riff& source, RSampleData* S, bool forceCopy, bool withPartner,
                 RSampleData*& New);

// Deletes S with its data; its stereo partner becomes mono when an instrument plays it, else is
// deleted too. Returns the samples deleted (1 or 2), 0 when S is not in the bank or while a
// song render runs. pack: the list is packed and renumbered; else S's slot stays null.
int DeleteSample(TSf2Riff& bank, RSampleData* S, bool pack);

// Packs the sample list: null slots dropped, every Indx its position, the splits' generator 53
// following.
void PackSamples(TSf2Riff& bank);

} // namespace tv
