// The roll's "Key Signature and Melodic Scale" panel: a root and a scale, twelve boxes for the
// scale's tones that can be edited into a user scale (named, kept in the settings' [User
// scales], deleted), the song's key found by analysis, and the root passed to the scale
// tuning. It owns the set of pitch classes the roll paints as in-scale.
#pragma once
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tv {

class MemIniFile;

struct KeyScaleHooks {
    // The tuning's key note becomes the root and its scale is applied again; null leaves
    // "Apply Key to Scale Tuning also" disabled.
    std::function<void(int root)> ApplyTuningRoot;
    // Shows the "Scale Tuning" window; null leaves its button disabled.
    std::function<void()> ShowScaleTuning;
};

class TKeyScalePanel : public QWidget {
    Q_OBJECT
public:
    // settings: the program's settings, whose [User scales] follow the built-in scales.
    TKeyScalePanel(const MemIniFile& settings, QWidget* parent = nullptr);

    void SetHooks(KeyScaleHooks hooks);

    void clScaleModeChange();
    void clScaleRootChange();
    void cbSnapScaleClick();
    void cbKey1Change();
    void btnAddScaleClick();
    void btnDelScaleClick();
    void cbScale_TuningClick();
    void btnFindKeyClick();

    int Root() const;
    uint16_t ScaleSet() const { return scaleSet_; }
    bool ShowScale() const;

    QCheckBox* cbSnapScale = nullptr; // "Show scale:"
    QComboBox* clScaleRoot = nullptr;
    QComboBox* clScaleMode = nullptr;
    std::array<QCheckBox*, 12> KeyCheckBox = {}; // cbKey1..cbKey12
    std::array<QLabel*, 12> laKeys = {};         // "C" .. "B"
    QPushButton *btnAddScale = nullptr, *btnDelScale = nullptr, *btnFindKey = nullptr;
    QCheckBox* cbScale_Tuning = nullptr;
    QPushButton* btnSeeScaleTuning = nullptr;

signals:
    // The painted scale changed; repaint tells that the roll must show it now.
    void scaleChanged(bool show, uint16_t pitchClasses, bool repaint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();
    // The box pattern as a mask: bit n for box n + 1.
    uint16_t BoxMask() const;
    void Announce(bool repaint);

    KeyScaleHooks hooks_;
    uint16_t scaleSet_ = 0;
    bool changing_ = false;  // the scale change sets the boxes: their handler waits
    bool forceShow_ = false; // the change came from "Show scale:"
};

} // namespace tv
