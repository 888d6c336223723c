// The 16 modulator source curves: their names and the pixel paths of their pictures. A curve
// code is 4 x type + 2 x bipolar + negative (type 0 linear, 1 concave, 2 convex, 3 switch).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

inline constexpr int kCurveCount = 16;

// "Linear: Positive Unipolar" ... "Switch: Negative Bipolar"; codes past 15 read "NONE".
std::string GetFuncName(int code);
// The radio-button caption of a code within its row: "Positive Unipolar" ...
std::string CurveCaption(int code);
// Response in [0, 1] of curve code at input x in [0, 1] (code outside 0..15: code 0).
double CurveResponse(int code, float x);

struct CurvePoint {
    int X = 0, Y = 0;
    bool operator==(const CurvePoint&) const = default;
};
struct CurveLine {
    CurvePoint From, To;
};

// A curve's picture in a W x H area with margin m: the two axes and the curve's polyline
// (the first point a move, the rest lines). A code outside 0..15 draws as code 0.
struct CurvePicturePath {
    CurveLine Axes[2];
    std::vector<CurvePoint> Curve;
};
CurvePicturePath CurvePath(int code, int w, int h, int m);

} // namespace tv
