/*
 * Filters the event stream of the application object, which meets an event before its target
 * widget does; swallowing the tool tip events there silences hints for all widgets at once.
 */
#include "options/ui/hint_switch.h"

#include <QCoreApplication>
#include <QEvent>

namespace tv {

HintSwitch::HintSwitch(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

HintSwitch::~HintSwitch() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool HintSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (!show_ && event->type() == QEvent::ToolTip) return true;
    return QObject::eventFilter(watched, event);
}

} // namespace tv
