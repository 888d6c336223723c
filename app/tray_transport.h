// The transport commands a task bar would show as thumbnail buttons: "Prev song", "Play",
// "Stop" and "Next song". Here they are the menu of the notification-area icon; the main
// window's play start and end decide which of them can be used.
#pragma once
#include <QObject>

class QAction;
class QSystemTrayIcon;

namespace tv {

class TMainForm;

class TrayTransport : public QObject {
    Q_OBJECT
public:
    explicit TrayTransport(TMainForm& main);

    // A song starts: previous and next only while a list plays, play off, stop on.
    void PlayStarted(bool fromList);
    // Playing ended: only play can be used.
    void PlayDone();

    QAction* acPrevSong = nullptr;
    QAction* acPlay = nullptr;
    QAction* acStop = nullptr;
    QAction* acNextSong = nullptr;
    // The notification-area icon, null where the desktop has no notification area.
    QSystemTrayIcon* Icon() const { return icon_; }

private:
    // Next and previous stop the song; the play list then goes on forwards or back.
    void StopForList(bool previous);

    TMainForm& main_;
    QSystemTrayIcon* icon_ = nullptr;
};

// Builds the actions, their icon where the desktop has a notification area, and their
// enabling by the song transport.
TrayTransport& InstallTrayTransport(TMainForm& main);

} // namespace tv
