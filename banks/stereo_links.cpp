/*
 * Pairs the left and right halves of stereo samples and links them both ways. FindStereoLink sends
 * a single sample to LinkOne and a whole bank to LinkAll; both work through a LinkSearch, which
 * holds lower-case names and marks by position in AllSamples. A successful Pair has already
 * changed both samples, so it is no mere test.
 */
#include "banks/stereo_links.h"

#include "banks/sample_ops.h"
#include "banks/sf2_zones.h"
#include "platform/log.h"

#include <deque>
#include <exception>

namespace tv {

namespace {

// A split without a key range counts as 0 to 127, so it equals one that states the full range.
int16_t KeyRangeWord(const RInstGenList& split) {
    const TGenSlot& keys = split.Gens[gen::keyRange];
    return keys.Set ? keys.Amount : MakeRange(0, 127);
}

// Split 0 is passed over, and only the first match counts: later splits playing the same sample
// have no say in CheckSplits.
const RInstGenList* FirstSplitPlaying(const RInstData& inst, const RSampleData* s) {
    for (int i = 1; i < inst.numSplits(); ++i)
        if (inst.SplitIGENs[size_t(i)].Sample == s) return &inst.SplitIGENs[size_t(i)];
    return nullptr;
}

// Whether an instrument plays both samples, with equal key ranges in the first split of each.
bool CheckSplits(const TSf2Riff& bank, const RSampleData* a, const RSampleData* b) {
    for (const auto& inst : bank.AllInsts) {
        if (!inst) continue;
        const RInstGenList* sa = FirstSplitPlaying(*inst, a);
        const RInstGenList* sb = sa ? FirstSplitPlaying(*inst, b) : nullptr;
        if (sb && KeyRangeWord(*sa) == KeyRangeWord(*sb)) return true;
    }
    return false;
}

void LinkPair(RSampleData& left, RSampleData& right) {
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
}

// Names are lowered once here because a bank search compares each sample with many others. Empty
// slots still get an entry, which keeps lower_ and marked_ aligned with AllSamples.
class LinkSearch {
public:
    LinkSearch(TSf2Riff& bank, std::vector<std::string>* pairs) : bank_(bank), pairs_(pairs) {
        lower_.reserve(bank.AllSamples.size());
        for (const auto& s : bank.AllSamples)
            lower_.push_back(s ? LowerName(s->SName) : std::string());
        marked_.assign(bank.AllSamples.size(), false);
    }

    bool Pair(RSampleData& a, RSampleData& b) {
        const std::string& la = Lower(a);
        const std::string& lb = Lower(b);
        if (la.size() != lb.size()) return false;
        if (la == lb) {
            if (!CheckSplits(bank_, &a, &b)) return false;
            // Equal names don't tell the sides apart, so a's present type decides: a stays right
            // if it was right, otherwise it becomes left.
            if (a.SampleType == smpl::Right)
                LinkPair(b, a);
            else
                LinkPair(a, b);
            return true;
        }
        // Counting stops at the second difference. "piano l" and "piano r" differ only at position
        // 6, so the first becomes left; "pad ll" and "pad rr" differ twice and don't pair.
        size_t at = 0, differences = 0;
        for (size_t i = 0; i < la.size() && differences < 2; ++i)
            if (la[i] != lb[i]) at = i, ++differences;
        if (differences != 1) return false;
        if (la[at] == 'l' && lb[at] == 'r')
            LinkPair(a, b);
        else if (la[at] == 'r' && lb[at] == 'l')
            LinkPair(b, a);
        else
            return false;
        return true;
    }

    // The first sample of the same rate that pairs with s becomes its partner.
    bool FindPair(RSampleData& s, bool skipMarked, int& count) {
        for (size_t i = 0; i < bank_.AllSamples.size(); ++i) {
            RSampleData* c = bank_.AllSamples[i].get();
            if (!c || c == &s || (skipMarked && marked_[i])) continue;
            // The rate is compared before Pair is called, since Pair relinks the samples as soon
            // as the names fit.
            if (c->SampleRate != s.SampleRate || !Pair(s, *c)) continue;
            ++count;
            if (pairs_) pairs_->push_back(s.SName + " - " + c->SName);
            Mark(s);
            Mark(*c);
            return true;
        }
        return false;
    }

    bool Marked(size_t i) const { return marked_[i]; }
    void Mark(const RSampleData& s) {
        // Indx is trusted only if that slot really holds this sample; for a sample outside the
        // list nothing is marked.
        if (s.Indx < marked_.size() && bank_.AllSamples[s.Indx].get() == &s) marked_[s.Indx] = true;
    }
    bool PlayedTogether(const RSampleData& a, const RSampleData& b) const {
        return CheckSplits(bank_, &a, &b);
    }

private:
    const std::string& Lower(const RSampleData& s) {
        if (s.Indx < lower_.size() && bank_.AllSamples[s.Indx].get() == &s) return lower_[s.Indx];
        // Pair holds two of these references at once. A deque keeps the first valid when the
        // second name is added, which a vector would not.
        scratch_.push_back(LowerName(s.SName));
        return scratch_.back();
    }

    TSf2Riff& bank_;
    std::vector<std::string>* pairs_;
    std::vector<std::string> lower_;
    std::vector<bool> marked_;
    std::deque<std::string> scratch_; // lower-case names of samples outside the list
};

bool LinkOne(TSf2Riff& bank, RSampleData& S, int& count, std::vector<std::string>* pairs) {
    if (!SampleInBank(bank, &S)) return false;
    LinkSearch search(bank, pairs);
    // The present link is tried before the mono check, so a sample typed mono can still be paired
    // with its partner. Count stays 0 then.
    if (S.SampleLink && search.Pair(S, *S.SampleLink)) return true;
    if (S.SampleType == smpl::Mono) return false;
    if (search.FindPair(S, false, count)) return true;
    count = -1;
    return false;
}

bool LinkAll(TSf2Riff& bank, int& count, std::vector<std::string>* problems,
             std::vector<std::string>* pairs) {
    auto& samples = bank.AllSamples;
    // Must come before LinkSearch is used, as its name and mark lookups go by Indx.
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i]) samples[i]->Indx = static_cast<uint16_t>(i);
    LinkSearch search(bank, pairs);
    int toRepair = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        RSampleData* s = samples[i].get();
        if (!s || search.Marked(i) || !IsStereoChannel(*s)) continue;
        RSampleData* partner = s->SampleLink;
        // When the names don't fit, a linked pair that an instrument plays together is still kept,
        // with its types and links unchanged.
        if (partner && (search.Pair(*s, *partner) || search.PlayedTogether(*s, *partner))) {
            search.Mark(*s);
            search.Mark(*partner);
        } else {
            ++toRepair;
        }
    }
    if (toRepair == 0) return true;
    int problemCount = 0;
    // The second pass runs only if some stereo channel was left unconfirmed. FindPair marks both
    // partners, so a new pair is counted once and its second half is skipped here.
    for (size_t i = 0; i < samples.size(); ++i) {
        RSampleData* s = samples[i].get();
        if (!s || search.Marked(i) || s->SampleType == smpl::Mono) continue;
        try {
            if (search.FindPair(*s, true, count)) continue;
        } catch (const std::exception& e) {
            // An exception costs only this sample: it falls through to the problem count and the
            // loop goes on.
            ods("FindStereoLink: %s", e.what());
        }
        ++problemCount;
        if (problems) problems->push_back(LowerName(s->SName));
    }
    return problemCount == 0;
}

} // namespace

bool CompareNames(TSf2Riff& bank, RSampleData& a, RSampleData& b) {
    return LinkSearch(bank, nullptr).Pair(a, b);
}

bool FindStereoLink(TSf2Riff& bank, RSampleData* S, int& count, std::vector<std::string>* problems,
                    std::vector<std::string>* pairs) {
    // LinkOne and LinkAll rely on this start value; LinkAll only adds to it.
    count = 0;
    if (bank.AllSamples.size() <= 2) return true;
    if (S) return LinkOne(bank, *S, count, pairs);
    return LinkAll(bank, count, problems, pairs);
}

} // namespace tv
