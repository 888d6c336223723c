// Three spin fields for a bar, beat and tick position; a beat or tick stepped past its range
// moves into the neighbouring beat or bar, and the beat's maximum follows the bar.
#pragma once
#include "editors/midi/position_wrap.h"

#include <QObject>

#include <functional>

class QSpinBox;

namespace tv {

class PositionTrio : public QObject {
    Q_OBJECT
public:
    // The fields exist already (the dialog lays them out); beatsOfBar gives a bar's beats.
    PositionTrio(QSpinBox* bar, QSpinBox* beat, QSpinBox* tick,
                 std::function<int32_t(int32_t bar)> beatsOfBar, QObject* parent);

    // ppqn: ticks of a beat; the tick field's maximum (where it wraps up) is tickMax.
    void SetRanges(int32_t ppqn, int32_t tickMax);
    void Set(const BarBeatTick& p);
    BarBeatTick Get() const;

private:
    void Stepped();
    void BarChanged();

    QSpinBox* bar_;
    QSpinBox* beat_;
    QSpinBox* tick_;
    std::function<int32_t(int32_t)> beatsOfBar_;
    int32_t ppqn_ = 96;
    bool setting_ = false;
};

} // namespace tv
