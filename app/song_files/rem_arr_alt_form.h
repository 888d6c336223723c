// "Remove Arrangement Alternative": the song's alternative arrangements in a list; "Remove"
// drops the selected line. The caller reads what is left afterwards.
#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace tv {

class TRemArrAltForm : public QDialog {
    Q_OBJECT
public:
    explicit TRemArrAltForm(QWidget* parent = nullptr);

    void SetLines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines() const;
    // Drops the selected line; nothing when none is selected.
    void btnRemoveClick();

    QListWidget* ListBox1;
    QPushButton* btnRemove;
    QPushButton* btnClose;
};

// Shows the lines (the first one selected) and gives back those left.
std::vector<std::string> RunRemoveAlternatives(QWidget* parent,
                                               const std::vector<std::string>& lines);

} // namespace tv
