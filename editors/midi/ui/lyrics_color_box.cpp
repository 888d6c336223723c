/*
 * A combo box of named colours whose item data holds the colour value and whose icon shows it.
 * Setting a value selects the entry with that value or appends a custom one, so a value set is the
 * value read back.
 */
#include "editors/midi/ui/lyrics_color_box.h"

#include <QPixmap>

#include <array>
#include <utility>

namespace tv {
namespace {

constexpr std::array<std::pair<const char*, uint32_t>, 16> kStandard{{
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
}};

} // namespace

QColor FromColorValue(uint32_t value) {
    // Red is the lowest byte: 0xFF0000 becomes (0, 0, 255), which is blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

LyricsColorBox::LyricsColorBox(QWidget* parent) : QComboBox(parent) {
    for (const auto& [name, value] : kStandard)
        AddColor(name, value);
    // activated answers the user's choice alone, so SetValue does not emit chosen.
    connect(this, &QComboBox::activated, this, [this] { emit chosen(Value()); });
}

int LyricsColorBox::AddColor(const QString& name, uint32_t value) {
    QPixmap swatch(16, 12);
    swatch.fill(FromColorValue(value));
    addItem(QIcon(swatch), name, uint(value));
    return count() - 1;
}

void LyricsColorBox::SetValue(uint32_t value) {
    int ix = findData(uint(value));
    // 0x1234 is listed as "Custom #001234", in the value's own byte order. The entry stays, so
    // setting the same value again finds it.
    if (ix < 0) ix = AddColor(QString("Custom #%1").arg(value, 6, 16, QChar('0')), value);
    setCurrentIndex(ix);
}

uint32_t LyricsColorBox::Value() const {
    return currentData().toUInt();
}

} // namespace tv
