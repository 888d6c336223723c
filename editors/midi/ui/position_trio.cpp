/*
 * Ties three spin boxes into one position. Any change of value reaches Stepped, which reads all
 * three, passes them through WrapPosition and writes back only a differing result; setting_ keeps
 * that write from being wrapped again halfway.
 */
#include "editors/midi/ui/position_trio.h"

#include <QSignalBlocker>
#include <QSpinBox>

namespace tv {

PositionTrio::PositionTrio(QSpinBox* bar, QSpinBox* beat, QSpinBox* tick,
                           std::function<int32_t(int32_t bar)> beatsOfBar, QObject* parent)
    : QObject(parent), bar_(bar), beat_(beat), tick_(tick), beatsOfBar_(std::move(beatsOfBar)) {
    bar_->setRange(1, 100000);
    // Beat 0 and tick -1 lie one step below the valid values, so that stepping down past the edge
    // yields something to wrap.
    beat_->setMinimum(0);
    tick_->setMinimum(-1);
    connect(bar_, &QSpinBox::valueChanged, this, [this] {
        BarChanged();
        Stepped();
    });
    connect(beat_, &QSpinBox::valueChanged, this, [this] { Stepped(); });
    connect(tick_, &QSpinBox::valueChanged, this, [this] { Stepped(); });
    BarChanged();
}

void PositionTrio::SetRanges(int32_t ppqn, int32_t tickMax) {
    ppqn_ = ppqn;
    tick_->setMaximum(tickMax);
}

void PositionTrio::BarChanged() {
    // A lower maximum can clamp the beat; unblocked, that would run Stepped in the middle of a bar
    // change.
    const QSignalBlocker block(beat_);
    beat_->setMaximum(beatsOfBar_(bar_->value()) + 1);
}

void PositionTrio::Set(const BarBeatTick& p) {
    setting_ = true;
    bar_->setValue(p.Bar);
    BarChanged();
    beat_->setValue(p.Beat);
    tick_->setValue(p.Tick);
    setting_ = false;
}

BarBeatTick PositionTrio::Get() const {
    return {bar_->value(), beat_->value(), tick_->value()};
}

void PositionTrio::Stepped() {
    if (setting_) return;
    const BarBeatTick now = Get();
    const BarBeatTick wrapped = WrapPosition(now, beatsOfBar_, ppqn_, tick_->maximum());
    if (wrapped != now) Set(wrapped);
}

} // namespace tv
