// The controls of TKeyRegionForm and their connections.
#include "editors/soundfont/ui/key_region_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv {
namespace {

QSpinBox* KeyField(QWidget* parent, const char* name, int lowest) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    // 127 is the top of both the MIDI key and velocity ranges, so the velocity fields are made
    // here too.
    field->setRange(lowest, 127);
    // A typed number counts once it is complete: "To" is raised to "From" on every change.
    field->setKeyboardTracking(false);
    return field;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // In a QDialog, Enter would otherwise click one of the buttons, and Enter is also how a typed
    // number is completed in these fields.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Creates the controls that the other methods use without a null check, so it has to run before
// Connect and SetLinks. The form and its group boxes own them through Qt's parent links.
void TKeyRegionForm::BuildLayout() {
    setWindowTitle("Edit split region");
    auto* top = new QVBoxLayout(this);
    // The keyboard draws from this form's view_, so after changing it a Repaint is enough.
    pbKeyboard = new KeyRegionKeyboard(view_, this);
    // Takes the spare height; the rows below keep their own.
    top->addWidget(pbKeyboard, 1);

    auto* status = new QHBoxLayout;
    stVirtualKey = new QLabel("Move your mouse", this);
    stVirtualKey->setObjectName("stVirtualKey");
    // Keeps the row from shifting as the key text changes length under the mouse.
    stVirtualKey->setMinimumWidth(160);
    stVirtualKey->setFrameShape(QFrame::StyledPanel);
    status->addWidget(stVirtualKey);
    laInstructions = new QLabel(this);
    // Without wrapping, the text would force the dialog to the width of one very long line.
    laInstructions->setWordWrap(true);
    laInstructions->setText(
        "Instructions: Define the region by drawing with the mouse in the keyboard above. Use "
        "the RIGHT button to assign a root key."
        "Press the \"Distribute over all keys\" button to assign all samples equally spaced to "
        "the range defined by \"From\" and \"To\"."
        "Leave \"To\" less than or equal to \"From\" to make the step equal to 1 key.");
    status->addWidget(laInstructions, 1);
    top->addLayout(status);

    auto* zones = new QHBoxLayout;
    btnPrev = Button(this, "btnPrev", "<- Prev");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMinimumWidth(260);
    btnNext = Button(this, "btnNext", "Next ->");
    btnSort = Button(this, "btnSort", "Orig. Root Sort");
    zones->addWidget(btnPrev);
    zones->addWidget(ComboBox1, 1);
    zones->addWidget(btnNext);
    zones->addWidget(btnSort);
    top->addLayout(zones);

    auto* fields = new QHBoxLayout;
    auto* keys = new QGroupBox("Key range", this);
    auto* kl = new QGridLayout(keys);
    edKeyLo = KeyField(keys, "edKeyLo", 0);
    edKeyHi = KeyField(keys, "edKeyHi", 0);
    cbSingleKey = new QCheckBox("Single key", keys);
    cbSingleKey->setObjectName("cbSingleKey");
    btnSuggest = Button(keys, "btnSuggest", "Suggest a range");
    kl->addWidget(new QLabel("From", keys), 0, 0);
    kl->addWidget(edKeyLo, 0, 1);
    kl->addWidget(new QLabel("To", keys), 0, 2);
    kl->addWidget(edKeyHi, 0, 3);
    // Check box and button each span two of the four columns.
    kl->addWidget(cbSingleKey, 1, 0, 1, 2);
    kl->addWidget(btnSuggest, 1, 2, 1, 2);
    fields->addWidget(keys);

    auto* vels = new QGroupBox("Velocity range", this);
    auto* vl = new QGridLayout(vels);
    edVelLo = KeyField(vels, "edVelLo", 0);
    edVelHi = KeyField(vels, "edVelHi", 0);
    vl->addWidget(new QLabel("From", vels), 0, 0);
    vl->addWidget(edVelLo, 0, 1);
    vl->addWidget(new QLabel("To", vels), 1, 0);
    vl->addWidget(edVelHi, 1, 1);
    fields->addWidget(vels);

    auto* roots = new QGroupBox("Root key", this);
    auto* rl = new QGridLayout(roots);
    edOrigRoot = KeyField(roots, "edOrigRoot", 0);
    laOrigRoot = new QLabel(roots);
    laOrigRoot->setObjectName("laOrigRoot");
    laOrigRoot->setMinimumWidth(40);
    btnDetect = Button(roots, "btnDetect", "Detect");
    // -1 lies below the lowest key and stands for no root key of the zone's own; SplitRootEdited
    // removes the generator for it.
    edSplitRoot = KeyField(roots, "edSplitRoot", -1);
    laSplitRoot = new QLabel("?", roots);
    laSplitRoot->setObjectName("laSplitRoot");
    rl->addWidget(new QLabel("Sample", roots), 0, 0);
    rl->addWidget(edOrigRoot, 0, 1);
    rl->addWidget(laOrigRoot, 0, 2);
    rl->addWidget(btnDetect, 0, 3);
    rl->addWidget(new QLabel("Split", roots), 1, 0);
    rl->addWidget(edSplitRoot, 1, 1);
    rl->addWidget(laSplitRoot, 1, 2);
    fields->addWidget(roots);

    auto* spread = new QGroupBox("All samples", this);
    auto* sl = new QVBoxLayout(spread);
    btnDistribute = Button(spread, "btnDistribute", "Distribute over all keys");
    cbBasedOnRoot = new QCheckBox("Based on Root key", spread);
    cbBasedOnRoot->setObjectName("cbBasedOnRoot");
    sl->addWidget(btnDistribute);
    sl->addWidget(cbBasedOnRoot);
    fields->addWidget(spread);
    top->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    buttons->addStretch(1);
    btnSave = Button(this, "btnSave", "Save");
    btnClose = Button(this, "btnClose", "Close");
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    top->addLayout(buttons);
}

void TKeyRegionForm::Connect() {
    // activated reports only a choice made by the user. Fill and Choose change the list from code
    // without loading a zone through it, so Choose calls LoadZone itself.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnSort, &QPushButton::clicked, this, [this] { btnSortClick(); });
    connect(btnDetect, &QPushButton::clicked, this, [this] { btnDetectClick(); });
    connect(btnSuggest, &QPushButton::clicked, this, [this] { btnSuggestClick(); });
    connect(btnDistribute, &QPushButton::clicked, this, [this] { btnDistributeClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    // valueChanged fires for changes from code as well, which is why the handlers look at
    // setting_. As KeyField turns tracking off, typing 64 arrives once; otherwise 6 would already
    // be written to the bank as the root key.
    connect(edOrigRoot, &QSpinBox::valueChanged, this, [this](int key) { OwnRootEdited(key); });
    connect(edSplitRoot, &QSpinBox::valueChanged, this, [this](int key) { SplitRootEdited(key); });
    connect(edKeyLo, &QSpinBox::valueChanged, this, [this] { KeyLoEdited(); });
    // After raising "To" where needed this ends in KeyLoEdited, so both fields mark the form as
    // changed and update the picture there.
    connect(edKeyHi, &QSpinBox::valueChanged, this, [this] { KeyHiEdited(); });
    // Assigns the keyboard's callbacks, so pbKeyboard has to exist by now.
    ConnectKeyboard();
}

} // namespace tv
