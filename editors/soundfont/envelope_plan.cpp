/*
 * Turns the envelope amounts into seconds and then into coloured line segments. PlanEnvelope fixes
 * the times and the axis length, and EnvelopeSegments scales them to the box, with SustainY giving
 * the sustain height.
 */
#include "editors/soundfont/envelope_plan.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// 1200 units double the time: 0 gives 1 s, 1200 gives 2 s and -1200 gives 0.5 s.
float Seconds(int amount) {
    return std::pow(2.0f, amount / 1200.0f);
}

int Round(double v) {
    return int(std::nearbyint(v));
}

} // namespace

EnvelopePlan PlanEnvelope(const EnvelopeAmounts& a) {
    EnvelopePlan p;
    p.Delay = Seconds(a[0]);
    p.Attack = Seconds(a[1]);
    p.Hold = Seconds(a[2]);
    p.Decay = Seconds(a[3]);
    p.Release = Seconds(a[4]);
    p.Fraction = a[5] <= 1000 ? a[5] / 1000.0 : 1.0;
    p.T = std::max(1.0, double(p.Delay) + p.Attack + p.Hold + p.Fraction * p.Decay + p.Release);
    p.S = p.Fraction > 0 && p.Fraction < 1 ? 0.2 * p.T : 0;
    // Adding 0.5 before rounding keeps the axis at least as long as T + S; 2.3 s gives 3.
    p.M = Round(p.T + p.S + 0.5);
    return p;
}

int SustainY(const EnvelopePlan& plan, int h) {
    // The peak lies at y 3 and silence at h, so h = 103 with fraction 0.5 gives 53.
    return Round((h - 3) * plan.Fraction) + 3;
}

std::vector<EnvelopeSegment> EnvelopeSegments(const EnvelopePlan& plan, int w, int h) {
    const double px = double(w) / plan.M;
    const int ys = SustainY(plan, h);
    const int xd = Round(px * plan.Delay);
    const int xa = Round(px * (plan.Delay + plan.Attack));
    const int xh = Round(px * (plan.Delay + plan.Attack + plan.Hold));
    // The full decay runs down to silence, so sustain is reached after that fraction of it: 0.25
    // of 2 s is 0.5 s. The dotted segment shows the rest.
    const int xs = xh + Round(plan.Fraction * px * plan.Decay);
    const int xEnd = Round(px * (plan.Delay + plan.Attack + plan.Hold + plan.Decay));
    const int xr = xs + Round(px * plan.S);
    std::vector<EnvelopeSegment> s = {
        {0, h, xd, h, EnvelopeInk::Black, false},    {xd, h, xa, 3, EnvelopeInk::Blue, false},
        {xa, 3, xh, 3, EnvelopeInk::Green, false},   {xh, 3, xs, ys, EnvelopeInk::Black, false},
        {xs, ys, xEnd, h, EnvelopeInk::Black, true},
    };
    if (xr > xs) s.push_back({xs, ys, xr, ys, EnvelopeInk::Black, false});
    s.push_back({xr, ys, xr + Round(px * plan.Release), h, EnvelopeInk::Red, false});
    return s;
}

} // namespace tv
