/*
 * Shows a single progress dialog behind the three wait hooks, which share one pointer to it. A
 * second show reuses an open dialog with new texts and the bar back at 0. The hooks keep a
 * reference to the main window, so RemoveWaitWindowHooks must run before that window is destroyed.
 */
#include "app/wait_window.h"

#include "app/main_window.h"
#include "core/core_hooks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>

namespace tv {
namespace {

// Turns null by itself when the dialog is deleted, also when its parent window deletes it.
QPointer<QProgressDialog> window;

} // namespace

void InstallWaitWindowHooks(TMainForm& main) {
    CoreHooks& hooks = Hooks();
    hooks.Wait.ShowWaitWindow = [&main](const std::string& caption, const std::string& label) {
        main.Synchronize([&] {
            if (!window) window = new QProgressDialog(&main);
            window->setWindowTitle(QString::fromStdString(caption));
            window->setLabelText(QString::fromStdString(label));
            window->setCancelButton(nullptr);
            window->setRange(0, 100);
            window->setValue(0);
            window->show();
            // Lets the dialog paint now, as the work that follows may keep the window thread busy.
            QCoreApplication::processEvents();
        });
    };
    hooks.Wait.WaitWindowProgress = [&main](int percent) {
        main.Synchronize([percent] {
            if (window) window->setValue(percent);
            QCoreApplication::processEvents();
        });
    };
    hooks.Wait.CloseWaitWindow = [&main] { main.Synchronize([] { delete window.data(); }); };
}

void RemoveWaitWindowHooks() {
    const CoreHooks defaults;
    Hooks().Wait.ShowWaitWindow = defaults.Wait.ShowWaitWindow;
    Hooks().Wait.WaitWindowProgress = defaults.Wait.WaitWindowProgress;
    Hooks().Wait.CloseWaitWindow = defaults.Wait.CloseWaitWindow;
    delete window.data();
}

} // namespace tv
