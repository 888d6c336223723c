// The result of a frequency analysis of a sample: the nearest key and the correction in cents.
#pragma once

namespace tv {

struct DetectedPitch {
    int RootKey = 60;
    int Correction = 0;
};

} // namespace tv
