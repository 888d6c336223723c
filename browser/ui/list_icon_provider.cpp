/*
 * Gives icons and type texts from the file name: folders are answered first, and other files go
 * through a cache filled by the first file of each extension.
 */
#include "browser/ui/list_icon_provider.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

namespace tv::browser {

QIcon ListIconProvider::icon(IconType type) const {
    if (type == Folder || type == Drive || type == Computer) {
        if (folderIcon_.isNull())
            folderIcon_ = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        return folderIcon_;
    }
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

QIcon ListIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir()) return icon(Folder);
    return KindOf(info).Icon;
}

QString ListIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) return QApplication::translate("ListIconProvider", "Folder");
    return KindOf(info).Type;
}

const ListIconProvider::Kind& ListIconProvider::KindOf(const QFileInfo& info) const {
    const QString extension = info.suffix().toLower();
    auto found = kinds_.find(extension);
    if (found != kinds_.end()) return *found;
    const QMimeType mime = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    Kind kind;
    // The theme's icon for the exact type, else for its generic family; the plain file icon steps
    // in when the theme has neither.
    kind.Icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    if (kind.Icon.isNull()) kind.Icon = icon(File);
    // An extension unknown to the mime database, say "qqz", gives "QQZ File".
    if (extension.isEmpty())
        kind.Type = QStringLiteral("File");
    else if (mime.isDefault())
        kind.Type = extension.toUpper() + QStringLiteral(" File");
    else
        kind.Type = mime.comment();
    // A later insert may move the entries, so callers copy from the reference at once.
    return *kinds_.insert(extension, kind);
}

} // namespace tv::browser
