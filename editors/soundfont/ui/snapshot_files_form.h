// TfSnapshotFiles ("Snapshot files for SoundFont"): the snapshots of one SoundFont, to read one
// ("Read" closes with Accepted) or delete some together with their wave files.
#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace tv {

class TfSnapshotFiles : public QDialog {
    Q_OBJECT
public:
    explicit TfSnapshotFiles(QWidget* parent = nullptr);

    // fn: the SoundFont; fromOpen: offered while a bank opens (the newer ones); files: paths.
    void Init(const std::string& fn, bool fromOpen, const std::vector<std::string>& files);
    // The selected snapshot, or empty.
    std::string Chosen() const;
    // Deletes the selected snapshot and its ".swav" companion without asking.
    void DeleteClick();

    QLabel* laText;
    QListWidget* lbFiles;
    QPushButton* btnRead;
    QPushButton* btnDelete;
    QPushButton* btnCancel;

private:
    void UpdateButtons();
};

} // namespace tv
