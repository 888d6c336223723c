// TfPresetVolume: the "Preset" page's volume offset for the current preset, in dB, kept until
// "Apply change" writes it into the layers or the bank is saved.
#pragma once
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QScrollBar;

namespace tv {

struct RPresetData;

class TfPresetVolume : public QWidget {
    Q_OBJECT
public:
    explicit TfPresetVolume(QWidget* parent = nullptr);

    // The window's current preset, or null.
    std::function<RPresetData*()> CurrentPreset = [] { return nullptr; };
    // The first status-bar panel.
    std::function<void(const std::string&)> ShowStatus = [](const std::string&) {};
    // Writes the preset's pending volume into its layers; false when nothing was written.
    std::function<bool(RPresetData&)> ApplyVolume = [](RPresetData&) { return false; };
    // After a successful apply: the layers grid shows the new attenuations (none docked: none).
    std::function<void()> RefreshLayers = [] {};

    void Reset();
    void Apply();

    QScrollBar* sbPresetVolume;
    QLabel* laPresetVolume;
    QPushButton* btnReset;
    QPushButton* btnApply;

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    void Scrolled(int value);
};

} // namespace tv
