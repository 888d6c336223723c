/*
 * Asks for a length, a place and a loop point rule, and offers only the combinations that fit
 * together. WhereChanged enables and disables the inputs whenever the place changes, and Move
 * checks that enabled state when the answer is read. The getters read the widgets directly, so
 * there is no separate copy of the choices.
 */
#include "editors/soundfont/ui/add_silence_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace tv {

QGroupBox* TAddSilenceDlg::RadioGroup(const QString& title,
                                      std::initializer_list<QRadioButton**> buttons,
                                      std::initializer_list<const char*> texts) {
    auto* group = new QGroupBox(title, this);
    auto* column = new QVBoxLayout(group);
    // Texts and buttons are walked in step, so texts needs at least as many entries as buttons.
    // The button list must not be empty either, because its first entry is dereferenced to check
    // it.
    auto text = texts.begin();
    for (QRadioButton** b : buttons) {
        *b = new QRadioButton(*text++, group);
        column->addWidget(*b);
    }
    (**buttons.begin())->setChecked(true); // the first is the default
    return group;
}

TAddSilenceDlg::TAddSilenceDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AddSilenceDlg");
    setWindowTitle("Add silence");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edNumSamples = new QSpinBox(this);
    // The minimum of 1 keeps the value positive, so the cast to uint32_t in Length cannot wrap.
    edNumSamples->setRange(1, std::numeric_limits<int>::max());
    edNumSamples->setValue(1);
    form->addRow("Length (samples)", edNumSamples);
    layout->addLayout(form);

    rgAddWhere = RadioGroup("Where", {&rbBeginning, &rbEnd, &rbLoopRegion},
                            {"At the beginning", "At the end", "In the loop region (clear it)"});
    layout->addWidget(rgAddWhere);
    layout->addWidget(RadioGroup("Loop points", {&rbNoMove, &rbToSilence, &rbTowardsEnd},
                                 {"Do not move", "Move to new silent region", "Move towards end"}));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (QRadioButton* b : {rbBeginning, rbEnd, rbLoopRegion})
        connect(b, &QRadioButton::toggled, this, [this] { WhereChanged(); });
    // The default buttons were checked before the signals were connected, so the first state has
    // to be set by hand.
    WhereChanged();
}

uint32_t TAddSilenceDlg::Length() const {
    return static_cast<uint32_t>(edNumSamples->value());
}

SilenceWhere TAddSilenceDlg::Where() const {
    if (rbEnd->isChecked()) return SilenceWhere::End;
    if (rbLoopRegion->isChecked()) return SilenceWhere::LoopRegion;
    return SilenceWhere::Beginning;
}

SilenceLoopMove TAddSilenceDlg::Move() const {
    // A disabled radio button keeps its check mark, so being checked is not enough. After "Move
    // towards end" and then "At the end", rbTowardsEnd is still checked but disabled, and the
    // result is NoMove.
    if (rbToSilence->isChecked() && rbToSilence->isEnabled()) return SilenceLoopMove::ToSilence;
    if (rbTowardsEnd->isChecked() && rbTowardsEnd->isEnabled()) return SilenceLoopMove::TowardsEnd;
    return SilenceLoopMove::NoMove;
}

void TAddSilenceDlg::WhereChanged() {
    const bool edge = !rbLoopRegion->isChecked();
    edNumSamples->setEnabled(edge);
    // At the beginning both moves are on offer, at the end only the move to the silence, and in
    // the loop region neither.
    rbToSilence->setEnabled(edge);
    rbTowardsEnd->setEnabled(rbBeginning->isChecked());
}

} // namespace tv
