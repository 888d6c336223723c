/*
 * Maps a tree node's type to its picture, asking the bank code whether a sample or instrument is
 * in use; only the default case looks at the expanded state.
 */
#include "editors/soundfont/tree_icons.h"

#include "banks/bank_edits.h"
#include "banks/sample_ops.h"

namespace tv {

TreeIcon TreeIconOf(const TTreeData& node, bool expanded, const TSf2Riff& bank) {
    switch (node.iType) {
    case nSample:
        return SampleInUse(bank, node.SD) ? kIconSample : kIconUnusedSample;
    case nInstrument:
        // A node without an instrument counts as unused.
        return node.Inst && InstrumentInUse(node.Inst) ? kIconInstrument : kIconUnusedInstrument;
    case nPreset:
        return kIconPreset;
    case nSplit:
        return kIconZone;
    case nLayer:
        return kIconLayer;
    default:
        return expanded ? kIconFolderOpen : kIconFolderClosed;
    }
}

} // namespace tv
