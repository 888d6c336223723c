/*
 * Reports only real changes of the flag, so callers can react once.
 */
#include "core/song_document.h"

namespace tv {

bool SongDocument::ArrHasChanged(bool value) {
    if (FileLoading || (MidiFileName.empty() && !LiveInputArrangement) || ArrChanged == value)
        return false;
    ArrChanged = value;
    return true;
}

} // namespace tv
