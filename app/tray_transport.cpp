/*
 * Holds four transport actions whose enabled state follows the song transport's start and end
 * signals. Where the desktop has a notification area they also form the context menu of an icon
 * there. The actions are made and connected before that is tested, so they exist on every desktop.
 */
#include "app/tray_transport.h"

#include "app/hosts/song_transport.h"
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tv {

TrayTransport::TrayTransport(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("TrayTransport");
    auto action = [this](const char* name, const char* caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        return a;
    };
    acPrevSong = action("acPrevSong", "Prev song");
    acPlay = action("acPlay", "Play");
    acStop = action("acStop", "Stop");
    acNextSong = action("acNextSong", "Next song");
    // Play and stop are the speakers command, which starts or stops playing.
    for (QAction* a : {acPlay, acStop})
        connect(a, &QAction::triggered, this, [this] { main_.btnPlayClick(main_.PlaytoSpeakers); });
    connect(acNextSong, &QAction::triggered, this, [this] { StopForList(false); });
    connect(acPrevSong, &QAction::triggered, this, [this] { StopForList(true); });
    // Sets the stopped state before the first signal comes: only Play is enabled.
    PlayDone();

    // Leaving here keeps icon_ null, so callers of Icon() must test it.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    auto* menu = new QMenu(&main);
    menu->addActions({acPrevSong, acPlay, acStop, acNextSong});
    icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    icon_->setToolTip(QApplication::applicationName());
    icon_->setContextMenu(menu);
    icon_->show();
}

void TrayTransport::PlayStarted(bool fromList) {
    acPrevSong->setEnabled(fromList);
    acNextSong->setEnabled(fromList);
    acPlay->setEnabled(false);
    acStop->setEnabled(true);
}

void TrayTransport::PlayDone() {
    acPrevSong->setEnabled(false);
    acPlay->setEnabled(true);
    acStop->setEnabled(false);
    acNextSong->setEnabled(false);
}

void TrayTransport::StopForList(bool previous) {
    // The direction is stored before the stop, so it is in place for whatever the stop sets off.
    main_.Ws.Play.PlayPrev = previous;
    main_.PlayStop();
}

TrayTransport& InstallTrayTransport(TMainForm& main) {
    auto* tray = new TrayTransport(main);
    SongTransport& t = main.Ws.Transport;
    // FileSource is read when the signal arrives, not at installation; a value above 0 counts as
    // playing from a list.
    QObject::connect(&t, &SongTransport::playStarted, tray,
                     [tray, &main] { tray->PlayStarted(main.Ws.Play.FileSource > 0); });
    QObject::connect(&t, &SongTransport::playRequestEnded, tray, [tray] { tray->PlayDone(); });
    return *tray;
}

} // namespace tv
