/*
 * Asks in a small modal dialog whether a VST instrument gets a single instance or individual ones,
 * and returns the answer as an InstanceMode.
 */
#include "options/ui/vst_instance_dialog.h"

#include "options/ui/radio_group.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TfVSTInstance::TfVSTInstance(QWidget* parent) : QDialog(parent) {
    setObjectName("fVSTInstance");
    setWindowTitle("Assign VST instrument");
    rgInstance = new RadioGroup("rgInstance", QString(),
                                {"A single instance", "Individual instances"}, this);
    // The enum value serves as the button index, so the captions must keep the order of
    // InstanceMode.
    rgInstance->SetItemIndex(static_cast<int>(InstanceMode::Single));
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgInstance);
    layout->addLayout(buttons);
}

// The result of exec() is ignored: closing with Escape also returns the marked choice. Anything
// other than Individual counts as Single.
InstanceMode TfVSTInstance::Choose() {
    exec();
    return rgInstance->ItemIndex() == static_cast<int>(InstanceMode::Individual)
               ? InstanceMode::Individual
               : InstanceMode::Single;
}

} // namespace tv
