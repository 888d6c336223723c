// TfVSTInstance, "Assign VST instrument": asked when an instrument goes to several selected
// tracks at once, whether they share a single instance or each gets its own. Read after it
// closes.
#pragma once
#include "vst/registry/registry_hooks.h"

#include <QDialog>

class QPushButton;

namespace tv {

class RadioGroup;

class TfVSTInstance : public QDialog {
public:
    explicit TfVSTInstance(QWidget* parent = nullptr);

    // Shows the dialog modally and gives the choice (a single instance unless changed).
    InstanceMode Choose();

    RadioGroup* rgInstance = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace tv
