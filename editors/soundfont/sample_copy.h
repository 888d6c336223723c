// Bringing samples and splits into a bank from another one (or from the same one): samples copied
// with their stereo partners, splits pasted with the partner split of a stereo pair, and the
// check-list rules of the choice dialog.
#pragma once
#include "banks/sf2_riff.h"

#include <vector>

namespace tv {

// Pastes each sample of `samples` (list order) from source into target; a sample's stereo
// partner comes along once and the two new samples are linked. Without forceCopy a sample
// identical to one target holds is not copied. With inst every new sample gets a split there.
// Returns the samples added.
int CopySamplesFromFile(TSf2Riff& target, TSf2Riff& source, bool forceCopy, RInstData* inst,
                        std::vector<RSampleData*> samples);

// Pastes the checked splits of source (checked[i] stands for split i, the global one included)
// into target, a left/right split together with the later split playing its partner (unchecked
// so that it is not pasted twice; the new samples linked). False, after the error box, when the
// list does not match source's splits. showSplit: the split to go to afterwards.
bool PasteCheckedSplits(RInstData& source, RInstData& target, std::vector<bool>& checked,
                        int& showSplit);

// From the first checked item to the next checked one, every item in between becomes checked.
void CheckRange(std::vector<bool>& checked);

} // namespace tv
