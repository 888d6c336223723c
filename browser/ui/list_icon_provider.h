// Icons and type texts for the file lists, judged from the name alone: the platform's provider
// reads every file to learn its type, which makes a folder of thousands of songs slow to show.
#pragma once
#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

namespace tv::browser {

class ListIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    struct Kind {
        QIcon Icon;
        QString Type;
    };
    // One entry per extension (lower case); the mime look-up by name is cached with it.
    const Kind& KindOf(const QFileInfo& info) const;

    QMimeDatabase mimes_;
    mutable QHash<QString, Kind> kinds_;
    mutable QIcon folderIcon_;
};

} // namespace tv::browser
