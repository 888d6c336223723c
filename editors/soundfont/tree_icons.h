// The picture each node of a bank's tree shows: samples, instruments, presets, zones, layers and
// the folders of the roots, with unused samples and instruments told apart.
#pragma once
#include "core/shared_types.h"

namespace tv {

class TSf2Riff;

enum TreeIcon {
    kIconFolderOpen = 1,
    kIconPreset = 2,
    kIconInstrument = 3,
    kIconSample = 4,
    kIconLayer = 5,
    kIconZone = 6,
    kIconFolderClosed = 45,
    kIconUnusedSample = 47,
    kIconUnusedInstrument = 48,
};

// The picture of a node of the bank's tree; roots and other nodes by their expanded state.
TreeIcon TreeIconOf(const TTreeData& node, bool expanded, const TSf2Riff& bank);

} // namespace tv
