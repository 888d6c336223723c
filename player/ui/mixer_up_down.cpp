/*
 * Keeps an integer position inside a range and moves it by Increment when an arrow is pressed or
 * held. Both arrows and outside callers go through Step, which clamps the result.
 */
#include "player/ui/mixer_up_down.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {

MixerUpDown::MixerUpDown(QWidget* parent) : QWidget(parent) {
    setObjectName("udMixer3");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(true); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(false); });
}

void MixerUpDown::SetRange(int min, int max) {
    min_ = min;
    // A reversed range collapses to its minimum, so (10, 5) becomes 10 to 10 and std::clamp keeps
    // valid limits.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
}

void MixerUpDown::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
}

// Increment is read after stepping returns, so a directly connected slot can still change it. From
// 95 with increment 12 and maximum 100 the position becomes 100; clicked follows even when the
// position stays at a limit.
void MixerUpDown::Step(bool up) {
    emit stepping(up);
    position_ = std::clamp(position_ + (up ? Increment : -Increment), min_, max_);
    emit clicked(up);
}

} // namespace tv
