// The piano roll's "Batch edit" page: which notes the commands change, transpose, velocities,
// lengths, note deletion and the quantize button; also the delete-events dialog of the
// "Copy / Paste" page's "Delete selected events".
#pragma once
#include "editors/midi/note_transforms.h"
#include "editors/midi/ui/delete_events_dialog.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tv {

class TPianoRollForm;

// What the page asks of the program.
struct BatchEditHooks {
    // The roll's copy boxes of the "Copy / Paste" page; all enabled until bound.
    std::function<CopyKindStates()> CopyKinds = [] { return CopyKindStates{}; };
};

class BatchEditPage : public QWidget {
    Q_OBJECT
public:
    BatchEditPage(TPianoRollForm& roll, QWidget* parent);

    NoteScope Scope() const;
    // Refills "Standard lengths" for the resolution, keeping the chosen entry (else "1/6").
    void SetStandardLengths(int ppqn);
    // The page came to the front: the selection decides which notes, the mean velocity shows.
    void PageShown();
    // "Snap / Quantize   notes" shows the quantize dialog; disabled while there is none.
    void SetQuantize(std::function<void()> show);
    // The "Delete notes" question of the popup's "Delete ALL or selected notes"; the item is
    // disabled while there is none.
    void SetAskWhichNotes(std::function<std::optional<NoteScope>()> ask);
    // The roll's popup gets "Delete ALL or selected notes" after the item before.
    void AddPopupItems(QMenu* popup, QAction* before);

    void btnMoveUpDnClick();
    // "Apply" of "Change to:" (addSub false) or of "Up / Down" (true).
    void btnVelocityClick(bool addSub);
    void btnChangeLengthClick();
    void cbNoteLengthsChange();
    // Deletes ALL or the selected notes as the page's choice says; ask puts the "Delete
    // notes" question first (the popup's "Delete ALL or selected notes").
    void btnDeleteNotesClick(bool ask);
    // "Delete selected events": the delete-events dialog, created on first use.
    void btnDelSelectedClick();

    BatchEditHooks hooks;

    QRadioButton *rbModifyAllNotes = nullptr, *rbModifySelected = nullptr;
    QSpinBox* edNote = nullptr;
    QPushButton* btnMoveUpDn = nullptr;
    QCheckBox *cbApplyToAll = nullptr, *cbExceptPercussion = nullptr;
    QSpinBox* edVelAddSub = nullptr;
    QPushButton* btnVelAddSub = nullptr;
    QDoubleSpinBox* edVelocity = nullptr;
    QPushButton* btnVelocity = nullptr;
    QLabel* laMeanVelocity = nullptr;
    QComboBox* cbNoteLengths = nullptr;
    QCheckBox* cbDot = nullptr;
    QSpinBox* edLength = nullptr;
    QPushButton *btnChangeLength = nullptr, *btnDeleteNotes = nullptr, *btnDoQuantize = nullptr;
    QAction* miDeleteAllOrSelected = nullptr;
    TfDelEvents* fDelEvents = nullptr;

private:
    QWidget* BuildWhichNotes();
    QWidget* BuildTranspose();
    QWidget* BuildVelocity();
    QWidget* BuildLength();
    void WhichNotesClick();
    // The views after a change of the edited track's notes.
    void NotesChanged();

    TPianoRollForm& roll_;
    std::function<std::optional<NoteScope>()> askWhichNotes_;
};

} // namespace tv
