// The wave editor's "Tools" group (loop smoothing, trim, silence, WAV export) and the stereo
// link's status panel with its commands. The commands run through the bound links; an unbound
// one stays disabled.
#include "banks/sample_ops.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace tv {
namespace {

// The button starts disabled and stays so until EnableWaveTools finds both a suitable sample and a
// bound command. A null hint leaves it without a tooltip. The parent owns the button, so nobody
// deletes it by hand.
QPushButton* ToolButton(QWidget* parent, const char* name, const char* caption,
                        const char* hint = nullptr) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (hint) b->setToolTip(hint);
    b->setEnabled(false);
    return b;
}

// Runs a bound command; an empty one does nothing.
template <typename... Args> void Run(const std::function<void(Args...)>& command, Args... args) {
    if (command) command(args...);
}

} // namespace

QWidget* TWaveEdit::BuildToolsGroup() {
    auto* group = new QGroupBox("Tools", this);
    group->setObjectName("gbTools");
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(4, 2, 4, 2);
    btnSmoothLoop = ToolButton(group, "btnSmoothLoop", "Smooth loop");
    sbSmoothLoop = new QScrollBar(Qt::Horizontal, group);
    sbSmoothLoop->setObjectName("sbSmoothLoop");
    // Range and value are set before valueChanged is connected further down. The bar's value moves
    // from 0 to 5 here, and with the connection already made that would run the smoothing command
    // while the group is still being built.
    sbSmoothLoop->setRange(5, 1000);
    sbSmoothLoop->setValue(5);
    sbSmoothLoop->setMinimumWidth(140);
    sbSmoothLoop->setEnabled(false);
    btnAddSilence = ToolButton(group, "btnAddSilence", "Add silence");
    btnDeleteSilence = ToolButton(group, "btnDeleteSilence", "Delete silence");
    btnExportWav =
        ToolButton(group, "btnExportWav", "Export WAV file", "Export the sample as an audio file");
    // btnTrimToLoop is not created in this function, so it must exist before the group is built;
    // adding it to the row makes it a child of the group. The casts give the braced list a single
    // element type.
    for (QWidget* w :
         {static_cast<QWidget*>(btnSmoothLoop), static_cast<QWidget*>(sbSmoothLoop),
          static_cast<QWidget*>(btnTrimToLoop), static_cast<QWidget*>(btnAddSilence),
          static_cast<QWidget*>(btnDeleteSilence), static_cast<QWidget*>(btnExportWav)})
        row->addWidget(w);
    row->addStretch();
    // Each position of the bar blends afresh from the sample's own wave; the button applies
    // the position shown.
    connect(sbSmoothLoop, &QScrollBar::valueChanged, this,
            [this](int p) { Run(links_.SmoothLoop, p); });
    // The bar emits nothing when it is set to the value it already has, so with the bar resting at
    // 5 only this button can apply position 5.
    connect(btnSmoothLoop, &QPushButton::clicked, this,
            [this] { Run(links_.SmoothLoop, sbSmoothLoop->value()); });
    // The handlers look up links_ when the click arrives, not when they are connected, so links
    // set after the group was built still take effect.
    connect(btnAddSilence, &QPushButton::clicked, this, [this] { Run(links_.AddSilence); });
    connect(btnDeleteSilence, &QPushButton::clicked, this, [this] { Run(links_.DeleteSilence); });
    connect(btnExportWav, &QPushButton::clicked, this, [this] { Run(links_.ExportWav); });
    return group;
}

QWidget* TWaveEdit::BuildLinkStatus() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(new QLabel("Link:", box));
    paLinkStatus = new QLabel("OK", box);
    paLinkStatus->setObjectName("paLinkStatus");
    paLinkStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    paLinkStatus->setAlignment(Qt::AlignCenter);
    paLinkStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Room for a wide status text plus 12 pixels is reserved up front, so the buttons to the right
    // don't shift when a short text such as "OK" gives way to a longer one.
    paLinkStatus->setMinimumWidth(paLinkStatus->fontMetrics().horizontalAdvance("*Removed*") + 12);
    row->addWidget(paLinkStatus);
    btnFindLink = ToolButton(box, "btnFindLink", "Find", "Find missing link");
    btnRemoveLink = ToolButton(box, "btnRemoveLink", "Relink", "Remove or change link");
    btnGotoLink = ToolButton(box, "btnGotoLink", "Go to", "Go to this sample");
    for (QPushButton* b : {btnFindLink, btnRemoveLink, btnGotoLink})
        row->addWidget(b);
    row->addStretch();
    connect(btnFindLink, &QPushButton::clicked, this, [this] { CheckLink(true); });
    connect(btnRemoveLink, &QPushButton::clicked, this, [this] {
        if (!links_.Relink) return;
        // The command may change or remove the link, so the link display and the buttons are
        // refreshed afterwards even if the user cancelled. "Go to", for one, depends on whether
        // SampleLink is set.
        links_.Relink();
        if (SampleData) ShowLinkInfo(SampleData);
        EnableWaveTools();
    });
    connect(btnGotoLink, &QPushButton::clicked, this, &TWaveEdit::GotoLinkClick);
    return box;
}

// Sets the tools from the loaded sample and the bound links, so it has to run again whenever
// either changes. It touches widgets from both BuildToolsGroup and BuildLinkStatus, which must
// therefore have run first.
void TWaveEdit::EnableWaveTools() {
    const bool loaded = SampleData != nullptr;
    // The wave tools need sample data held in the bank: a ROM sample, or a count of 0 or
    // 0xFFFFFFFF, turns them off. The link buttons further down ask only for a loaded sample, so a
    // ROM sample with a partner can still use "Go to".
    const bool editable = loaded && !IsRomSample(SampleData->SampleType) &&
                          SampleData->NumSamples != 0 && SampleData->NumSamples != 0xFFFFFFFF;
    btnSmoothLoop->setEnabled(editable && links_.SmoothLoop);
    sbSmoothLoop->setEnabled(editable && links_.SmoothLoop);
    btnAddSilence->setEnabled(editable && links_.AddSilence);
    btnDeleteSilence->setEnabled(editable && links_.DeleteSilence);
    btnExportWav->setEnabled(editable && links_.ExportWav);
    btnFindLink->setEnabled(loaded && links_.CheckStereoLink);
    btnRemoveLink->setEnabled(loaded && links_.Relink);
    btnGotoLink->setEnabled(loaded && SampleData->SampleLink);
}

// Stopping the timer first keeps a pending timed check from running again after this one. An empty
// status from the command means there is nothing to report, and the panel, headers and buttons
// stay as they are.
void TWaveEdit::CheckLink(bool find) {
    Timer1->stop();
    if (!links_.CheckStereoLink || !SampleData) return;
    const std::string status = links_.CheckStereoLink(find);
    if (status.empty()) return;
    paLinkStatus->setText(QString::fromStdString(status));
    // The check writes the bank's links at once; the working header follows so that a later
    // "Update SoundFont with changes" keeps them.
    SampleDataX.SampleLink = SampleData->SampleLink;
    SampleDataX.SampleType = SampleData->SampleType;
    ShowLinkInfo(SampleData);
    EnableWaveTools();
}

void TWaveEdit::LinkBoxClicked() {
    if (!cbCheckLink->isChecked()) {
        // A check still waiting on the timer would otherwise overwrite "Unknown" after the box was
        // cleared.
        Timer1->stop();
        paLinkStatus->setText("Unknown");
        return;
    }
    paLinkStatus->setText("Wait...");
    CheckLink(true);
}

void TWaveEdit::GotoLinkClick() {
    // The sample comes from the tree's focus, while the button was enabled from SampleData. The
    // two can differ, so both the sample and its link are tested again here.
    RSampleData* sample = FocusedTreeSample();
    if (sample && sample->SampleLink) editor_.GotoSample(nullptr, sample->SampleLink, false, true);
}

} // namespace tv
