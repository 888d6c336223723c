/*
 * Adapts Qt's clipboard to TextClipboard, converting between QString and UTF-8; without a
 * clipboard, reading gives an empty string and writing does nothing.
 */
#include "editors/midi/ui/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tv {
namespace {

class QtTextClipboard : public TextClipboard {
public:
    std::string GetText() override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text().toStdString() : std::string();
    }
    void SetText(const std::string& text) override {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromStdString(text));
    }
};

} // namespace

// One adapter, made at the first call and shared by all callers.
TextClipboard& SystemClipboard() {
    static QtTextClipboard clipboard;
    return clipboard;
}

} // namespace tv
