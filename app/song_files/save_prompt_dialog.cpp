/*
 * Asks what to do with changed MIDI data and returns the answer as a prompt result. ShowSavePrompt
 * picks the way: with QtDialogService installed it runs TfCustomMsgBox, otherwise it passes
 * SavePromptRequest to the installed host. Both use the same message texts.
 */
#include "app/song_files/save_prompt_dialog.h"

#include "app/hosts/dialog_service.h"
#include "app/startup/midi_saving.h"
#include "core/common.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

constexpr const char* kMessage = "The MIDI data has changed. Save now?";
constexpr const char* kArrChanged = "As also  the Arrangement has changed it is strongly "
                                    "recommended that you save the MIDI file BEFORE saving the "
                                    "Arrangement.";

// Rounds to the nearest whole pixel, with halves going to the even number in the default rounding
// mode: at a scale of 1.5, 17 gives 25.5 and so 26, while 27 gives 40.5 and so 40.
int Scaled(int pixels) {
    return static_cast<int>(std::nearbyint(pixels * static_cast<double>(Common().ScreenScale)));
}

} // namespace

TfCustomMsgBox::TfCustomMsgBox(bool arrChanged, QWidget* parent) : QDialog(parent) {
    setObjectName("fCustomMsgBox");
    setWindowTitle("Save file");
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    // The message sits higher when the arrangement line follows it.
    texts->addSpacing(Scaled(arrChanged ? 17 : 27));
    laMsg = new QLabel(kMessage, this);
    laArrChanged = new QLabel(kArrChanged, this);
    laArrChanged->setWordWrap(true);
    // The label is created in both cases, so laArrChanged is valid even when hidden.
    laArrChanged->setVisible(arrChanged);
    texts->addWidget(laMsg);
    texts->addWidget(laArrChanged);
    texts->addStretch();
    row->addLayout(texts, 1);
    column->addLayout(row);
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* caption;
        int result;
        const char* name;
    } items[] = {{"&Save", sprSave, "btnSave"},
                 {"&No", sprNo, "btnNo"},
                 {"Save &As...", sprSaveAs, "btnSaveAs"},
                 {"Save in A&rrangement", sprSaveInArr, "btnSaveInArr"},
                 {"&Cancel", sprCancel, "btnCancel"}};
    for (const auto& item : items) {
        auto* button = new QPushButton(item.caption, this);
        button->setObjectName(item.name);
        // Copied so that the click handler holds its own value; item is gone once the loop ends.
        // done() then makes this value the result of exec.
        const int result = item.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
}

MessageRequest SavePromptRequest(bool arrChanged) {
    MessageRequest request;
    // A host shows one text, so the arrangement line is joined to the message by a line break.
    request.text = arrChanged ? std::string(kMessage) + "\n" + kArrChanged : kMessage;
    request.caption = "Save file";
    request.type = DlgType::Confirmation;
    request.buttons = mbYes | mbNo | mbOK | mbIgnore | mbCancel; // results 6, 7, 1, 5, 2
    request.defaultResult = sprSave;
    return request;
}

int ShowSavePrompt(bool arrChanged, QWidget* parent) {
    if (!dynamic_cast<QtDialogService*>(&Ui()))
        return Ui().ShowMessage(SavePromptRequest(arrChanged));
    // Created for this question and freed afterwards.
    TfCustomMsgBox box(arrChanged, parent);
    const int result = box.exec();
    // Esc or the window's close button ends exec with Rejected, which counts as No. The Cancel
    // button differs: it returns sprCancel.
    return result == QDialog::Rejected ? sprNo : result;
}

} // namespace tv
