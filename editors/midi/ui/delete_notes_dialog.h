// TDeleteNotesForm ("Delete notes"): asks which notes "Delete ALL or selected notes" removes.
#pragma once
#include "editors/midi/note_transforms.h"

#include <QDialog>

#include <optional>

class QRadioButton;

namespace tv {

class TDeleteNotesForm : public QDialog {
    Q_OBJECT
public:
    explicit TDeleteNotesForm(QWidget* parent = nullptr);
    // Shown modally with "The whole track (ALL notes)" chosen; the choice, none on "&Cancel".
    std::optional<NoteScope> Ask();

    QRadioButton *rbAllNotes = nullptr, *rbSelectedNotes = nullptr;
};

} // namespace tv
