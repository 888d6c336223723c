// Coefficient tables of the voice's two-pole low-pass filter over every cut-off (1500..13508
// absolute cents) and resonance (0..96 dB in 1 dB rows) for the output rate. Voices keep pointers
// to rows; the tables live in static storage and are rebuilt in place, so rows never move.
#pragma once

namespace tv::engine {

constexpr int kFilterFcMin = 1500;
constexpr int kFilterFcMax = 13508;
constexpr int kFilterColumns = kFilterFcMax - kFilterFcMin + 1; // 12009
constexpr int kFilterRows = 97;

// Aligned to a huge page, so that the system can back the 9 MB with a few of them (FilterTables).
struct alignas(2 * 1024 * 1024) FilterTableSet {
    float FilterOmega[kFilterColumns];                // angular frequency of cut-off 1500 + j cents
    float FilterTable_c[kFilterRows][kFilterColumns]; // 1 + rho^2 - 2 rho cos(omega)
    float FilterTable_r[kFilterRows][kFilterColumns]; // rho^2
};

inline FilterTableSet& FilterTables() {
    static FilterTableSet tables; // zero-initialized static storage: no allocation, never moves
    return tables;
}

// Fills the tables for output rate fs. Not while a render runs: voices read the rows.
void ComputeFilterCoeffs(int fs);

} // namespace tv::engine
