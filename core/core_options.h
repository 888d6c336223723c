// The program options that the song model reads. The options window and the settings file
// fill them; headless runs keep the defaults.
#pragma once

namespace tv {

struct CoreOptions {
    bool UseShortChords = false; // [Options] "Use Short Chords"
    // [Pianoroll] "Sort markers" ("Sort markers automatically")
    bool SortMarkersAutomatically = true;
};

CoreOptions& Options();

} // namespace tv
