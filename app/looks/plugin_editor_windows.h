// The open plug-ins' editor windows as a style switch sees them.
#pragma once
#include "app/looks/style_manager.h"

namespace tv {

class AppPluginEditorWindows : public PluginEditorWindows {
public:
    std::vector<QWidget*> Windows() override;
    void CloseEditor(QWidget* window) override;
    void ReopenOnShow(QWidget* window) override;
};

} // namespace tv
