// TfEditTrackName ("Edit track name"): the new name of a track, or a way back to the name
// stored in the MIDI file for this track or for all tracks.
#pragma once
#include "core/track_rename.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tv {

class TfEditTrackName : public QDialog {
    Q_OBJECT
public:
    explicit TfEditTrackName(QWidget* parent = nullptr);

    // Shows the current name and which reverts the track allows.
    void Prepare(const std::string& name, bool canRevert, bool canRevertAll);
    TrackRenameChoice Choice() const;

    QLineEdit* edName;
    QCheckBox* cbRevert;
    QCheckBox* cbRevertAll;
};

} // namespace tv
