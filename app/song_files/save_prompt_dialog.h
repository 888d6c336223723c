// The save prompt for changed MIDI data ("Save file"): Save, No, Save As, Save in
// Arrangement or Cancel, with a line about the changed arrangement when it has changed too.
#pragma once
#include "platform/ui_host.h"

#include <QDialog>

class QLabel;

namespace tv {

class TfCustomMsgBox : public QDialog {
    Q_OBJECT
public:
    // A confirmation box; the arrangement line shows when arrChanged.
    explicit TfCustomMsgBox(bool arrChanged, QWidget* parent = nullptr);
    QLabel* laMsg = nullptr;
    QLabel* laArrChanged = nullptr;
};

// The prompt's box as a request of the UI host (its buttons give the prompt's results).
MessageRequest SavePromptRequest(bool arrChanged);
// Shows the prompt: the window above through the program's own dialogs, else through the
// installed UI host (tests, headless runs). One of SavePromptResult.
int ShowSavePrompt(bool arrChanged, QWidget* parent);

} // namespace tv
