/*
 * Keeps one generator's amount as an int beside a label that shows it as text. An arrow click runs
 * through Step into Put, which normalises the amount, redraws the label and emits Stepped.
 * SetDefault and Load change the amount without the signal, so a host can fill the control without
 * it counting as a user's edit.
 */
#include "editors/soundfont/ui/gen_spin_button.h"

#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "editors/soundfont/gen_values.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

GenSpinButton::GenSpinButton(int gen, bool fineStep, QWidget* parent)
    : QWidget(parent), gen_(gen), fineStep_(fineStep) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    text_ = new QLabel(this);
    text_->setObjectName("ValueText");
    text_->setMinimumWidth(56);
    text_->setMaximumWidth(90);
    text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text_->setFrameShape(QFrame::StyledPanel);
    text_->setAutoFillBackground(true);
    row->addWidget(text_);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    Up = new QToolButton(this);
    Up->setArrowType(Qt::UpArrow);
    Down = new QToolButton(this);
    Down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {Up, Down}) {
        b->setFixedSize(18, 11);
        b->setAutoRepeat(true);
        arrows->addWidget(b);
    }
    row->addLayout(arrows);
    connect(Up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(Down, &QToolButton::clicked, this, [this] { Step(-1); });
    // Reads GenLimits at gen_, so gen has to be a valid index into that table.
    SetDefault();
}

void GenSpinButton::SetDefault() {
    amount_ = GenLimits[size_t(gen_)].Default;
    Show(false);
}

void GenSpinButton::Load(int amount) {
    amount_ = amount;
    Show(true);
}

void GenSpinButton::Step(int direction) {
    Put(StepGenAmount(gen_, amount_, direction, fineStep_));
}

// Direction 0 sends the amount through the stepping routine without moving it, so a pasted amount
// is held to the same limits as a clicked one.
void GenSpinButton::Put(int amount) {
    amount_ = StepGenAmount(gen_, amount, 0, fineStep_);
    Show(!IsGenDefault(gen_, amount_));
    emit Stepped();
}

QString GenSpinButton::Text() const {
    return text_->text();
}

bool GenSpinButton::TextShown() const {
    return !text_->text().isEmpty();
}

void GenSpinButton::Show(bool shown) {
    text_->setText(shown ? QString::fromStdString(GenToStr_2(gen_, int16_t(amount_))) : QString());
    QPalette p = text_->palette();
    // The blank state takes the colour from this widget's palette, since the label's own may still
    // hold the white of an earlier value.
    p.setColor(QPalette::Window, shown ? QColor(Qt::white) : palette().color(QPalette::Window));
    text_->setPalette(p);
}

} // namespace tv
