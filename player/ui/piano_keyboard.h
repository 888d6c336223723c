// The player piano's 128-key keyboard: 75 white keys across its width, black keys over their
// upper two thirds. A held key shows its holder's colour, or a rainbow while two or more notes
// hold it.
#pragma once
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace tv {

struct PlayerPianoKeys;

class PianoKeyboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWhiteKeys = 75;
    static constexpr int kDesignWidth = 900; // 41 pixels high at this width

    enum class Look { Up, Colour, Rainbow };

    PianoKeyboard(const PlayerPianoKeys& keys, const std::array<uint8_t, 128>& shown,
                  QWidget* parent = nullptr);

    static bool IsBlack(int key);
    QRect KeyRect(int key) const;
    // How a key is drawn from the arrays now.
    Look KeyLook(int key) const;
    // The colour of a held key's holder.
    std::function<QColor(int track)> KeyColor = [](int) { return QColor(Qt::red); };

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill(QPainter& p, const QRect& r, int key);
    int WhiteWidth() const;
    int BlackWidth() const;

    const PlayerPianoKeys& keys_;
    const std::array<uint8_t, 128>& shown_;
};

} // namespace tv
