// Peaking (bell) equalizer filter: centre frequency, bandwidth in octaves and gain in dB give
// the biquad coefficients; the recursion is transposed direct form II in double precision.
// The coefficients may be changed from the window thread while a block is processed: they are
// atomics read once per block.
#pragma once
#include <atomic>

namespace tv::engine {

struct PeakCoefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Coefficients (normalised by a0) of the peaking filter.
PeakCoefficients PeakFilterCoefficients(double sampleRate, double frequency, double bandwidth,
                                        double gainDb);

class TSimplePeakFilter {
public:
    void SetSampleRate(double rate);
    void SetFrequency(double frequency);
    void SetBandwidth(double octaves);
    void SetGain(double gainDb);
    double Gain() const { return gain_; }
    PeakCoefficients Coefficients() const;
    void ResetStates() { s1_ = s2_ = 0; }
    // Runs the recursion over n samples in place.
    void Process(float* data, int n);
    // The same as Process of left[0..count) in turn on Left and of right[0..count) on Right,
    // with the bands of both sides stepped together, each a sample behind the one before: their
    // recursions overlap instead of waiting on each other.
    friend void ProcessPeakCascade(TSimplePeakFilter* left, TSimplePeakFilter* right, int count,
                                   float* Left, float* Right, int n);

private:
    void Update();
    double rate_ = 44100, frequency_ = 1000, bandwidth_ = 2, gain_ = 0;
    std::atomic<double> b0_{1}, b1_{0}, b2_{0}, a1_{0}, a2_{0};
    double s1_ = 0, s2_ = 0;
};

void ProcessPeakCascade(TSimplePeakFilter* left, TSimplePeakFilter* right, int count, float* Left,
                        float* Right, int n);

} // namespace tv::engine
