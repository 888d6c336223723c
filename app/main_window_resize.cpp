#include "app/main_window_resize.h"

#include "app/main_window.h"
#include "player/ui/message_hint.h"

#include <QEvent>

namespace tv {
namespace {

// The status panels and the mixer strips follow their layouts; the caption is computed.
class FormResize : public QObject {
public:
    explicit FormResize(TMainForm& form) : QObject(&form), form_(form), window_(&form) {
        form.installEventFilter(this);
    }

protected:
    // The window's own events only; others also reach it while it is being destroyed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched != window_ || (type != QEvent::Resize && type != QEvent::WindowStateChange))
            return false;
        if (form_.Ws.Program.Terminating) return false;
        if (type == QEvent::Resize) form_.SetProgramCaption();
        if (type == QEvent::WindowStateChange && form_.isMinimized())
            if (TMessageHint* hint = form_.Windows.Get<TMessageHint>()) hint->hide();
        return false;
    }

private:
    TMainForm& form_;
    const QObject* window_;
};

} // namespace

void InstallFormResize(TMainForm& form) {
    new FormResize(form);
}

} // namespace tv
