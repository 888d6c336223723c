// The classic file list's model: the file system's columns plus "Arrangement", whose text
// (ArrColumnText) is worked out only for the rows a view asks for and kept until the list shows
// another folder, so scrolling reads no arrangement twice.
#pragma once
#include <QHash>
#include <QIdentityProxyModel>
#include <QString>

#include <functional>
#include <string>

class QFileSystemModel;

namespace tv::browser {

class ArrColumnProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    ArrColumnProxy(QFileSystemModel* files, QObject* parent = nullptr);

    // The column's number (after the file system's columns).
    int ArrColumn() const;
    // The list shows this folder: texts of another folder are dropped.
    void SetFolder(const QString& folder);
    // How many items had their text worked out (a test and benchmark count).
    int Lookups() const { return lookups_; }
    // The arrangement of a MIDI file (the main window's FindArrFile).
    std::function<std::string(const std::string&)> FindArr = [](const std::string&) {
        return std::string();
    };

    int columnCount(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QFileSystemModel* files_;
    QString folder_;
    mutable QHash<QString, QString> texts_;
    mutable int lookups_ = 0;
};

} // namespace tv::browser
