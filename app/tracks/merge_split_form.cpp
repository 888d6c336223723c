/*
 * Lets the user join several tracks into one new track or split one track by keys. Each showing
 * lists the tracks on the focused track's channel; their ticks decide whether Merge is enabled,
 * and the click handlers make the new tracks through the main window's track commands. A new track
 * can shift the numbers already read, so each handler corrects the numbers it holds before using
 * them again. Deleting the originals comes last and works through the Selected flags.
 */
#include "app/tracks/merge_split_form.h"

#include "app/main_window.h"
#include "app/tracks/track_commands.h"
#include "core/song.h"
#include "core/text_pool.h"
#include "core/track_combine.h"
#include "core/track_split.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// The track number is used as the index unchanged, with tracks counted from 1; at() throws on a
// number past the end.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

} // namespace

TMergeSplitForm::TMergeSplitForm(TMainForm& main) : QDialog(&main), main_(main) {
    setObjectName("TMergeSplitForm");
    setWindowTitle("Merge/Split tracks");
    const int em = fontMetrics().averageCharWidth();

    auto* merge = new QGroupBox("Merge tracks of the current track's channel", this);
    cblbMergeTracks = new QListWidget(merge);
    cblbMergeTracks->setObjectName("cblbMergeTracks");
    cblbMergeTracks->setMinimumSize(em * 36, fontMetrics().height() * 10);
    cbDeleteMerged = new QCheckBox("Delete original tracks", merge);
    cbDeleteMerged->setObjectName("cbDeleteMerged");
    btnMerge = new QPushButton("Merge", merge);
    btnMerge->setObjectName("btnMerge");
    auto* mergeColumn = new QVBoxLayout(merge);
    mergeColumn->addWidget(cblbMergeTracks);
    mergeColumn->addWidget(cbDeleteMerged);
    mergeColumn->addWidget(btnMerge, 0, Qt::AlignRight);

    auto* split = new QGroupBox("Split the current track by keys", this);
    auto* hint = new QLabel("One new track per line, with the keys it takes\n"
                            "(for example 45,46, 90-100, 102-120):",
                            split);
    mmSplit = new QPlainTextEdit(split);
    mmSplit->setObjectName("mmSplit");
    mmSplit->setPlainText("0-0");
    mmSplit->setMinimumSize(em * 36, fontMetrics().height() * 8);
    cbDeleteSplit = new QCheckBox("Delete original track", split);
    cbDeleteSplit->setObjectName("cbDeleteSplit");
    btnSplit = new QPushButton("Split", split);
    btnSplit->setObjectName("btnSplit");
    auto* splitColumn = new QVBoxLayout(split);
    splitColumn->addWidget(hint);
    splitColumn->addWidget(mmSplit);
    splitColumn->addWidget(cbDeleteSplit);
    splitColumn->addWidget(btnSplit, 0, Qt::AlignRight);

    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them,
    // for example Merge while the list has the focus.
    for (QPushButton* b : {btnMerge, btnSplit, btnCancel})
        b->setAutoDefault(false);
    auto* groups = new QHBoxLayout;
    groups->addWidget(merge);
    groups->addWidget(split);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(groups);
    column->addLayout(bottom);

    connect(cblbMergeTracks, &QListWidget::itemChanged, this, [this] { EnableMerge(); });
    connect(btnMerge, &QPushButton::clicked, this, [this] { btnMergeClick(); });
    connect(btnSplit, &QPushButton::clicked, this, [this] { btnSplitClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

// The dialog object is kept between uses, so the list is refilled for the track focused now. This
// ticks every item again, while the memo text and the two delete boxes keep their last state.
void TMergeSplitForm::showEvent(QShowEvent* event) {
    FillMergeList();
    QDialog::showEvent(event);
}

void TMergeSplitForm::FillMergeList() {
    const int focused = main_.GetFocusedTrack();
    if (focused < 1 || focused > Song().NumTracks) return;
    // Keeps EnableMerge out of the filling; the button is set once at the end, where the item
    // count equals the ticked count because every item starts ticked.
    const QSignalBlocker quiet(cblbMergeTracks);
    cblbMergeTracks->clear();
    for (int t : TracksOnChannel(Track(focused).MidiChnl)) {
        auto* item = new QListWidgetItem(QString::fromStdString(MergeItemText(t)));
        item->setData(Qt::UserRole, t);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        cblbMergeTracks->addItem(item);
    }
    btnMerge->setEnabled(cblbMergeTracks->count() > 1);
}

std::vector<int> TMergeSplitForm::TickedTracks() const {
    std::vector<int> tracks;
    for (int i = 0; i < cblbMergeTracks->count(); ++i) {
        const QListWidgetItem* item = cblbMergeTracks->item(i);
        if (item->checkState() == Qt::Checked) tracks.push_back(item->data(Qt::UserRole).toInt());
    }
    return tracks;
}

void TMergeSplitForm::EnableMerge() {
    btnMerge->setEnabled(TickedTracks().size() > 1);
}

void TMergeSplitForm::btnMergeClick() {
    std::vector<int> ticked = TickedTracks();
    if (ticked.size() <= 1) {
        MessageDlg("Nothing to do!", DlgType::Error, mbOK);
        return;
    }
    // The channel and the first listed number are read before the new track exists. The first
    // listed track need not be ticked; it only serves as the focus for the delete.
    const int channel = Track(ticked.front()).MidiChnl;
    const int firstListed = cblbMergeTracks->item(0)->data(Qt::UserRole).toInt();
    const int n = TrackCommandsOf(main_).NewMergeTrack(channel);
    // Without a new track, or with the focus elsewhere, nothing is merged and the dialog stays
    // open.
    if (n == 0 || main_.GetFocusedTrack() != n) return;
    // The new entry may have moved the listed tracks up by one.
    ticked = NumbersAfterInsert(ticked, n);
    MergeTracksInto(n, ticked, channel);
    if (Song().MidiIO) {
        Song().MidiIO->AnalyzeTracks(n, false);
        RepointTextPool(*Song().MidiIO, Song().NumMidiTracks);
    }
    main_.TrackInfoGrid->Refresh();
    // The question is asked only when the box is ticked. The ticked numbers were already corrected
    // for the insert, but firstListed still holds its old number and is corrected here.
    if (cbDeleteMerged->isChecked() &&
        MessageDlg("Delete the original tracks now?", DlgType::Confirmation, mbYes | mbNo) == mrYes)
        DeleteTracks(NumbersAfterInsert({firstListed}, n).front(), ticked);
    done(1);
}

void TMergeSplitForm::btnSplitClick() {
    int t = main_.GetFocusedTrack();
    if (t < 1 || t > Song().NumTracks) return;
    for (const std::string& line : MemoLines(mmSplit->toPlainText().toStdString())) {
        // The split command gets only the line, so the original must be focused again before each
        // one.
        main_.SetTracksInfoGridRow(t);
        const int n = TrackCommandsOf(main_).NewSplitTrack(line);
        // A result of 0 ends the loop: later lines are not tried, and the tracks made so far stay.
        if (n == 0) break;
        // With the original at 3, a new track at 3 makes it 4, while a new track at 5 leaves it at
        // 3.
        if (t >= n) ++t; // the original moved up with the later tracks
    }
    if (cbDeleteSplit->isChecked() &&
        MessageDlg("Delete the original track now?", DlgType::Confirmation, mbYes | mbNo) == mrYes)
        DeleteTracks(t, {t});
    if (Song().MidiIO) RepointTextPool(*Song().MidiIO, Song().NumMidiTracks);
    done(1);
}

// Only the given tracks are selected when the delete command runs: focusing a grid row selects
// it, so the selection is made after the focus.
void TMergeSplitForm::DeleteTracks(int focus, const std::vector<int>& tracks) {
    main_.SetTracksInfoGridRow(focus);
    for (int t = 1; t <= Song().NumTracks; ++t)
        Track(t).Selected = false;
    for (int t : tracks)
        Track(t).Selected = true;
    TrackCommandsOf(main_).Deletetrack1Click();
}

// The search uses the object name set in the constructor, so the two must stay the same or each
// call would build another dialog.
void ShowMergeSplit(TMainForm& main) {
    auto* form = main.findChild<TMergeSplitForm*>("TMergeSplitForm", Qt::FindDirectChildrenOnly);
    if (!form) form = new TMergeSplitForm(main);
    form->exec();
}

void InstallMergeSplit(TMainForm& main) {
    QAction* item = main.MenuOf("&Tracks")->addAction("Merge/Split tracks...");
    item->setObjectName("MergeSplit1");
    QObject::connect(item, &QAction::triggered, &main, [&main] { ShowMergeSplit(main); });
}

} // namespace tv
