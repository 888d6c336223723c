#include "app/main_window_resize.h"

#include "app/main_window.h"
#include "player/ui/message_hint.h"

#include <QEvent>

namespace tv {
namespace {

// The status panels and the mixer strips follow their layouts; the caption is computed.
class FormResize : public QObject {
public:
    explicit FormResize(TMainForm& form) : QObject(&form), form_(form) {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &form_ || form_.Ws.Program.Terminating) return false;
        if (event->type() == QEvent::Resize) form_.SetProgramCaption();
        if (event->type() == QEvent::WindowStateChange && form_.isMinimized())
            if (TMessageHint* hint = form_.Windows.Get<TMessageHint>()) hint->hide();
        return false;
    }

private:
    TMainForm& form_;
};

} // namespace

void InstallFormResize(TMainForm& form) {
    new FormResize(form);
}

} // namespace tv
