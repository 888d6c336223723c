// TMergeSplitForm ("Merge/Split tracks"): merges ticked tracks of the focused track's channel
// into a new track, or splits the focused track into new tracks by key ranges, one memo line
// per new track. The new tracks come from the main window's new-track command; the originals
// may be deleted afterwards through its delete command.
#pragma once
#include <QDialog>

#include <vector>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tv {

class TMainForm;

class TMergeSplitForm : public QDialog {
    Q_OBJECT
public:
    explicit TMergeSplitForm(TMainForm& main);

    void btnMergeClick();
    void btnSplitClick();
    // The track numbers of the ticked merge items, in list order.
    std::vector<int> TickedTracks() const;

    QListWidget* cblbMergeTracks;
    QCheckBox* cbDeleteMerged;
    QPushButton* btnMerge;
    QPlainTextEdit* mmSplit;
    QCheckBox* cbDeleteSplit;
    QPushButton* btnSplit;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillMergeList();
    void EnableMerge();
    void DeleteTracks(int focus, const std::vector<int>& tracks);

    TMainForm& main_;
};

// "Merge/Split": creates the dialog on first use and shows it modally.
void ShowMergeSplit(TMainForm& main);
// Puts "Merge/Split tracks..." into the "&Tracks" menu.
void InstallMergeSplit(TMainForm& main);

} // namespace tv
