// What the wave view draws, worked out without a window: the grey offset regions, the yellow
// min/max columns, the loop lines and the loop overlay, in pixels of a box of a given size.
#pragma once
#include "editors/soundfont/wave_pyramid.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

struct WavePictureInput {
    const WavePyramid* Wave = nullptr; // the data shown (working wave or the sample's)
    int Width = 0;
    int Height = 0;
    int GainBar = 99;      // `YScrollBar` 0..99; the picture's gain is 100 − position
    int64_t ViewStart = 0; // clamped by the plan as the painting does
    int64_t ViewStop = 0;
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;
    bool ShowLoopStart = true;
    bool ShowLoopStop = true;
    bool Overlay = false;     // "Loop overlay"
    bool OffsetsOnly = false; // "Show Offsets ('Ofs') region only" enabled and checked
    int64_t StartOffset = 0;
    int64_t StopPosition = 0;
};

struct WavePoint {
    int X = 0;
    int Y = 0;
};

struct WavePicture {
    bool Draw = false;
    int64_t ViewStart = 0; // the view after the painting's clamps
    int64_t ViewStop = 0;
    int Y0 = 0;
    int GreyLeft = 0;                    // grey from 0 up to this x (exclusive); 0 none
    std::optional<int> GreyRightFrom;    // grey from this x to the right edge
    std::vector<WavePoint> Trace;        // the yellow polyline
    std::optional<int> LoopStartX;       // red line
    std::optional<int> LoopEndX;         // sky-blue line
    std::vector<WavePoint> OverlayTrace; // the sky-blue loop body moved left
    std::optional<int> OverlayMarkX;
};

// The x of index i in a view; xs = (width − 1) / (stop − start).
int WaveX(int64_t i, int64_t viewStart, double xs);
WavePicture PlanWavePicture(const WavePictureInput& in);

} // namespace tv
