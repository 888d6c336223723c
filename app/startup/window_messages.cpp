/*
 * Opens the current file on request, asking for a default SoundFont first and stopping early if
 * that or the opening fails.
 */
#include "app/startup/window_messages.h"

#include "core/song.h"

#include <algorithm>

namespace tv {

void WMOpenCurrent(uint32_t wParam, int32_t lParam, OpenCurrentHost& host) {
    if (!host.DefaultSoundFontExists()) {
        host.SetDefSf2FileClick();
        if (!host.DefaultSoundFontExists()) return;
    }
    if (host.HaveCurrentFile()) {
        if (host.OpenFile() > 0) return;
        // With 12 tracks, a wParam of 40 selects track 12; 0 selects none.
        const int64_t track =
            std::min<int64_t>(wParam, static_cast<int64_t>(std::max(Song().NumTracks, 0)));
        if (track != 0) host.SelectTrackRow(static_cast<int>(track));
    } else {
        lParam = 0;
    }
    host.SetActivePage(lParam);
}

} // namespace tv
