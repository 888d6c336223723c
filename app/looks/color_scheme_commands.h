// View > "Select color scheme": the five colour schemes and the eleven visual styles. A choice
// switches the style, publishes the look through the workspace's ColorLooks (the main window
// and every joined window re-colour themselves), restores the caption a second later and
// stores the index in the settings file and the registry. At start-up the stored look is
// applied without writing it back or switching the style again.
#pragma once
#include "app/looks/style_manager.h"

#include <QObject>

#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QTimer;

namespace tv {

class TMainForm;
struct ColorLook;

// The registry stand-in's section of the stored index.
inline constexpr const char* kSchemeRegistrySection = "Software\\Tonvale\\Window";
inline constexpr const char* kSchemeValue = "Color scheme";

class ColorSchemeCommands : public QObject {
public:
    explicit ColorSchemeCommands(TMainForm& main);

    // A colour scheme (0..4); byUser false at start-up.
    void ColorScheme(int index, bool byUser);
    // A visual style (5..15); byUser false at start-up (the style is already set).
    void StyleClick(int index, bool byUser);
    // The look stored in Common().ColorScheme, as the main window's show applies it.
    void ApplyStartScheme();

    QMenu* mnuColorScheme = nullptr;
    QActionGroup* Items = nullptr;
    // One-shot 1 s timer that restores the program caption after a switch.
    QTimer* Timer1 = nullptr;
    // The plug-in editor windows a style switch closes and re-opens.
    std::unique_ptr<PluginEditorWindows> Editors;

private:
    void BuildMenu();
    void Check(int index);
    void ApplyStyle(int index, bool byUser);
    void StoreIndex(int index);
    // The windows that exist when the look is first applied join the re-colouring.
    void JoinWindows();
    void ShowOnMainWindow(const ColorLook& look);

    TMainForm& main_;
    bool joined_ = false;
};

void InstallColorSchemeCommands(TMainForm& main);
ColorSchemeCommands& ColorSchemeCommandsOf(TMainForm& main);

// Start-up: reads the stored index from the registry stand-in (6 when there is none, which
// is written back) into Common().ColorScheme and sets its style.
void SetDefStyle();

} // namespace tv
