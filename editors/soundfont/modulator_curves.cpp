/*
 * Names the modulator curves, evaluates them and lays out their pictures. CurvePath draws linear
 * and switch curves from fixed corner points and samples CurveResponse for the concave and convex
 * ones. Negative and bipolar are read straight from the low two bits of the code.
 */
#include "editors/soundfont/modulator_curves.h"

#include "banks/modulator_queries.h"

#include <cmath>

namespace tv {
namespace {

// The normalising factors are held in single precision, as the pictures were designed.
const float kInvSinh = float(1.0 / std::sinh(2.5));
const float kInvTanh = float(1.0 / std::tanh(2.5));

int Valid(int code) {
    return code >= 0 && code < kCurveCount ? code : 0;
}

int Round(double v) {
    return int(std::nearbyint(v)); // default rounding: halves to even
}

} // namespace

std::string CurveCaption(int code) {
    code = Valid(code);
    return std::string(code & 1 ? "Negative " : "Positive ") + (code & 2 ? "Bipolar" : "Unipolar");
}

std::string GetFuncName(int code) {
    // Tested before the cast to uint8_t, which would turn 256 into 0 and name it as a real curve.
    if (code < 0 || code >= kCurveCount) return "NONE";
    static const char* const kTypes[] = {"Linear", "Concave", "Convex", "Switch"};
    int type = 0, direction = 0, polarity = 0;
    GetModFuncDetails(uint8_t(code), type, direction, polarity);
    return std::string(kTypes[type]) + ": " + CurveCaption(code);
}

double CurveResponse(int code, float x) {
    // s runs from 0 to 2.5 and b from -2.5 to 2.5, so at x = 0.5 b is 0 and the bipolar curves
    // return 0.5. The inverse factors scale the value at 2.5 to 1.
    const double s = 2.5 * double(x), b = 2.5 * (2.0 * double(x) - 1.0);
    switch (Valid(code)) {
    case 0:
        return x;
    case 1:
        return 1.0 - x;
    // The response is already scaled to 0..1, so bipolar linear equals unipolar; only the axes in
    // CurvePath differ.
    case 2:
        return x;
    case 3:
        return 1.0 - x;
    case 4:
        return std::sinh(s) * kInvSinh;
    case 5:
        return std::sinh(2.5 * (1.0 - double(x))) * kInvSinh;
    case 6:
        return (1.0 + std::sinh(b) * kInvSinh) / 2.0;
    case 7:
        return (1.0 + std::sinh(-b) * kInvSinh) / 2.0;
    case 8:
        return std::tanh(s) * kInvTanh;
    case 9:
        // This is code 4 turned upside down rather than a mirrored tanh: x = 0.5 gives about 0.74,
        // where code 8 gives about 0.86.
        return 1.0 - std::sinh(s) * kInvSinh;
    case 10:
        return (1.0 + std::tanh(b) * kInvTanh) / 2.0;
    case 11:
        return (1.0 + std::tanh(-b) * kInvTanh) / 2.0;
    case 12:
    case 14:
        // An input of exactly 0.5 already counts as the upper half.
        return x < 0.5f ? 0.0 : 1.0;
    default:
        return x < 0.5f ? 1.0 : 0.0;
    }
}

CurvePicturePath CurvePath(int code, int w, int h, int m) {
    code = Valid(code);
    CurvePicturePath p;
    const int top = m, bottom = h - m, left = m, right = w - m, midX = w / 2, midY = h / 2;
    if (code & 2) {
        p.Axes[0] = {{midX, bottom}, {midX, top}};
        p.Axes[1] = {{left, midY}, {right, midY}};
    } else {
        p.Axes[0] = {{left, bottom}, {left, top}};
        p.Axes[1] = {{left, bottom}, {right, bottom}};
    }
    const int type = code >> 2;
    if (type == 0) {
        p.Curve = code & 1 ? std::vector<CurvePoint>{{left, top}, {right, bottom}}
                           : std::vector<CurvePoint>{{left, bottom}, {right, top}};
        return p;
    }
    if (type == 3) {
        // The unipolar switches run one pixel above the axis so their low part shows.
        const int low = code & 2 ? bottom : bottom - 1;
        p.Curve =
            code & 1 ? std::vector<CurvePoint>{{left, top}, {midX, top}, {midX, low}, {right, low}}
                     : std::vector<CurvePoint>{{left, low}, {midX, low}, {midX, top}, {right, top}};
        return p;
    }
    const int pw = w - 2 * m, ph = h - 2 * m;
    // Codes 6 and 7 start at input 0 and have 128 points; the other sampled curves start at 1/127
    // and have 127.
    const int first = code == 6 || code == 7 ? 0 : 1;
    p.Curve.reserve(size_t(128 - first));
    for (int i = first; i <= 127; ++i) {
        const float x = float(i) / 127.0f;
        // Y grows downwards, so the response is subtracted from the bottom. With w = h = 72 and m
        // = 4, x = 1 lands on 64 + 4 = 68, and a response of 1 on 72 - 4 - 64 = 4, the top margin.
        p.Curve.push_back({Round(double(x) * pw) + m, h - m - Round(CurveResponse(code, x) * ph)});
    }
    return p;
}

} // namespace tv
