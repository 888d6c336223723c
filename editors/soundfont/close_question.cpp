/*
 * Asks whether a changed bank is to be saved before it is dropped, and turns the answer and the
 * save's result into one yes or no. The save is passed in, so a caller can put another in place of
 * SaveUnderOwnName.
 */
#include "editors/soundfont/close_question.h"

#include "banks/sf2_riff.h"
#include "banks/sf2_writer.h"
#include "editors/soundfont/editor_slots.h"
#include "platform/ui_host.h"

namespace tv {

int SaveUnderOwnName(TSf2Riff& bank) {
    std::string name;
    bool asSnapshot = false;
    return SaveSoundFont(bank, name, false, false, true, true, asSnapshot);
}

std::string CloseQuestionText(const TSoundFontData& slot) {
    std::string text = "The SoundFont\n\"" + slot.Sf2File->FileName +
                       "\"\nhas changed! Do you want to save the changes?";
    if (!slot.SnapShotFile.empty() && slot.SnapShotSaved)
        text += "\nNOTE: A Snapshot was saved recently!";
    return text;
}

bool CanCloseFile(const TSoundFontData& slot, const BankSaver& save) {
    // The empty slot is tested first because CloseQuestionText reads Sf2File without a check.
    if (!slot.Sf2File || !slot.Sf2File->FChanged) return true;
    MessageRequest box;
    box.caption = "Save SoundFont?";
    box.text = CloseQuestionText(slot);
    box.type = DlgType::Confirmation;
    box.buttons = mbYes | mbNo | mbCancel;
    switch (Ui().ShowMessage(box)) {
    case mrYes:
        return save(*slot.Sf2File) == 0;
    case mrNo:
        return true;
    // Every answer other than Yes or No keeps the bank.
    default:
        return false;
    }
}

} // namespace tv
