/*
 * Gives the whole application a named look by changing the palette and tool tip sheet over the
 * Fusion style. TrySetStyle finds the name's row, PaletteOf and StyleSheetOf turn it into Qt's
 * terms, and Apply installs both. SetStyle wraps this for a running program: it hides the editor
 * windows and closes their editors first, then marks them for re-opening and shows those that were
 * visible.
 */
#include "app/looks/style_manager.h"

#include "platform/format.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

namespace tv {
namespace {

// The colours of one style (0xRRGGBB).
struct StyleColours {
    // The key for TrySetStyle. Rows are filled by position, so a field added in between would
    // shift the colours of every row.
    const char* Name;
    QRgb Window, WindowText, Base, AlternateBase, Text, Button, ButtonText, Highlight,
        HighlightedText, Disabled;
};

// "Windows" is Fusion's own palette. Onyx Blue's fields are dark blue under a light window,
// so its grid text is white while its buttons keep black images.
constexpr StyleColours kStyles[] = {
    {"Aqua Light Slate", 0xE4EAEE, 0x000000, 0xFFFFFF, 0xEEF4F7, 0x000000, 0xD6E2EA, 0x000000,
     0x3F8FC4, 0xFFFFFF, 0x8A9399},
    {"Cyan Dusk", 0xE2EEF0, 0x000000, 0xFFFFFF, 0xEAF5F6, 0x000000, 0xCFE3E7, 0x000000, 0x2B8C9E,
     0xFFFFFF, 0x86969A},
    {"Obsidian", 0xD3D8DA, 0x000000, 0xF2F4F4, 0xE5ECED, 0x000000, 0xD7DBDC, 0x000000, 0x52555E,
     0xFFFFFF, 0x8C9090},
    {"Smokey Quartz Kamri", 0xF3EEE8, 0x000000, 0xFFFFFF, 0xF7F3EF, 0x000000, 0xE6DCD2, 0x000000,
     0x8C7664, 0xFFFFFF, 0x9A9088},
    {"Tablet Dark", 0x262626, 0xE8E8E8, 0x1C1C1C, 0x2A2A2A, 0xF0F0F0, 0x363636, 0xF0F0F0, 0x4B5A91,
     0xFFFFFF, 0x7A7A7A},
    {"Auric", 0x323232, 0xF2E8CC, 0x262626, 0x2E2E2E, 0xF2E8CC, 0x404040, 0xF2E8CC, 0xC9A243,
     0x000000, 0x808080},
    {"Glossy", 0x1F1F1F, 0xFFFFFF, 0x141414, 0x222222, 0xFFFFFF, 0x494949, 0xFFFFFF, 0x3A78C8,
     0xFFFFFF, 0x7C7C7C},
    {"Lavender Classico", 0xECE6F1, 0x000000, 0xFFFFFF, 0xF4F0F8, 0x000000, 0xDCD2E6, 0x000000,
     0x7A5C9E, 0xFFFFFF, 0x948C9C},
    {"Charcoal Dark Slate", 0x3A3F44, 0xE6E6E6, 0x2E3236, 0x363B40, 0xE6E6E6, 0x4A5056, 0xE6E6E6,
     0x6A8CA8, 0xFFFFFF, 0x868C92},
    {"Cobalt XEMedia", 0x121923, 0xDCE6F0, 0x0C1118, 0x151E2A, 0xDCE6F0, 0x334256, 0xDCE6F0,
     0x2F6FB0, 0xFFFFFF, 0x6C7A8A},
    {"Onyx Blue", 0xC8D5E6, 0x000000, 0x1F2A3A, 0x263345, 0xFFFFFF, 0xD0DCEA, 0x000000, 0x5084B0,
     0xFFFFFF, 0x8A96A6},
};

// Bevel shades are derived from Button: for Tablet Dark's 0x363636, Light at 150 percent is
// 0x515151 and Dark at half is 0x1B1B1B.
QPalette PaletteOf(const StyleColours& c) {
    QPalette p;
    // Sets the colour for the active, inactive and disabled groups alike. QColor ignores the
    // missing alpha byte and makes the colour opaque.
    const auto set = [&p](QPalette::ColorRole role, QRgb rgb) { p.setColor(role, QColor(rgb)); };
    set(QPalette::Window, c.Window);
    set(QPalette::WindowText, c.WindowText);
    set(QPalette::Base, c.Base);
    set(QPalette::AlternateBase, c.AlternateBase);
    set(QPalette::Text, c.Text);
    set(QPalette::Button, c.Button);
    set(QPalette::ButtonText, c.ButtonText);
    set(QPalette::Highlight, c.Highlight);
    set(QPalette::HighlightedText, c.HighlightedText);
    set(QPalette::ToolTipBase, c.Base);
    set(QPalette::ToolTipText, c.Text);
    set(QPalette::PlaceholderText, c.Disabled);
    set(QPalette::BrightText, 0xFF4040);
    set(QPalette::Light, QColor(c.Button).lighter(150).rgb());
    set(QPalette::Midlight, QColor(c.Button).lighter(125).rgb());
    set(QPalette::Mid, QColor(c.Button).darker(130).rgb());
    set(QPalette::Dark, QColor(c.Button).darker(200).rgb());
    set(QPalette::Shadow, 0x000000);
    set(QPalette::Link, QColor(c.Highlight).lighter(130).rgb());
    // Has to follow the calls above, which also wrote the disabled group and would overwrite the
    // grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(c.Disabled));
    return p;
}

// Tool tips keep the style's field colours with a thin frame.
QString StyleSheetOf(const StyleColours& c) {
    // name() yields "#rrggbb", which the sheet accepts; Cyan Dusk's frame becomes #2b8c9e.
    return QString("QToolTip { color: %1; background-color: %2; border: 1px solid %3; }")
        .arg(QColor(c.Text).name(), QColor(c.Base).name(), QColor(c.Highlight).name());
}

void Apply(const QPalette& palette, const QString& sheet) {
    // Every name is Fusion underneath: a switch between names re-colours without a new style.
    if (QApplication::style()->name() != "fusion")
        if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
    // Set after the style, so that the named colours are the ones that remain. QApplication owns
    // the style passed to setStyle; if Fusion cannot be created, the present style stays and is
    // only re-coloured.
    QApplication::setPalette(palette);
    // Setting a sheet re-polishes the widgets, so an equal one is not set again.
    if (qApp->styleSheet() != sheet) qApp->setStyleSheet(sheet);
}

} // namespace

const std::vector<std::string>& StyleNames() {
    // Built on the first call and kept: "Windows" first, then the table in its own order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"Windows"};
        for (const StyleColours& c : kStyles)
            n.emplace_back(c.Name);
        return n;
    }();
    return names;
}

bool TrySetStyle(const std::string& name) {
    if (name == "Windows") {
        // A temporary instance, asked only for its palette. Apply creates its own for the
        // application, so this one is deleted here; deleting null does nothing.
        QStyle* fusion = QStyleFactory::create("Fusion");
        Apply(fusion ? fusion->standardPalette() : QPalette(), QString());
        delete fusion;
        return true;
    }
    // Compares the exact spelling, including case and spaces: "Cobalt XE Media" would not match
    // "Cobalt XEMedia".
    const auto* c = std::find_if(std::begin(kStyles), std::end(kStyles),
                                 [&name](const StyleColours& s) { return name == s.Name; });
    // Returns before Apply, so palette and sheet stay untouched.
    if (c == std::end(kStyles)) {
        MessageDlg(Format("Style \"%s\" not found", name.c_str()), DlgType::Error, mbOK);
        return false;
    }
    Apply(PaletteOf(*c), StyleSheetOf(*c));
    return true;
}

void SetStyle(const std::string& name, PluginEditorWindows& editors) {
    std::vector<std::pair<QWidget*, bool>> windows;
    for (QWidget* w : editors.Windows()) {
        // Visibility is noted before hide(), after which isVisible() would be false for every
        // window.
        windows.emplace_back(w, w->isVisible());
        w->hide();
        editors.CloseEditor(w);
    }
    // The result is not needed: the windows must come back even when the name was unknown.
    TrySetStyle(name);
    for (const auto& [w, visible] : windows) {
        // Marked before show(), since the mark acts on the next show. Hidden windows are marked
        // too and get their editor back when they are next shown.
        editors.ReopenOnShow(w);
        if (visible) w->show();
    }
}

} // namespace tv
