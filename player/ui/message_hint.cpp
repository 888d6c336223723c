/*
 * Shows a hint window whose opacity is driven by a timer. ShowHint resets the HintFade and starts
 * Timer1; each tick advances the fade, copies its opacity to the window and closes it when the
 * fade ends. The Close button and the check box stop the timer early. Callers ask Hidden first,
 * since ShowHint does not look at the stored choice.
 */
#include "player/ui/message_hint.h"

#include "core/common.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TMessageHint::TMessageHint(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("MessageHint");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    Text = new QLabel(this);
    Text->setWordWrap(true);
    column->addWidget(Text, 1);
    auto* row = new QHBoxLayout;
    cbDoNotShow = new QCheckBox("Do not show this message again", this);
    btnClose = new QPushButton("Close", this);
    row->addWidget(cbDoNotShow);
    row->addStretch();
    row->addWidget(btnClose);
    column->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        Timer1.stop();
        close();
    });
    // clicked comes only from the user, so the setChecked(false) in ShowHint writes nothing to the
    // settings.
    connect(cbDoNotShow, &QCheckBox::clicked, this, [this](bool on) {
        DirectIniFile(Common().IniFileName).WriteBool("Options", IniOption, on);
        Timer1.stop();
        close();
    });
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

bool TMessageHint::Hidden(const std::string& iniOption) {
    return DirectIniFile(Common().IniFileName).ReadBool("Options", iniOption, false);
}

void TMessageHint::ShowHint(const QString& text, const std::string& iniOption, int waitTime) {
    Text->setText(text);
    IniOption = iniOption;
    cbDoNotShow->setChecked(false);
    // A fresh HintFade makes a second call restart the fade, even while an earlier hint is still
    // open.
    Fade = HintFade(waitTime);
    Fade.Start();
    // The fade counts opacity up to 255, Qt from 0.0 to 1.0, so 51 becomes 0.2.
    setWindowOpacity(Fade.Opacity / 255.0);
    Timer1.start(Fade.Interval);
    show();
    raise();
}

void TMessageHint::Timer1Timer() {
    const bool open = Fade.Tick();
    setWindowOpacity(Fade.Opacity / 255.0);
    if (!open) {
        Timer1.stop();
        close();
        return;
    }
    // Setting the interval of a running QTimer restarts it, so this is done only when the fade
    // asks for another pace.
    if (Timer1.interval() != Fade.Interval) Timer1.setInterval(Fade.Interval);
}

} // namespace tv
