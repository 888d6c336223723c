// TfDelEvents ("Delete Events"): which kinds of the selected events "Delete now!" removes.
#pragma once
#include "editors/midi/kind_delete.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tv {

// The roll's copy boxes as the dialog follows them, in the dialog's order: "Notes", "Program
// changes", "All Controllers", "Current Controller only:", "Pitch wheel", "Aftertouch",
// "Channel Pressure"; and the current controller's text.
struct CopyKindStates {
    std::array<bool, 7> Enabled{true, true, true, true, true, true, true};
    std::string CurrentControllerText;
};

class TfDelEvents : public QDialog {
    Q_OBJECT
public:
    explicit TfDelEvents(QWidget* parent = nullptr);
    // Shown modally with each box enabled and ticked as its copy box is enabled; the ticked
    // kinds on "Delete now!", none on "Cancel".
    std::optional<DeleteKinds> Ask(const CopyKindStates& states);

    // "Notes", "Program changes", "Controllers", "Only current Controller:", "Pitch wheel",
    // "Aftertouch", "Channel Pressure".
    std::array<QCheckBox*, 7> cbKinds{};
    QLabel* laCurrentController = nullptr;
    QPushButton *btnDeleteNow = nullptr, *btnCancel = nullptr;
};

} // namespace tv
