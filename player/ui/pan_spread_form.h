// TPanSpreadDefaultsForm ("Pan Spread"): the pan spread for the selected tracks of a song, or
// the program-wide default for songs without an arrangement. Its modal results: 1 "Save as an
// Arrangement feature", 6 "Save as default ...", 2 "Cancel".
#pragma once
#include "player/pan_spread_rules.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace tv {

class TPanSpreadDefaultsForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSaveForSong = 1;
    static constexpr int kSaveAsDefault = 6;
    static constexpr int kCancel = 2;

    // Reads the defaults of the settings file at once.
    explicit TPanSpreadDefaultsForm(std::string iniFileName, QWidget* parent = nullptr);

    // Reads "Defaults", "Use on all" and "LR Sync" and shows them.
    void btnReadDefaultsClick();
    // The fields take a track's values (shown when the dialog shows).
    void SetFields(const PanSpreadValues& values) { settings_.Values = values; }
    const PanSpreadValues& Fields() const { return settings_.Values; }
    bool UseOnAll() const { return settings_.UseOnAll; }
    void reject() override { done(kCancel); } // Escape and the close box are "Cancel"

    QRadioButton* rbNoSpread;
    QRadioButton* rbPianoBack;
    QRadioButton* rbPianoFront;
    QSlider* tbLeft;
    QSlider* tbRight;
    QLabel* laLeft;
    QLabel* laRight;
    QCheckBox* cbNoMidiPan;
    QCheckBox* cbSync;
    QCheckBox* cbUseOnAll;
    QPushButton* btnReadDefaults;
    QPushButton* btnSaveForSong;
    QPushButton* btnSaveAsDefault;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowFields();
    void TakeDialogState();
    void SaveDefaults();
    void BarMoved(QSlider* moved, QSlider* other);
    void ShowAmounts();

    std::string iniFileName_;
    PanSpreadSettings settings_;
    bool showing_ = false; // bars set by code do not move each other
};

} // namespace tv
