// "Set root and correction to calculated  values": the calculated key and correction go into
// the working header; the sample itself changes with "Update SoundFont with changes".
#include "editors/soundfont/ui/wave_edit_form.h"

#include <QPushButton>

namespace tv {

void TWaveEdit::SetCalculatedRoot(uint8_t key, int8_t correction) {
    SampleDataX.Correction = correction;
    SampleDataX.OriginalKey = key;
    SetCell(4, QString::number(correction));
    ShowRootKey();
    btnSave->setEnabled(true);
    btnUndo->setEnabled(true);
    if (links_.RepaintSpectrum) links_.RepaintSpectrum();
}

} // namespace tv
