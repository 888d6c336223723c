/*
 * Builds the window shown during saving, a wrapped text line above a Stop button.
 */
#include "editors/soundfont/ui/stop_form.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TStopForm::TStopForm(QWidget* parent) : QDialog(parent) {
    setObjectName("StopForm");
    setWindowTitle("Saving files...");
    auto* column = new QVBoxLayout(this);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName("StaticText1");
    StaticText1->setMinimumWidth(420);
    StaticText1->setWordWrap(true);
    column->addWidget(StaticText1);
    btnStop = new QPushButton("Stop", this);
    btnStop->setObjectName("btnStop");
    column->addWidget(btnStop, 0, Qt::AlignHCenter);
    // Stop merely hides the window. Stopped() reads that visibility, so it is also true before the
    // first show.
    connect(btnStop, &QPushButton::clicked, this, &QWidget::hide);
}

} // namespace tv
