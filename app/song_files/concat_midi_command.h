// "Add MIDI file (merge/concatenate)": a second MIDI file laid onto the song's tracks at the
// song's end or a chosen bar, beat and tick, optionally aligned on its first note and
// transposed.
#pragma once
#include "core/song_merge.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;

namespace tv {

class TMainForm;

class ConcatMidiCommand : public QObject {
    Q_OBJECT
public:
    explicit ConcatMidiCommand(TMainForm& form);

    void ConcatMIDIfileClick();

    // The position dialog; until it exists the prepared position stands (the song's end,
    // no alignment, no transposition). nullopt: cancelled.
    std::function<std::optional<ConcatChoice>(const ConcatDialogSetup&)> PositionDialog;
    QAction* ConcatMIDIfile1 = nullptr;

private:
    TMainForm& form_;
};

ConcatMidiCommand& ConcatMidiCommandOf(TMainForm& form);
// Adds the command to the File menu.
void InstallConcatMidiCommand(TMainForm& form);

} // namespace tv
