/*
 * Takes files dropped onto the main window and opens them or passes them to the play list. A
 * filter on the window accepts drags that carry local files, and on a drop it queues DropFiles,
 * which chooses by the current page.
 */
#include "app/file_drops.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/song_files/open_menu.h"
#include "platform/file_util.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

namespace tv {
namespace {

// Skips web addresses and other non-local URLs; missing data gives an empty list.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    return files;
}

class DropFilter : public QObject {
public:
    // The window is the QObject parent, so it deletes the filter and main_ stays valid for the
    // filter's lifetime.
    explicit DropFilter(TMainForm& main) : QObject(&main), main_(main) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &main_) return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!LocalFiles(drag->mimeData()).empty()) drag->acceptProposedAction();
            // Consumed even without local files, so the window's own drag handling does not run;
            // the drag is just left unaccepted.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // The paths are copied now because the event's mime data may be gone when the queued
            // call runs.
            const std::vector<std::string> files = LocalFiles(drop->mimeData());
            drop->acceptProposedAction();
            // Opening a song shows boxes: not inside the drag-and-drop loop.
            QMetaObject::invokeMethod(
                &main_, [this, files] { DropFiles(main_, files); }, Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    TMainForm& main_;
};

} // namespace

FileDropHooks& FileDrops() {
    static FileDropHooks hooks;
    return hooks;
}

void DropFiles(TMainForm& main, const std::vector<std::string>& files) {
    if (files.empty()) return;
    if (main.PageControl1->currentIndex() != kTracksPage) {
        FileDrops().AddToPlayList(files);
        return;
    }
    // Only the first file is opened; others in the same drop are ignored on this page.
    const std::string& first = files.front();
    main.Doc.MidiFileName = first;
    main.Doc.ArrFileName.clear();
    main.OpenFile(false, false);
    // A path that does not exist on disk stays out of the recent files.
    if (FileExists(first)) OpenMenuOf(main).AddRecentFile(first, true);
}

void InstallFileDrops(TMainForm& main) {
    main.setAcceptDrops(true);
    main.installEventFilter(new DropFilter(main));
}

} // namespace tv
