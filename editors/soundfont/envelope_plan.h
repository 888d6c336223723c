// The envelope preview of the generator editor: the time axis for the six envelope amounts on
// display and the line segments that draw the envelope into a box (y grows downward).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace tv {

// Amounts in the order delay, attack, hold, decay, release, sustain.
using EnvelopeAmounts = std::array<int, 6>;

struct EnvelopePlan {
    float Delay = 0, Attack = 0, Hold = 0, Decay = 0, Release = 0; // seconds
    double Fraction = 0; // sustain level 0..1 (1: silence)
    double T = 1;        // the envelope's length, at least 1 s
    double S = 0;        // example time held in sustain
    int M = 2;           // axis length in seconds
};
EnvelopePlan PlanEnvelope(const EnvelopeAmounts& amounts);

enum class EnvelopeInk { Black, Blue, Green, Red };
struct EnvelopeSegment {
    int X0, Y0, X1, Y1;
    EnvelopeInk Ink;
    bool Dotted;
};
// The y of the sustain line in a box of height h.
int SustainY(const EnvelopePlan& plan, int h);
std::vector<EnvelopeSegment> EnvelopeSegments(const EnvelopePlan& plan, int w, int h);

} // namespace tv
