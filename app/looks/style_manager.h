// The program's visual styles: Fusion with a palette and a small style sheet under each
// registered name ("Windows" and the eleven named styles). Switching the style closes the
// plug-in editors embedded in their windows and opens them again afterwards, since their
// native windows do not survive the re-polish.
#pragma once
#include <QWidget>

#include <string>
#include <vector>

namespace tv {

// The registered style names.
const std::vector<std::string>& StyleNames();

// Switches the application to the named style; an unknown name gets an error box and
// leaves the style as it was (false).
bool TrySetStyle(const std::string& name);

// The editor windows of the open plug-ins, as a style switch handles them.
class PluginEditorWindows {
public:
    virtual ~PluginEditorWindows() = default;
    // Every open plug-in's editor window.
    virtual std::vector<QWidget*> Windows() = 0;
    // Closes the plug-in's own editor inside the window.
    virtual void CloseEditor(QWidget* window) = 0;
    // The window opens the plug-in's editor again when it is next shown.
    virtual void ReopenOnShow(QWidget* window) = 0;
};

// TrySetStyle with the plug-in editor windows closed around the switch; those that were
// visible are shown again.
void SetStyle(const std::string& name, PluginEditorWindows& editors);

} // namespace tv
