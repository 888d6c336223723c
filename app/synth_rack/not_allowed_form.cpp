#include "app/synth_rack/not_allowed_form.h"

#include "app/hosts/workspace.h"
#include "app/synth_rack/synth_form.h"
#include "core/common.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

int Scaled(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

} // namespace

TNotAllowedForm::TNotAllowedForm(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName("TNotAllowedForm");
    setWindowTitle("Not allowed");
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    Label1 = new QLabel("Not allowed while playing!", panel);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    const int gap = Scaled(12);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(gap, gap, gap, gap);
    inner->addWidget(Label1);
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addWidget(panel, 1);
    column->addLayout(buttons);
    setMinimumSize(Scaled(260), Scaled(120));
    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TNotAllowedForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Timer1->start();
}

void TNotAllowedForm::hideEvent(QHideEvent* event) {
    Timer1->stop();
    QDialog::hideEvent(event);
}

void ShowNotAllowed(QWidget* owner, const QString& text) {
    TNotAllowedForm form(owner);
    form.Label1->setText(text);
    form.adjustSize();
    if (QWidget* window = owner ? owner->window() : nullptr)
        form.move(window->frameGeometry().center() - form.rect().center());
    form.exec();
}

// The rack's refusal of changes that would alter a render writing one file per channel.
bool TSynthForm::NotAllowedNow(const QString& msg) {
    const bool refused = ws_.Render && ws_.Render->WritingFile() && ws_.Output.SeparateChannels;
    if (refused) ShowNotAllowed(this, msg);
    return refused;
}

} // namespace tv
