/*
 * Shows cache groups as list rows that each carry their TreeNode pointer, and hands back the
 * pointers of the selected rows. Rows come in through AddItem, either from the dialog's user or
 * from NewGroupClick once AddGroup has delivered a node. Names are held as CP1252 bytes outside
 * the widgets and converted at the border to Qt. Tag carries the last clicked row over to the next
 * time the dialog is shown.
 */
#include "editors/soundfont/ui/add_to_cache_form.h"

#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// The item data slot that holds the group pointer; AddItem and SelectedGroups must use the same
// one.
constexpr int kNodeRole = Qt::UserRole;

} // namespace

TAddToCacheForm::TAddToCacheForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AddToCacheForm");
    setWindowTitle("Preset Cache groups");
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("Select to which group(s) you want to add the preset.", this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    // In this mode a plain click toggles one row and leaves the others as they are.
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    column->addWidget(ListBox1, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    btnNewGroup = button("New Group", "btnNewGroup");
    buttons->addStretch(1);
    btnOK = button("OK", "btnOK");
    btnOK->setDefault(true);
    btnCancel = button("Cancel", "btnCancel");
    column->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnNewGroup, &QPushButton::clicked, this, &TAddToCacheForm::NewGroupClick);
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { Tag = ListBox1->currentRow(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });
    resize(300, 320);
}

void TAddToCacheForm::AddItem(const std::string& name, TreeNode* group) {
    auto* item = new QListWidgetItem(QString::fromStdString(Cp1252ToUtf8(name)));
    // Stored as void*, so SelectedGroups must read it back as void* before casting. The item does
    // not own the node, which has to outlive its row.
    item->setData(kNodeRole, QVariant::fromValue(static_cast<void*>(group)));
    ListBox1->addItem(item);
}

std::vector<TreeNode*> TAddToCacheForm::SelectedGroups() const {
    std::vector<TreeNode*> groups;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->isSelected())
            groups.push_back(
                static_cast<TreeNode*>(ListBox1->item(i)->data(kNodeRole).value<void*>()));
    return groups;
}

void TAddToCacheForm::NewGroupClick() {
    std::string name;
    if (!Ui().InputQuery("New Preset Cache group", "Name of new group", name) || name.empty())
        return;
    // The input is UTF-8, while AddGroup and AddItem take CP1252; AddItem converts it back for
    // display.
    name = Utf8ToCp1252(name);
    // An unset AddGroup also gives null and ends in the message below.
    TreeNode* group = AddGroup ? AddGroup(name) : nullptr;
    if (!group) {
        MessageDlg("Group already exists", DlgType::Error, mbOK);
        return;
    }
    AddItem(name, group);
}

void TAddToCacheForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Rows may have gone since the last click: a Tag of 4 in a list of 3 falls back to row 0.
    const int row = Tag >= 0 && Tag < ListBox1->count() ? Tag : 0;
    if (ListBox1->count() > 0) {
        // NoUpdate moves the current row without touching the selection, so rows selected earlier
        // stay selected when this one is added.
        ListBox1->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        ListBox1->item(row)->setSelected(true);
    }
    ListBox1->setFocus();
}

} // namespace tv
