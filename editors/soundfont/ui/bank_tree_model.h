// The model behind every tree of the editor: nodes carrying TTreeData, with fixed roots for a
// bank tab ("Samples", "Instruments", "Presets") whose children are rebuilt branch by branch,
// or folder roots for the folder tree. Names are bytes, shown through Windows-1252.
#pragma once
#include "editors/soundfont/bank_tree_nodes.h"
#include "editors/soundfont/tree_icons.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tv {

struct TreeNode {
    TTreeData Data;
    TreeNode* Parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> Children;
    bool Expanded = false; // as the tree shows it; roots picture an open or closed folder
};

class BankTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit BankTreeModel(QObject* parent = nullptr);

    // The three roots of a bank tab (made once, kept for the model's life).
    void MakeBankRoots();
    TreeNode* Root(int row) const;
    int RootCount() const { return int(roots_.size()); }
    // Replaces a root's children.
    void SetChildren(TreeNode* root, std::vector<TBankNode> nodes);
    // Replaces every root (folder tree).
    void SetRoots(std::vector<TBankNode> nodes);
    void AddRoot(TBankNode node);
    void RemoveRoot(int row);

    // The bank the tab holds, for the nodes' pictures; none without a bank.
    std::function<const TSf2Riff*()> BankOf;
    // The tree expanded or collapsed the node: its picture follows.
    void SetExpanded(const QModelIndex& index, bool expanded);

    // A node's new text, repainted.
    void SetNodeName(TreeNode* node, std::string name);
    TreeNode* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TreeNode* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Zones above the global one may be dragged (onto another zone of their instrument).
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const std::vector<std::unique_ptr<TreeNode>>& ChildrenOf(const TreeNode* node) const;
    static std::unique_ptr<TreeNode> Make(TBankNode&& from, TreeNode* parent);

    std::vector<std::unique_ptr<TreeNode>> roots_;
    mutable std::map<TreeIcon, QIcon> icons_; // drawn on first use
};

} // namespace tv
