// "Manage favorite folders": the favourites in menu order, with buttons to remove a folder and
// to move one up or down. OK hands back the list; Cancel changes nothing.
#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace tv::browser {

class TfFavFolders : public QDialog {
    Q_OBJECT
public:
    explicit TfFavFolders(QWidget* parent = nullptr);

    // Fills SrcList and selects row (when it exists).
    void Fill(const std::vector<std::string>& folders, int row);
    std::vector<std::string> Folders() const;

    QListWidget* SrcList;
    QPushButton* btnRemove;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateButtons();
    void MoveSelected(int step);
};

} // namespace tv::browser
