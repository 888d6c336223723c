/*
 * Turns the outcome of the bank's stereo search into flags and texts, and edits the link and type
 * of both samples of a pair together. A link is a pointer in each direction, so linking and
 * removing write to the partner as well as to the target.
 */
#include "editors/soundfont/stereo_link_check.h"

#include "banks/stereo_links.h"

namespace tv {

LinkCheckResult CheckStereoLink(TSf2Riff& bank, RSampleData& sample, bool find) {
    LinkCheckResult r;
    if (sample.SampleType == smpl::Mono && !find) return r;
    r.Ran = true;
    // Read before the search, which gets the sample as non-const and may change its link.
    const bool hadLink = sample.SampleLink != nullptr;
    int count = 0;
    r.Found = FindStereoLink(bank, &sample, count, nullptr, nullptr);
    if (r.Found && count == 1) {
        r.NewLink = true;
        r.Status = "*New link*";
        r.Text = "L-R stereo pair link was replaced by a new link.";
    } else if (r.Found) {
        r.Status = "OK";
        r.Text = "L-R stereo pair link was OK";
    } else if (hadLink && count == -1) {
        r.Status = "*Removed*";
        r.Text = "Bad stereo link! Removed.";
    } else {
        r.Status = "Not found!";
        r.Text = "Could not find the linked sample!";
    }
    return r;
}

void LinkSamples(RSampleData& target, RSampleData& chosen) {
    target.SampleLink = &chosen;
    chosen.SampleLink = &target;
    if (target.SampleType == smpl::Mono) {
        // The target takes the side opposite to chosen. If both are mono, the target becomes right
        // and chosen left.
        target.SampleType = chosen.SampleType == smpl::Right ? smpl::Left : smpl::Right;
        if (chosen.SampleType == smpl::Mono) chosen.SampleType = smpl::Left;
    } else if (chosen.SampleType == target.SampleType || chosen.SampleType == smpl::Mono) {
        chosen.SampleType = target.SampleType == smpl::Right ? smpl::Left : smpl::Right;
    }
}

void RemoveSampleLink(RSampleData& target) {
    if (RSampleData* old = target.SampleLink) {
        // The partner is reset first, while target still points to it.
        old->SampleLink = nullptr;
        old->SampleType = smpl::Mono;
    }
    target.SampleLink = nullptr;
    target.SampleType = smpl::Mono;
}

} // namespace tv
