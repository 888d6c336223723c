/*
 * Lets the user choose a keyboard layout and a pitch-shifting method, which take effect at
 * different times. The method is written to the store as soon as its radio button is clicked,
 * while the layout is only reported through MiddleCChosen on OK. Leaving with Escape therefore
 * drops a new layout but keeps a new method.
 */
#include "editors/soundfont/ui/dalmik_setup_form.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

TDalmikSetupForm::TDalmikSetupForm(DalmikStoreChoice store, bool middleCIsC3, QWidget* parent)
    : QDialog(parent), store_(std::move(store)) {
    setObjectName("DalmikSetupForm");
    setWindowTitle("Setup");
    auto* layout = new QVBoxLayout(this);

    auto* keyboard = new QGroupBox("Keyboard layout", this);
    auto* kl = new QVBoxLayout(keyboard);
    rbMiddleC3 = new QRadioButton("Middle C is C3 (range C-2 to C8)", keyboard);
    rbMiddleC5 = new QRadioButton("Middle C is C5 (range C0 to C10)", keyboard);
    kl->addWidget(rbMiddleC3);
    kl->addWidget(rbMiddleC5);
    layout->addWidget(keyboard);

    auto* pitch = new QGroupBox("Pitch Shifting method", this);
    auto* pl = new QVBoxLayout(pitch);
    rbPitchNormal = new QRadioButton("Normal (safe and quick)", pitch);
    rbPitchPerfect = new QRadioButton("Perfect (anti-aliasing and slow)", pitch);
    pl->addWidget(rbPitchNormal);
    pl->addWidget(rbPitchPerfect);
    layout->addWidget(pitch);

    btnOK = new QPushButton("&OK", this);
    btnOK->setDefault(true);
    layout->addWidget(btnOK, 0, Qt::AlignRight);

    // The raw value is kept, and anything but 1 shows as Normal. With 5 in the store, a click on
    // Normal differs from pitchTag_ and writes 0.
    pitchTag_ = DalmikStore(store_).ReadInteger("Options", "Pitch Shift method", 0);
    (pitchTag_ == 1 ? rbPitchPerfect : rbPitchNormal)->setChecked(true);
    SetLayout(middleCIsC3 ? 0 : 1);

    // The clicked signal comes from the user only, so the setChecked calls above write nothing to
    // the store.
    connect(rbPitchNormal, &QRadioButton::clicked, this, [this] { PitchShiftClick(0); });
    connect(rbPitchPerfect, &QRadioButton::clicked, this, [this] { PitchShiftClick(1); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        MiddleCChosen(Layout() == 0);
        accept();
    });
}

// Radio buttons under one parent exclude each other, so checking one clears the other. The two
// group boxes keep the layout and pitch pairs apart.
void TDalmikSetupForm::SetLayout(int layout) {
    (layout == 0 ? rbMiddleC3 : rbMiddleC5)->setChecked(true);
}

int TDalmikSetupForm::Layout() const {
    return rbMiddleC3->isChecked() ? 0 : 1;
}

int TDalmikSetupForm::PitchShiftMethod() const {
    return rbPitchPerfect->isChecked() ? 1 : 0;
}

void TDalmikSetupForm::PitchShiftClick(int method) {
    // A click on the method already in force writes nothing.
    if (method == pitchTag_) return;
    DalmikStore(store_).WriteInteger("Options", "Pitch Shift method", method);
    pitchTag_ = method;
}

void TDalmikSetupForm::showEvent(QShowEvent* event) {
    OnShow();
    QDialog::showEvent(event);
}

void TDalmikSetupForm::keyPressEvent(QKeyEvent* event) {
    // Escape closes on its release, as the dialog's other keys leave it open.
    if (event->key() == Qt::Key_Escape) return event->accept();
    QDialog::keyPressEvent(event);
}

void TDalmikSetupForm::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return reject();
    QDialog::keyReleaseEvent(event);
}

} // namespace tv
