// TMessageHint: a borderless stay-on-top hint that fades in, stays for WaitTime and fades out.
// "Do not show this message again" writes its IniOption to [Options] of the settings file.
#pragma once
#include "player/hint_fade.h"

#include <QTimer>
#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tv {

class TMessageHint : public QWidget {
    Q_OBJECT
public:
    explicit TMessageHint(QWidget* parent = nullptr);

    // Whether the settings file's [Options] key asks not to show the hint.
    static bool Hidden(const std::string& iniOption);
    // Shows the hint with its text and key, fading in.
    void ShowHint(const QString& text, const std::string& iniOption, int waitTime);
    // One step of the fade (the timer's tick).
    void Timer1Timer();

    HintFade Fade;
    std::string IniOption;
    QLabel* Text = nullptr;
    QPushButton* btnClose = nullptr;
    QCheckBox* cbDoNotShow = nullptr;
    QTimer Timer1;
};

} // namespace tv
