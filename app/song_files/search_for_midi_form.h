// "Search for lost midi files": checks every arrangement of the arrangement folder, finds the
// MIDI files that moved below the folder chosen in the tree, mends the arrangements and can
// rename those whose file stays lost.
#pragma once
#include "core/missing_midi_search.h"

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeView;

namespace tv {

class TSearchForMidiForm : public QDialog {
    Q_OBJECT
public:
    // currentMidiFile: the song's MIDI file, whose folder is searched when none was before.
    TSearchForMidiForm(const std::string& currentMidiFile, QWidget* parent = nullptr);

    // The folder selected in the tree, with trailing "/"; empty when none.
    std::string SelectedFolder() const;
    bool SelectFolder(const std::string& folder);

    void btnSearchClick();
    void cbShowLostClick();
    void btnHideArrsClick();

    QTreeView* JamShellTree;
    QTableWidget* ValueListEditor1;
    QPushButton* btnSearch;
    QPushButton* btnHideArrs;
    QPushButton* btnCancel;
    QCheckBox* cbShowLost;
    QLabel* stAllOK;
    QLabel* Label2;
    QLabel* StaticText1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRows(const std::vector<LostMidiRow>& rows);

    std::string missingmidifile_;
    QFileSystemModel* folders_;
    LostMidiResult result_;
};

} // namespace tv
