// The main window as a message sink: window messages become Qt custom events (QEvent::User
// + message number); a send from another thread blocks until the window thread handled it.
// The handlers of WM_START_WITH_FILE, WM_PLAY_REQUEST and WM_IS_PLAYING.
#include "app/app_globals.h"
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/startup_hooks.h"
#include "app/window_messages.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QThread>

namespace tv {
namespace {

class MsgEvent : public QEvent {
public:
    MsgEvent(unsigned msg, std::uintptr_t w, std::intptr_t l)
        : QEvent(static_cast<QEvent::Type>(QEvent::User + msg)), Msg(msg), WParam(w), LParam(l) {}
    unsigned Msg;
    std::uintptr_t WParam;
    std::intptr_t LParam;
};

} // namespace

void TMainForm::Post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    QCoreApplication::postEvent(this, new MsgEvent(msg, wParam, lParam));
}

std::intptr_t TMainForm::Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (QThread::currentThread() == thread()) return HandleMessage(msg, wParam, lParam);
    std::intptr_t result = 0;
    QMetaObject::invokeMethod(
        this, [&] { result = HandleMessage(msg, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

void TMainForm::Synchronize(const std::function<void()>& call) {
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void TMainForm::customEvent(QEvent* event) {
    if (auto* m = dynamic_cast<MsgEvent*>(event)) {
        HandleMessage(m->Msg, m->WParam, m->LParam);
        return;
    }
    QMainWindow::customEvent(event);
}

std::intptr_t TMainForm::HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (OnMessage) OnMessage(msg, wParam, lParam);
    switch (msg) {
    case WM_OPEN_CURRENT:
        OpenCurrentForWindow(*this, wParam, lParam);
        return 0;
    case WM_START_WITH_FILE:
        WMStartWithFile(lParam);
        return 0;
    case WM_PLAY_REQUEST:
        WMPlayRequest(wParam);
        return 0;
    case WM_IS_PLAYING:
        return WMIsPlaying();
    case WM_OPEN_FROM_INSTANCE:
        WMOpenFromInstance(*this, wParam);
        return 0;
    default:
        Assignment->HandleMessage(msg, wParam, lParam);
        return 0;
    }
}

void TMainForm::WMStartWithFile(std::intptr_t lParam) {
    Ui().ProcessMessages();
    if (Doc.MidiFileName.empty() && Doc.ArrFileName.empty()) return;
    if (!Doc.MidiFileName.empty()) Doc.ArrFileName.clear();
    OpenFile(FileExists(Doc.ArrFileName), false);
    if (lParam != 1) return;
    AppGlobals& app = App();
    if (!app.StartAtStart) {
        DirectIniFile ini(Common().IniFileName);
        if (ini.ValueExists("Options", "Start with parameter")) return;
        const int answer = MessageDlg(
            "Tonvale2 was started with a file parameter. Start playback immediately? Press [Yes "
            "to All] to switch this feature ON as default. You can change this anytime in Setup "
            "| Options | General.",
            DlgType::Confirmation, mbNo | mbYesToAll);
        app.StartAtStart = answer == mrYesToAll;
        ini.WriteBool("Options", "Start with parameter", app.StartAtStart);
        if (!app.StartAtStart) return;
    }
    PostMsg(handle_, WM_PLAY_REQUEST, 0, 0);
}

void TMainForm::WMPlayRequest(std::uintptr_t wParam) {
    QPushButton* const senders[] = {btnPlayToLine, btnPlayToFile, btnPlayToBoth};
    if (wParam > 2) return;
    App().PlayDestination = static_cast<int>(wParam) + 1;
    btnPlayClick(senders[wParam]);
}

std::intptr_t TMainForm::WMIsPlaying() const {
    return (render_ || renderStarting_) && App().Playing ? 1 : 0;
}

} // namespace tv
