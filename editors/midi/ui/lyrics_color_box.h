// A colour box: the sixteen standard colours, each with its swatch, and the colour it was set
// to when that is none of them. Values are 0x00BBGGRR.
#pragma once
#include <QColor>
#include <QComboBox>

#include <cstdint>

namespace tv {

QColor FromColorValue(uint32_t value);

class LyricsColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit LyricsColorBox(QWidget* parent = nullptr);
    void SetValue(uint32_t value);
    uint32_t Value() const;

signals:
    // The user chose a colour.
    void chosen(uint32_t value);

private:
    int AddColor(const QString& name, uint32_t value);
};

} // namespace tv
