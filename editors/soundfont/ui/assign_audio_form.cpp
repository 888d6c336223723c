/*
 * Lists a bank's samples and reports through the dialog result whether another one was chosen. The
 * caller sets Sf2, fills the list with AddAllSamples and marks the present sample with
 * LocateSample before showing the dialog. showEvent then records that row in defIndex, and OK and
 * double click compare the current row with it. Each row carries its sample pointer, because
 * sorting breaks any match between rows and the bank's order.
 */
#include "editors/soundfont/ui/assign_audio_form.h"

#include "banks/sf2_riff.h"
#include "banks/stereo_links.h"
#include "platform/ui_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// The item data slot for the sample pointer, written by AddAllSamples and read by LocateSample and
// SelectedSample.
constexpr int kSampleRole = Qt::UserRole;

} // namespace

TAssignAudioForm::TAssignAudioForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AssignAudioForm");
    setWindowTitle("Audio Samples");
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel("Select audio sample to assign", this);
    laBadLink = new QLabel("Bad stereo link! Choose a new one:", this);
    laBadLink->setStyleSheet("color: red");
    laBadLink->hide();
    lbAllSamples = new QListWidget(this);
    lbAllSamples->setObjectName("lbAllSamples");
    lbAllSamples->setSortingEnabled(true);
    column->addWidget(Label1);
    column->addWidget(laBadLink);
    column->addWidget(lbAllSamples, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    btnFindLink = button("Find link", "btnFindLink");
    btnRemoveLink = button("Remove link", "btnRemoveLink");
    // Hidden at first, like laBadLink; both are public, so the code that opens the dialog can show
    // them.
    btnRemoveLink->hide();
    buttons->addStretch(1);
    btnOK = button("&OK", "btnOK");
    btnOK->setDefault(true);
    btnCancel = button("&Cancel", "btnCancel");
    column->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TAssignAudioForm::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnRemoveLink, &QPushButton::clicked, this, [this] { done(mrAbort); });
    connect(btnFindLink, &QPushButton::clicked, this, &TAssignAudioForm::FindLinkClick);
    connect(lbAllSamples, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click on the starting row leaves the dialog open, whereas OK on that row closes
        // it as Cancel.
        if (lbAllSamples->currentRow() != defIndex) done(mrOk);
    });
    resize(300, 420);
}

void TAssignAudioForm::AddAllSamples() {
    lbAllSamples->clear();
    // The list is already cleared here, so without a bank it ends up empty rather than showing old
    // samples.
    if (!Sf2) return;
    for (const auto& s : Sf2->AllSamples) {
        if (!s) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(s->SName));
        // A plain pointer to a sample the bank keeps; the list must be refilled before use if the
        // bank drops samples.
        item->setData(kSampleRole, QVariant::fromValue(static_cast<void*>(s.get())));
        lbAllSamples->addItem(item);
    }
}

void TAssignAudioForm::LocateSample(const RSampleData* sd) {
    for (int i = 0; i < lbAllSamples->count(); ++i) {
        QListWidgetItem* item = lbAllSamples->item(i);
        // If no row matches, the loop runs out and the current row stays as it was.
        if (item->data(kSampleRole).value<void*>() != sd) continue;
        lbAllSamples->setCurrentRow(i);
        lbAllSamples->scrollToItem(item, QAbstractItemView::PositionAtTop);
        return;
    }
}

RSampleData* TAssignAudioForm::SelectedSample() const {
    const QListWidgetItem* item = lbAllSamples->currentItem();
    return item ? static_cast<RSampleData*>(item->data(kSampleRole).value<void*>()) : nullptr;
}

void TAssignAudioForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Taken at every show, so a row located later counts as a change. With no current row it is
    // -1, and OK without a choice is then a Cancel.
    defIndex = lbAllSamples->currentRow();
    lbAllSamples->setFocus();
}

void TAssignAudioForm::OkClick() {
    done(lbAllSamples->currentRow() == defIndex ? mrCancel : mrOk);
}

void TAssignAudioForm::FindLinkClick() {
    RSampleData* sd = SelectedSample();
    if (!sd || !Sf2) return;
    int count = 0;
    if (!FindStereoLink(*Sf2, sd, count, nullptr, nullptr))
        MessageDlg("No suitable sample found", DlgType::Information, mbOK);
    // The link is read after the search, which may have set it; a sample linked to itself is
    // passed over. Jumping to the partner moves the current row off defIndex if the two differ, so
    // OK then returns mrOk.
    if (sd->SampleLink && sd->SampleLink != sd) LocateSample(sd->SampleLink);
}

} // namespace tv
