// A letter or digit typed without Alt, Ctrl or Meta is a note for the on-screen keyboard: the
// window takes it before any shortcut sees it, so it never fires a button or menu accelerator.
// With Alt held the usual accelerator handling applies.
#include "editors/soundfont/ui/brelund_form.h"

#include <QKeyEvent>

namespace tv {

bool TBrelundForm::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        const QString text = key->text();
        const bool plain = !(held & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
        if (plain && text.size() == 1 && text[0].isLetterOrNumber()) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

} // namespace tv
