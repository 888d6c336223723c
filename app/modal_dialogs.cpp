/*
 * Holds work back by asking again every 100 ms while a modal widget is active, and closes modal
 * widgets one after another, starting with the active one.
 */
#include "app/modal_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace tv {

void RunOutsideModalDialogs(QObject& context, std::function<void()> work) {
    if (!QApplication::activeModalWidget()) {
        work();
        return;
    }
    QTimer::singleShot(100, &context, [&context, work = std::move(work)]() mutable {
        RunOutsideModalDialogs(context, std::move(work));
    });
}

void EndModalDialogs() {
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // Without this test the loop would never end.
        if (QApplication::activeModalWidget() == modal) return; // it refuses to go
    }
}

} // namespace tv
