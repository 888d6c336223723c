/*
 * Shows a progress window while the registry scans. Both hooks share one QPointer, which turns
 * null if the window is destroyed early, so the next step makes a new one.
 */
#include "app/windows/plugin_scan_windows.h"

#include "app/main_window.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/plugin_scan_window.h"

#include <QApplication>
#include <QPointer>

#include <memory>
#include <string>

namespace tv {

void InstallPluginScanWindow(TMainForm& main, TPluginRegistry& registry) {
    auto window = std::make_shared<QPointer<TfPluginScan>>();
    registry.hooks.ScanProgress = [&main, window](int done, int total, const std::string& library) {
        if (!*window) {
            // An open modal dialog would block a window placed over the main one, so it becomes
            // the parent.
            QWidget* over = QApplication::activeModalWidget();
            *window = new TfPluginScan(over ? over : &main);
        }
        return (*window)->Step(done, total, library);
    };
    registry.hooks.ScanEnded = [window] {
        if (*window) (*window)->deleteLater();
        *window = nullptr;
    };
}

} // namespace tv
