/*
 * Lets SetStyle reach the plug-ins' editor windows without knowing their class.
 */
#include "app/looks/plugin_editor_windows.h"

#include "vst/ui/vst_editor_window.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

namespace tv {

std::vector<QWidget*> AppPluginEditorWindows::Windows() {
    std::vector<QWidget*> windows;
    TVSTPluginList& plugins = VSTPlugins();
    // Empty slots and plug-ins without an editor window are left out, so the list holds no null
    // pointers.
    for (size_t i = 0; i < plugins.Count(); ++i)
        if (TVSTPlugin* plugin = plugins.At(i))
            if (TVSTEWindow* window = TVSTEWindow::Of(*plugin)) windows.push_back(window);
    return windows;
}

void AppPluginEditorWindows::CloseEditor(QWidget* window) {
    // The unchecked cast relies on window coming from Windows(), which lists only TVSTEWindow
    // objects.
    auto* editor = static_cast<TVSTEWindow*>(window);
    if (editor->AEffect) editor->AEffect->EditClose();
}

void AppPluginEditorWindows::ReopenOnShow(QWidget* window) {
    static_cast<TVSTEWindow*>(window)->ReopenOnNextShow();
}

} // namespace tv
