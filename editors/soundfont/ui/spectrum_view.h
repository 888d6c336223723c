// The wave area's "Frequency spectrum": the magnitudes of the last pitch analysis with the
// markers of the first and second peak, the sample's root key and the split's root key, and a
// frequency grid.
#pragma once
#include "editors/soundfont/root_key_detect.h"

#include <QWidget>

#include <optional>

namespace tv {

struct SpectrumViewState {
    const PitchAnalysis* Analysis = nullptr; // owned by the wave editor; null draws nothing
    int WorkingRoot = 60;
    int WorkingCorrection = 0;
    std::optional<int> SplitRoot; // the split's overriding root key, when it has one
    int SplitCoarseTune = 0;
    int SplitFineTune = 0;
    int GainPosition = 0; // 0 = full height
    bool LogScale = false;
    int ZoomLevel = 1;
    int ViewStart = 0;
    int ViewStop = 0;
    bool MiddleC3 = false;
};

class SpectrumView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumView(QWidget* parent = nullptr);
    void SetState(const SpectrumViewState& state);
    const SpectrumViewState& State() const { return state_; }
    // x of the first-peak and root-key markers in the last painting (-1: none drawn).
    int FirstPeakX() const { return firstPeakX_; }
    int RootKeyX() const { return rootKeyX_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SpectrumViewState state_;
    int firstPeakX_ = -1;
    int rootKeyX_ = -1;
};

} // namespace tv
