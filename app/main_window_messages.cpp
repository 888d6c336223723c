// The main window as a message sink for the numbered messages that other processes and scripts
// send (WM_OPEN_CURRENT, WM_START_WITH_FILE, WM_PLAY_REQUEST, WM_IS_PLAYING): each becomes its
// typed call at once, in the window thread; a send from another thread blocks until it is
// handled. The handlers of WM_START_WITH_FILE, WM_PLAY_REQUEST and WM_IS_PLAYING.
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

// Carries a numbered message through Qt's event queue until customEvent unpacks it. The values are
// copied as plain integers, so a pointer passed in LParam has to stay valid until then.
class MsgEvent : public QEvent {
public:
    // Types from QEvent::User upwards are delivered to customEvent. User is 1000 and the highest
    // type is 65535, so msg may be at most 64535.
    MsgEvent(unsigned msg, std::uintptr_t w, std::intptr_t l)
        : QEvent(static_cast<QEvent::Type>(QEvent::User + msg)), Msg(msg), WParam(w), LParam(l) {}
    unsigned Msg;
    std::uintptr_t WParam;
    std::intptr_t LParam;
};

} // namespace

// Returns at once and the handler's result is lost. Qt takes ownership of the event, and postEvent
// may be called from another thread.
void TMainForm::Post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    QCoreApplication::postEvent(this, new MsgEvent(msg, wParam, lParam));
}

std::intptr_t TMainForm::Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // In the window's own thread the call has to be direct: a blocking queued call to the same
    // thread would deadlock.
    if (QThread::currentThread() == thread()) return HandleMessage(msg, wParam, lParam);
    std::intptr_t result = 0;
    // Capturing by reference works because the sender is blocked until the lambda has run.
    QMetaObject::invokeMethod(
        this, [&] { result = HandleMessage(msg, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

void TMainForm::Synchronize(const std::function<void()>& call) {
    Ws.Transport.Synchronize(call);
}

void TMainForm::customEvent(QEvent* event) {
    if (auto* m = dynamic_cast<MsgEvent*>(event)) {
        HandleMessage(m->Msg, m->WParam, m->LParam);
        return;
    }
    QMainWindow::customEvent(event);
}

// Only WM_IS_PLAYING gives a result with a meaning; the other messages, unknown numbers included,
// answer 0.
std::intptr_t TMainForm::HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (msg) {
    case WM_OPEN_CURRENT:
        OpenCurrentForWindow(*this, wParam, lParam);
        return 0;
    case WM_START_WITH_FILE:
        WMStartWithFile(lParam == 1);
        return 0;
    case WM_PLAY_REQUEST:
        WMPlayRequest(wParam);
        return 0;
    case WM_IS_PLAYING:
        return WMIsPlaying();
    default:
        return 0;
    }
}

void TMainForm::WMStartWithFile(bool startedWithFile) {
    Ui().ProcessMessages();
    if (Doc.MidiFileName.empty() && Doc.ArrFileName.empty()) return;
    // When both names are set, the MIDI file wins and the arrangement name is dropped before the
    // open.
    if (!Doc.MidiFileName.empty()) Doc.ArrFileName.clear();
    OpenFile(FileExists(Doc.ArrFileName), false);
    if (!startedWithFile) return;
    ProgramState& app = Ws.Program;
    if (!app.StartAtStart) {
        DirectIniFile ini(Common().IniFileName);
        // An existing key counts as an answer given earlier, so with StartAtStart off the song
        // stays open without a question or playback.
        if (ini.ValueExists("Options", "Start with parameter")) return;
        const int answer = MessageDlg(
            "Tonvale2 was started with a file parameter. Start playback immediately? Press [Yes "
            "to All] to switch this feature ON as default. You can change this anytime in Setup "
            "| Options | General.",
            DlgType::Confirmation, mbNo | mbYesToAll);
        // Yes to All stores true and goes on to play. Any other answer stores false, and the
        // stored key keeps the question from coming back.
        app.StartAtStart = answer == mrYesToAll;
        ini.WriteBool("Options", "Start with parameter", app.StartAtStart);
        if (!app.StartAtStart) return;
    }
    // Queued so that this message finishes first and a sender blocked in Send can go on before
    // playback starts.
    QMetaObject::invokeMethod(
        this, [this] { WMPlayRequest(0); }, Qt::QueuedConnection);
}

void TMainForm::WMPlayRequest(std::uintptr_t wParam) {
    QPushButton* const senders[] = {btnPlayToLine, btnPlayToFile, btnPlayToBoth};
    // wParam is unsigned, so this one test bounds the array index below. Values 0, 1 and 2 become
    // destinations 1 (line), 2 (file) and 3 (both).
    if (wParam > 2) return;
    Ws.Play.PlayDestination = static_cast<uint8_t>(wParam + 1);
    btnPlayClick(senders[wParam]);
}

std::intptr_t TMainForm::WMIsPlaying() const {
    // renderStarting_ covers the time inside the render factory, when Playing is already set but
    // Ws.Render is not yet assigned. A live engine alone does not count.
    return (Ws.Render || renderStarting_) && Ws.Play.Playing ? 1 : 0;
}

} // namespace tv
