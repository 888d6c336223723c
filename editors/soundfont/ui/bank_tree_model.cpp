/*
 * Presents a tree of TreeNode objects to Qt views as a one-column model. Each node is owned by its
 * parent's Children, or by roots_, and its address serves as the internal pointer of its index.
 * NodeAt and IndexOf translate between the two, with an invalid index and a null node both
 * standing for the level above the roots. Changes to the tree go through the methods here, which
 * wrap them in the signals that views need to stay in step.
 */
#include "editors/soundfont/ui/bank_tree_model.h"

#include "editors/soundfont/ui/tree_icon_pictures.h"
#include "platform/text_codec.h"

namespace tv {

BankTreeModel::BankTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void BankTreeModel::MakeBankRoots() {
    std::vector<TBankNode> roots;
    roots.push_back({{nSamples, "Samples", -1, nullptr, nullptr, nullptr}, {}});
    roots.push_back({{nInstruments, "Instruments", -1, nullptr, nullptr, nullptr}, {}});
    roots.push_back({{nPresets, "Presets", -1, nullptr, nullptr, nullptr}, {}});
    // The order above fixes the rows: Root(0) is Samples, Root(1) Instruments and Root(2) Presets.
    SetRoots(std::move(roots));
}

TreeNode* BankTreeModel::Root(int row) const {
    return row >= 0 && row < int(roots_.size()) ? roots_[size_t(row)].get() : nullptr;
}

// Builds a node and, by recursion, everything below it. Children can keep a plain Parent pointer
// because each node is a separate heap object, which stays in place when the vector holding it
// grows or is moved.
std::unique_ptr<TreeNode> BankTreeModel::Make(TBankNode&& from, TreeNode* parent) {
    auto node = std::make_unique<TreeNode>();
    node->Data = std::move(from.Data);
    node->Parent = parent;
    node->Children.reserve(from.Children.size());
    for (TBankNode& child : from.Children)
        node->Children.push_back(Make(std::move(child), node.get()));
    return node;
}

void BankTreeModel::SetChildren(TreeNode* root, std::vector<TBankNode> nodes) {
    const QModelIndex at = IndexOf(root);
    // Removal and insertion are announced as two separate steps. Qt expects a last row no smaller
    // than the first, so an empty list must skip its step: 3 children remove rows 0 to 2, but 0
    // children would give 0 to -1.
    if (!root->Children.empty()) {
        beginRemoveRows(at, 0, int(root->Children.size()) - 1);
        // This deletes the old nodes with their subtrees, so TreeNode pointers to them must not be
        // used afterwards.
        root->Children.clear();
        endRemoveRows();
    }
    if (nodes.empty()) return;
    beginInsertRows(at, 0, int(nodes.size()) - 1);
    root->Children.reserve(nodes.size());
    for (TBankNode& n : nodes)
        root->Children.push_back(Make(std::move(n), root));
    endInsertRows();
}

void BankTreeModel::SetRoots(std::vector<TBankNode> nodes) {
    // A reset makes views drop their indexes, selection and expanded rows, unlike AddRoot and
    // RemoveRoot, which touch one row.
    beginResetModel();
    roots_.clear();
    for (TBankNode& n : nodes)
        roots_.push_back(Make(std::move(n), nullptr));
    endResetModel();
}

void BankTreeModel::AddRoot(TBankNode node) {
    // The new row's number is the size before the push: with 3 roots it is row 3.
    beginInsertRows({}, int(roots_.size()), int(roots_.size()));
    roots_.push_back(Make(std::move(node), nullptr));
    endInsertRows();
}

void BankTreeModel::RemoveRoot(int row) {
    if (row < 0 || row >= RootCount()) return;
    beginRemoveRows({}, row, row);
    roots_.erase(roots_.begin() + row);
    endRemoveRows();
}

void BankTreeModel::SetNodeName(TreeNode* node, std::string name) {
    // The name must be in the encoding data() expects for the node's type: UTF-8 for folders and
    // files, CP1252 for the rest.
    node->Data.Name = std::move(name);
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

TreeNode* BankTreeModel::NodeAt(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<TreeNode>>&
BankTreeModel::ChildrenOf(const TreeNode* node) const {
    return node ? node->Children : roots_;
}

// Finds the row by comparing addresses among the siblings, as nodes do not store their row. The
// cost grows with the number of siblings, and parent() pays it too. A node that is not found gives
// an invalid index.
QModelIndex BankTreeModel::IndexOf(const TreeNode* node) const {
    if (!node) return {};
    const auto& siblings = ChildrenOf(node->Parent);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node) return createIndex(int(i), 0, const_cast<TreeNode*>(node));
    return {};
}

QModelIndex BankTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const auto& children = ChildrenOf(NodeAt(parent));
    if (column != 0 || row < 0 || row >= int(children.size())) return {};
    return createIndex(row, 0, children[size_t(row)].get());
}

QModelIndex BankTreeModel::parent(const QModelIndex& child) const {
    const TreeNode* node = NodeAt(child);
    // A root has a null Parent, for which IndexOf returns the invalid index Qt expects for
    // top-level items.
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int BankTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.isValid() && parent.column() != 0) return 0;
    return int(ChildrenOf(NodeAt(parent)).size());
}

int BankTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

Qt::ItemFlags BankTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    // Only splits numbered above 0 can be dragged; other nodes keep the default flags.
    if (const TreeNode* node = NodeAt(index);
        node && node->Data.iType == nSplit && node->Data.SLIndex > 0)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

void BankTreeModel::SetExpanded(const QModelIndex& index, bool expanded) {
    TreeNode* node = NodeAt(index);
    // Skipping an unchanged state avoids a needless repaint. The state is kept in the node because
    // data() chooses between the open and closed folder by it.
    if (!node || node->Expanded == expanded) return;
    node->Expanded = expanded;
    emit dataChanged(index, index, {Qt::DecorationRole});
}

QVariant BankTreeModel::data(const QModelIndex& index, int role) const {
    const TreeNode* node = NodeAt(index);
    if (!node) return {};
    if (role == Qt::DecorationRole) {
        // The bank is asked for at each call rather than stored. Without one there is no picture,
        // but the name is still shown.
        const TSf2Riff* bank = BankOf ? BankOf() : nullptr;
        if (!bank) return {};
        const TreeIcon icon = TreeIconOf(node->Data, node->Expanded, *bank);
        auto at = icons_.find(icon);
        // Each picture is made once, on first use, and then shared by all nodes with that icon.
        if (at == icons_.end()) at = icons_.emplace(icon, TreeIconPicture(icon)).first;
        return at->second;
    }
    if (role != Qt::DisplayRole) return {};
    // Folder and file names are the system's (UTF-8); bank names are bytes.
    if (node->Data.iType == nFolder || node->Data.iType == nSf2File)
        return QString::fromStdString(node->Data.Name);
    return QString::fromStdString(Cp1252ToUtf8(node->Data.Name));
}

} // namespace tv
