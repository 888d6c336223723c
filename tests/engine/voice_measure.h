// Measurements on rendered output for the voice loop tests.
#pragma once
#include <cmath>
#include <vector>

namespace tv::test {

// Frequency from the rising zero crossings (linearly interpolated) of x[from..to).
inline double ZeroCrossingFrequency(const std::vector<float>& x, size_t from, size_t to,
                                    double fs) {
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = from + 1; i < to && i < x.size(); ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    }
    if (count < 2) return 0;
    return (count - 1) * fs / (last - first);
}

inline double Cents(double f, double reference) {
    return 1200 * std::log2(f / reference);
}

} // namespace tv::test
