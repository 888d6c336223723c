// TMarkerForm, "Edit Marker": a song marker's name and its time as bar, beat and tick. The
// marker moves live while the time edits change; Cancel puts it back.
#pragma once
#include <QDialog>

#include <cstdint>
#include <functional>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tv {

class TMarkerForm : public QDialog {
    Q_OBJECT
public:
    explicit TMarkerForm(QWidget* parent = nullptr);

    // Shows the dialog for marker which (its name in the edit); false without a resolution.
    bool Edit(int markerIndex);
    // The time from the edits: the marker goes there at once.
    void ApplyTime();
    // Cancel (or Esc): the marker goes back to oldtime.
    void reject() override;

    // The marker moved to tick (centre: the roll may scroll to it).
    std::function<void(int32_t tick, bool centre)> Moved = [](int32_t, bool) {};

    int32_t oldtime = 0, newtime = 0;
    int which = -1;
    QSpinBox *edBar = nullptr, *edBeat = nullptr, *edTick = nullptr;
    QLineEdit* edName = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    void EditChanged();
    void ShowPosition(int32_t bar, int32_t beat, int32_t tick);
};

} // namespace tv
