// The program options that the song model reads. The options window and the settings file
// fill them; headless runs keep the defaults.
#pragma once

namespace tv {

struct CoreOptions {
    bool UseShortChords = false; // [Options] "Use Short Chords"
    double InitialSilence = 0;   // silence before the song, in beats (other options)
};

CoreOptions& Options();

} // namespace tv
