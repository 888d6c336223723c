/*
 * Copies samples and splits between instruments and banks while keeping stereo pairs together.
 * CopySamplesFromFile and PasteCheckedSplits follow one pattern: paste an item, find its partner,
 * strike the partner from the remaining work, paste it and link the two new samples to each other.
 * Linking needs both new objects, so it comes last.
 */
#include "editors/soundfont/sample_copy.h"

#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/stereo_links.h"
#include "platform/ui_host.h"

#include <algorithm>

namespace tv {
namespace {

void LinkPair(RSampleData& a, RSampleData& b) {
    a.SampleLink = &b;
    b.SampleLink = &a;
}

// The sample's partner in its bank, when it has or finds one.
RSampleData* StereoPartner(TSf2Riff& bank, RSampleData* s) {
    if (!IsStereoChannel(*s)) return nullptr;
    int count = 0;
    if (!FindStereoLink(bank, s, count, nullptr, nullptr)) return nullptr;
    return s->SampleLink;
}

// One sample pasted; the new copy (null when an identical one was reused or the paste failed).
RSampleData* CopyOne(TSf2Riff& target, TSf2Riff& source, RSampleData* s, bool forceCopy,
                     RInstData* inst) {
    RSampleData* made = nullptr;
    // A successful paste with no new sample means an identical one was reused; inst then gets no
    // split for it.
    if (!PasteSample(target, source, s, forceCopy, false, made) || !made) return nullptr;
    if (inst) CreateNewSplit(inst, made);
    return made;
}

} // namespace

int CopySamplesFromFile(TSf2Riff& target, TSf2Riff& source, bool forceCopy, RInstData* inst,
                        std::vector<RSampleData*> samples) {
    int total = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        RSampleData* s = samples[i];
        if (!s) continue;
        RSampleData* made = CopyOne(target, source, s, forceCopy, inst);
        if (made) ++total;
        RSampleData* partner = StereoPartner(source, s);
        if (!partner) continue;
        // Blanks the partner further down the list so it is not copied twice: after the left
        // channel of {L, R, X} the list is {L, null, X}. The list is passed by value, so the
        // caller's stays as it was.
        std::replace(samples.begin() + std::ptrdiff_t(i) + 1, samples.end(), partner,
                     static_cast<RSampleData*>(nullptr));
        RSampleData* other = CopyOne(target, source, partner, forceCopy, inst);
        if (!other) continue;
        ++total;
        // Links are made between two new samples only; when one was reused, the existing sample's
        // link is left alone.
        if (made) LinkPair(*made, *other);
    }
    return total;
}

bool PasteCheckedSplits(RInstData& source, RInstData& target, std::vector<bool>& checked,
                        int& showSplit) {
    const int splits = source.numSplits();
    // The marks are indexed by split number below, so their count must match exactly.
    if (splits < 1 || int(checked.size()) != splits) {
        MessageDlg("There's something wrong with the list of splits to copy.\nCan't do the job. "
                   "Please try again later.",
                   DlgType::Error, mbOK);
        return false;
    }
    // Read before anything is pasted: the last split target had, or -1 when it had none.
    showSplit = target.numSplits() - 1;
    for (int i = 0; i < splits; ++i) {
        if (!checked[size_t(i)]) continue;
        RSampleData* made = PasteSplit(&source, &target, i, true);
        // Split 0 is the global one and may lack a sample, so a null result is no error there.
        if (i > 0 && !made) ShowMessage("Could not find sample to paste!");
        const RSampleData* from = source.SplitIGENs[size_t(i)].Sample;
        if (!made || !from || !IsStereoChannel(*from) || !from->SampleLink) continue;
        for (int j = i + 1; j < splits; ++j) {
            if (source.SplitIGENs[size_t(j)].Sample != from->SampleLink) continue;
            // The partner is pasted whether or not it was checked; clearing its mark keeps the
            // outer loop from pasting it again.
            checked[size_t(j)] = false;
            RSampleData* partner = PasteSplit(&source, &target, j, true);
            if (partner)
                LinkPair(*made, *partner);
            else
                MessageDlg("SH*T! Could not find linked sample to paste!", DlgType::Error, mbOK);
            break;
        }
    }
    return true;
}

// Only the first two marks count: with 2, 5 and 8 checked, 3 and 4 are filled while 6 and 7 stay
// clear.
void CheckRange(std::vector<bool>& checked) {
    const auto first = std::find(checked.begin(), checked.end(), true);
    if (first == checked.end()) return;
    const auto next = std::find(first + 1, checked.end(), true);
    if (next == checked.end()) return;
    std::fill(first + 1, next, true);
}

} // namespace tv
