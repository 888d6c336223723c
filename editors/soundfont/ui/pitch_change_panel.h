// The wave editor's "Change pitch" group: new root key and correction, the stereo-partner
// choice and "Apply change".
#pragma once
#include <QGroupBox>

#include <functional>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace tv {

class PitchChangePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit PitchChangePanel(QWidget* parent = nullptr);
    // A sample was loaded: both spin edits take its values and "Apply change" is disabled.
    void Load(int rootKey, int correction, bool hasPartner);

    // "Apply change": new root, new correction, and whether the partner changes too.
    std::function<void(int newRoot, int newCorrection, bool partner)> ApplyPressed = [](int, int,
                                                                                        bool) {};
    // The root key a new root is compared with: the one of the last Load unless the owner
    // keeps a working root that changes between loads.
    std::function<int()> WorkingRoot = [this] { return loadedRoot_; };

    QSpinBox* spedNewRoot = nullptr;
    QSpinBox* spedNewCorrection = nullptr;
    QCheckBox* cbPitchLRLink = nullptr;
    QPushButton* btnApplyShift = nullptr;

private:
    void SpinChanged();
    int loadedRoot_ = 60;
};

} // namespace tv
