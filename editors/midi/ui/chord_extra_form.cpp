/*
 * Builds a floating strip with two buttons and a text label, and hands clicks and key presses to
 * callbacks that the owner assigns. The clicks read Apply and Cancel when they happen, so the
 * owner may set or replace them after construction.
 */
#include "editors/midi/ui/chord_extra_form.h"

#include "platform/log.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tv {

TfChordExtra::TfChordExtra(QWidget* parent) : QWidget(parent) {
    setObjectName("TfChordExtra");
    // The window refuses the focus and so do its buttons, which lets a click here leave the
    // keyboard where it was.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    btnApply = new QPushButton("Apply (Ins)", this);
    btnApply->setObjectName("btnApply");
    btnCancel = new QPushButton("Cancel (Del)", this);
    btnCancel->setObjectName("btnCancel");
    paNotes = new QLabel(this);
    paNotes->setObjectName("paNotes");
    paNotes->setFrameShape(QFrame::Panel);
    paNotes->setFrameShadow(QFrame::Sunken);
    row->addWidget(btnApply);
    row->addWidget(btnCancel);
    row->addWidget(paNotes);
    for (QPushButton* b : {btnApply, btnCancel})
        b->setFocusPolicy(Qt::NoFocus);
    connect(btnApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

void TfChordExtra::SetNotes(const QString& names) {
    paNotes->setText(names);
    adjustSize();
}

// The base handler is not called, so the key goes no further than KeyDown.
void TfChordExtra::keyPressEvent(QKeyEvent* event) {
    ods("TfChordExtra.FormKeyDown %d", event->key());
    KeyDown(event->key(), event->modifiers());
}

} // namespace tv
