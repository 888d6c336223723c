// TAddToCacheForm ("Preset Cache groups"): the preset cache's groups in a multi-select list, to
// which the preset being pinned is added. "New Group" asks a name and hands it to AddGroup; the
// list remembers the last clicked row in Tag and a double click closes with OK.
#pragma once
#include <QDialog>

#include <functional>
#include <string>

class QListWidget;
class QPushButton;

namespace tv {

struct TreeNode;

class TAddToCacheForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddToCacheForm(QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnNewGroup = nullptr;
    int Tag = 0; // the row clicked last

    // Adds the group to the cache tree and the settings and answers its node; null when a
    // group of that name exists already.
    std::function<TreeNode*(const std::string& name)> AddGroup;

    void AddItem(const std::string& name, TreeNode* group);
    // The nodes of the selected rows, in list order.
    std::vector<TreeNode*> SelectedGroups() const;
    // Asks the new group's name; nothing on cancel or an empty name, "Group already exists"
    // when AddGroup refuses it.
    void NewGroupClick();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
