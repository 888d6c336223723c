/*
 * Collects the position, kind and values of a new MIDI event and inserts it into the track
 * selected in the event list. Open fills the fields from the song, that track and the list's own
 * edits, then runs the dialog modally. While it is open, the handlers set whether Add is enabled
 * and keep the META choice in step with its value fields. Add gathers the fields through Values,
 * inserts the event through the list's model, refreshes the list and closes. The flag loading_
 * stops the controller and META value handlers from taking the filling of the fields for user
 * input.
 */
#include "editors/midi/ui/new_event_dialog.h"

#include "core/layer_tracks.h"
#include "core/names.h"
#include "core/song.h"
#include "editors/midi/event_marker.h"
#include "editors/midi/key_signature_table.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/position_trio.h"
#include "platform/ui_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// The range is set before the value because a new spin box ends at 99 and would cut a starting
// value of 100.
QSpinBox* Spin(QWidget* parent, int min, int max, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

// The place in this table is the tonic number: cbKey keeps the order, and Values passes its index
// on as KeyTonic.
const char* const kKeys[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

} // namespace

TNewEventFrm::TNewEventFrm(TEventsForm& list) : QDialog(&list), list_(list) {
    setObjectName("TNewEventFrm");
    setWindowTitle("Add new event");
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* when = new QGroupBox("When", this);
    auto* position = new QGridLayout(when);
    spedBar = Spin(when, 1, 100000, 1);
    // The starting limits go one step past a bar of 4 beats and a beat of 96 ticks. LoadDefaults
    // passes the song's own resolution to position_.
    spedBeat = Spin(when, 0, 5, 1);
    spedTicks = Spin(when, -1, 96, 0);
    const char* const labels[] = {"Bar", "Beat", "Tick fraction"};
    QSpinBox* const spins[] = {spedBar, spedBeat, spedTicks};
    for (int i = 0; i < 3; ++i) {
        position->addWidget(new QLabel(labels[i], when), 0, i);
        position->addWidget(spins[i], 1, i);
    }
    column->addWidget(when);
    pages = new QTabWidget(this);
    // Every page's tab is in sight: the dialog is as wide as its tabs.
    pages->setUsesScrollButtons(false);
    // The tab order is part of the logic: PageChanged switches on these indexes and Values casts
    // them to NewEventPage, so a page moved here must move there too. The pages are made without a
    // parent, and addTab takes them over.
    pages->addTab(BuildNotePage(), "Note");
    pages->addTab(BuildAftertouchPage(), "Aftertouch");
    pages->addTab(BuildControllerPage(), "Controller");
    lbMidiProgs = new QListWidget;
    pages->addTab(lbMidiProgs, "Program");
    pages->addTab(BuildMetaPage(), "META");
    column->addWidget(pages);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton("Add", this);
    btnCancel = new QPushButton("Cancel", this);
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    // Wired last, when the widgets of the pages exist. Adding the first tab and setting the
    // starting values therefore run no handler.
    Connect();
}

QWidget* TNewEventFrm::BuildNotePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    spedNote = Spin(page, 0, 127, 60);
    spedVel = Spin(page, 1, 127, 100);
    spedLength = Spin(page, 0, 0x7FFFFFFF, 0);
    // Left empty here, since the lengths in ticks depend on the song's resolution. LoadDefaults
    // fills it.
    cbNoteLengths = new QComboBox(page);
    cbDot = new QCheckBox("Dot", page);
    form->addRow("Note", spedNote);
    form->addRow("Vel", spedVel);
    form->addRow("Length", spedLength);
    auto* lengths = new QHBoxLayout;
    lengths->addWidget(cbNoteLengths, 1);
    lengths->addWidget(cbDot);
    form->addRow("Standard lengths", lengths);
    return page;
}

QWidget* TNewEventFrm::BuildAftertouchPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    JvSpinEdit1 = Spin(page, 0, 127, 60);
    JvSpinEdit2 = Spin(page, 1, 127, 100);
    form->addRow("Note", JvSpinEdit1);
    form->addRow("Value", JvSpinEdit2);
    auto* note = new QLabel("This is a \"Polyphonic Aftertouch\" event. The standard behavior is "
                            "to convert it into a loudness value for each note.",
                            page);
    note->setWordWrap(true);
    form->addRow(note);
    return page;
}

QWidget* TNewEventFrm::BuildControllerPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    lbControllers = new QListWidget(page);
    // One item per controller in number order, so a row is the controller number itself. Values
    // relies on that, and sorting the list would break it.
    for (int c = 0; c < 128; ++c)
        lbControllers->addItem(QString::asprintf("%.3d: %s", c, ControllerNames[size_t(c)]));
    column->addWidget(lbControllers);
    auto* value = new QFormLayout;
    spedCTRLValue = Spin(page, 1, 127, 100);
    value->addRow("Controller value", spedCTRLValue);
    column->addLayout(value);
    return page;
}

QWidget* TNewEventFrm::BuildMetaPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Radio buttons are exclusive only among those with the same parent. These stand under two
    // parents, the page and the group box, so a shared button group is needed to keep one choice
    // overall.
    auto* group = new QButtonGroup(page);
    auto radio = [&](QWidget* parent, const char* caption) {
        auto* button = new QRadioButton(caption, parent);
        group->addButton(button);
        return button;
    };
    rbText = radio(page, "Text...");
    rbTrackName = radio(page, "Track name...");
    rbInstrument = radio(page, "Instrument...");
    rbMarker = radio(page, "Marker...");
    for (QRadioButton* b : {rbText, rbTrackName, rbInstrument, rbMarker})
        column->addWidget(b);
    gbTrackOne = new QGroupBox("For Track 1 only", page);
    auto* grid = new QGridLayout(gbTrackOne);
    rbTempo = radio(gbTrackOne, "Tempo");
    spedTempo = Spin(gbTrackOne, 1, 127, 100);
    rbTimeSign = radio(gbTrackOne, "Time signature");
    spedTimeSign1 = Spin(gbTrackOne, 1, 32, 4);
    cbTimeSign2 = new QComboBox(gbTrackOne);
    // Ascending powers of two, so the index is the exponent: index 2, the starting choice, is 1 <<
    // 2 = 4.
    for (const char* d : {"1", "2", "4", "8", "16", "32", "64", "128"})
        cbTimeSign2->addItem(d);
    cbTimeSign2->setCurrentIndex(2);
    rbKeySign = radio(gbTrackOne, "Key signature");
    cbKey = new QComboBox(gbTrackOne);
    for (const char* k : kKeys)
        cbKey->addItem(k);
    cbMajMin = new QComboBox(gbTrackOne);
    cbMajMin->addItems({"Major", "Minor"});
    rbCopyright = radio(gbTrackOne, "Copyright...");
    rbLyrics = radio(gbTrackOne, "Lyrics...");
    grid->addWidget(rbTempo, 0, 0);
    grid->addWidget(spedTempo, 0, 1);
    grid->addWidget(rbTimeSign, 1, 0);
    grid->addWidget(spedTimeSign1, 1, 1);
    grid->addWidget(cbTimeSign2, 1, 2);
    grid->addWidget(rbKeySign, 2, 0);
    grid->addWidget(cbKey, 2, 1);
    grid->addWidget(cbMajMin, 2, 2);
    grid->addWidget(rbCopyright, 3, 0);
    grid->addWidget(rbLyrics, 4, 0);
    column->addWidget(gbTrackOne);
    column->addStretch();
    // buttonClicked comes from user clicks and not from setChecked, which is why the value fields
    // call MetaChosen themselves. The cast holds because the radio lambda alone adds buttons to
    // the group.
    connect(group, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { MetaChosen(static_cast<QRadioButton*>(b)); });
    return page;
}

void TNewEventFrm::Connect() {
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pages, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    // A click on a program sets the current row, and PageChanged then finds it and enables Add.
    connect(lbMidiProgs, &QListWidget::itemClicked, this, [this] { PageChanged(); });
    connect(lbControllers, &QListWidget::currentRowChanged, this, [this](int c) {
        // Row -1 means no current item and has no controller to look up.
        if (loading_ || c < 0) return;
        btnAdd->setEnabled(true);
        spedCTRLValue->setValue(PresetControllerValue(c, spedCTRLValue->value()));
    });
    // activated reports user choices alone, so filling the list in LoadDefaults does not overwrite
    // the length.
    connect(cbNoteLengths, &QComboBox::activated, this, [this] { LengthChosen(); });
    connect(cbDot, &QCheckBox::clicked, this, [this] { LengthChosen(); });
    // Editing a value also picks its kind: changing the tempo number selects Tempo. The
    // connections below hold copies of this lambda, as the local one ends with Connect.
    const auto choose = [this](QRadioButton* b) {
        if (loading_) return;
        b->setChecked(true);
        MetaChosen(b);
    };
    connect(spedTempo, &QSpinBox::valueChanged, this, [=, this] { choose(rbTempo); });
    connect(spedTimeSign1, &QSpinBox::valueChanged, this, [=, this] { choose(rbTimeSign); });
    connect(cbTimeSign2, &QComboBox::currentIndexChanged, this, [=, this] { choose(rbTimeSign); });
    connect(cbKey, &QComboBox::currentIndexChanged, this, [=, this] { choose(rbKeySign); });
    connect(cbMajMin, &QComboBox::currentIndexChanged, this, [=, this] { choose(rbKeySign); });
    position_ = new PositionTrio(
        spedBar, spedBeat, spedTicks,
        [](int32_t bar) { return Song().MidiIO ? Song().MidiIO->GetBeatsPerBar(bar) : 4; }, this);
}

void TNewEventFrm::PageChanged() {
    // Unlocked first, so that leaving the META page with a time signature chosen frees the beat
    // and tick for the other pages. The last case locks them again on return.
    spedBeat->setEnabled(true);
    spedTicks->setEnabled(true);
    switch (pages->currentIndex()) {
    case 0:
    case 1:
        btnAdd->setEnabled(true);
        break;
    case 2:
        btnAdd->setEnabled(lbControllers->currentRow() >= 0);
        break;
    case 3:
        btnAdd->setEnabled(lbMidiProgs->currentRow() >= 0);
        break;
    default: {
        // The META page may have no kind chosen yet, and Add then stays disabled.
        const bool any =
            rbText->isChecked() || rbTrackName->isChecked() || rbInstrument->isChecked() ||
            rbMarker->isChecked() || rbTempo->isChecked() || rbTimeSign->isChecked() ||
            rbKeySign->isChecked() || rbCopyright->isChecked() || rbLyrics->isChecked();
        btnAdd->setEnabled(any);
        if (rbTimeSign->isChecked()) {
            spedBeat->setEnabled(false);
            spedTicks->setEnabled(false);
        }
    }
    }
}

// A time signature starts its bar: beat 1, tick 0.
void TNewEventFrm::MetaChosen(QRadioButton* button) {
    btnAdd->setEnabled(true);
    const bool timeSign = button == rbTimeSign;
    if (timeSign) position_->Set({spedBar->value(), 1, 0});
    // Another kind frees both edits again, but the position stays at the start of the bar.
    spedBeat->setEnabled(!timeSign);
    spedTicks->setEnabled(!timeSign);
}

void TNewEventFrm::LengthChosen() {
    // An empty list has index -1 and no length to take.
    if (cbNoteLengths->currentIndex() < 0) return;
    spedLength->setValue(StandardLength(cbNoteLengths->currentData().toInt(), cbDot->isChecked()));
}

// Runs at each opening, because the track, its channel and the song's resolution may differ from
// the last time. The META radio buttons are not touched and keep their choice.
void TNewEventFrm::LoadDefaults() {
    // The setters below emit the same signals as user edits. Without the flag, loading a tempo
    // would select the Tempo kind.
    loading_ = true;
    track_ = list_.SelectorTrack();
    const TMidiIO* io = Song().MidiIO.get();
    cbNoteLengths->clear();
    for (const auto& [text, ticks] : StandardLengths(io ? io->PPQN : 96))
        cbNoteLengths->addItem(QString::fromStdString(text), ticks);
    cbNoteLengths->setCurrentIndex(0);
    spedLength->setValue(cbNoteLengths->currentData().toInt());
    spedNote->setValue(60);
    spedVel->setValue(100);
    // Tracks count from 1 and index TrackInfo directly. For a number outside the song ti stays
    // null, and the general defaults and the GM list are used.
    const bool valid = track_ >= 1 && track_ <= Song().NumMidiTracks;
    const TrackInfoRec* ti = valid ? &Song().TrackInfo[size_t(track_)] : nullptr;
    // A negative EventNr means no selected event. With a selected one, the list's note, velocity
    // and length replace the defaults set above.
    if (ti && ti->SelNote.EventNr >= 0 && size_t(ti->SelNote.EventNr) < ti->Data.size()) {
        spedNote->setValue(list_.spedNote->value());
        spedVel->setValue(list_.spedVel->value());
        spedLength->setValue(list_.spedLength->value());
    }
    // The ranges come before the position: a tick of 200 would not fit the starting limit of 96.
    if (io) position_->SetRanges(io->PPQN, io->PPQN);
    position_->Set({list_.spedBar->value(), list_.spedBeat->value(), list_.spedTicks->value()});
    lbMidiProgs->clear();
    const bool percussion = ti && IsDrumChannel(ti->MidiChnl);
    for (int i = 0; i < (percussion ? 16 : 128); ++i) {
        const int program = percussion ? DrumKitProgram(i) : i;
        auto* item = new QListWidgetItem(
            QString::fromStdString(percussion ? DrumPatch(program) : GMProgramNames()[size_t(i)]));
        // A drum kit's row is not its program number, so the number travels with the item and
        // Values reads it from there.
        item->setData(Qt::UserRole, program);
        lbMidiProgs->addItem(item);
    }
    gbTrackOne->setEnabled(track_ == 1);
    if (track_ == 1 && io) {
        // The tick of the position just set, up to which track 1 is scanned for its tempo, time
        // signature and key.
        const int32_t upTo =
            io->GetWhenFromBarBeat(double(spedBar->value()), double(spedBeat->value())) +
            spedTicks->value();
        const TrackOneDefaults d = ScanTrackOne(ti->Data, upTo);
        if (d.TempoBpm) spedTempo->setValue(*d.TempoBpm);
        if (d.TimeSignature) {
            // The top byte is the numerator and the next one the exponent of the denominator:
            // 0x06030000 gives 6 and 1 << 3 = 8, so 6/8. The mask keeps the exponent at 0 to 7,
            // which matches the eight entries of cbTimeSign2.
            spedTimeSign1->setValue(int(*d.TimeSignature >> 24));
            cbTimeSign2->setCurrentText(QString::number(1 << ((*d.TimeSignature >> 16) & 7)));
        }
        if (d.KeySignature) {
            const bool minor = ((*d.KeySignature >> 16) & 0xFF) != 0;
            cbMajMin->setCurrentIndex(minor ? 1 : 0);
            // The top byte is a signed count, sharps positive and flats negative. The cast
            // restores the sign: 0xFD becomes -3, three flats.
            cbKey->setCurrentIndex(TonicOfKeySignature(int8_t(*d.KeySignature >> 24), minor));
        }
    }
    loading_ = false;
    // Comes after the lists are rebuilt, since clearing them dropped the program row that decides
    // whether Add is enabled.
    PageChanged();
}

void TNewEventFrm::Open() {
    LoadDefaults();
    exec();
}

// Reads the fields without changing anything. Values that belong to another page keep the defaults
// of NewEventValues.
NewEventValues TNewEventFrm::Values() const {
    NewEventValues v;
    v.Page = NewEventPage(pages->currentIndex());
    const TMidiIO* io = Song().MidiIO.get();
    // The start of the bar and beat plus the tick edit: a beat starting at 1920 with tick 10 gives
    // 1930. Without a song the tick edit stands alone.
    v.When =
        (io ? io->GetWhenFromBarBeat(double(spedBar->value()), double(spedBeat->value())) : 0) +
        spedTicks->value();
    switch (v.Page) {
    case NewEventPage::Note:
        v.Note = spedNote->value();
        v.Vel = spedVel->value();
        v.Length = spedLength->value();
        break;
    case NewEventPage::Aftertouch:
        // The pages share two fields: Note also carries the controller or program number, and Vel
        // the aftertouch or controller value.
        v.Note = JvSpinEdit1->value();
        v.Vel = JvSpinEdit2->value();
        break;
    case NewEventPage::Controller:
        v.Note = std::max(lbControllers->currentRow(), 0);
        v.Vel = spedCTRLValue->value();
        break;
    case NewEventPage::Program:
        if (const QListWidgetItem* item = lbMidiProgs->currentItem())
            v.Note = item->data(Qt::UserRole).toInt();
        break;
    case NewEventPage::Meta: {
        const std::pair<QRadioButton*, NewMetaKind> kinds[] = {
            {rbText, NewMetaKind::Text},           {rbCopyright, NewMetaKind::Copyright},
            {rbTrackName, NewMetaKind::TrackName}, {rbInstrument, NewMetaKind::Instrument},
            {rbLyrics, NewMetaKind::Lyrics},       {rbMarker, NewMetaKind::Marker},
            {rbTempo, NewMetaKind::Tempo},         {rbTimeSign, NewMetaKind::TimeSignature},
            {rbKeySign, NewMetaKind::KeySignature}};
        // The button group is exclusive, so at most one entry matches. The number fields below are
        // copied whatever the kind is.
        for (const auto& [button, kind] : kinds)
            if (button->isChecked()) v.Meta = kind;
        v.TempoBpm = spedTempo->value();
        v.Numerator = spedTimeSign1->value();
        v.Denominator = cbTimeSign2->currentText().toInt();
        v.KeyTonic = cbKey->currentIndex();
        v.Minor = cbMajMin->currentIndex() == 1;
        break;
    }
    }
    return v;
}

void TNewEventFrm::AddClick() {
    // The track number was taken when the dialog opened, so it is checked against the song again
    // before it is used as an index.
    if (!btnAdd->isEnabled() || track_ < 1 || track_ > Song().NumMidiTracks) return;
    const NewEventValues v = Values();
    MidiEditModel& model = list_.Model();
    const auto channel = int8_t(Song().TrackInfo[size_t(track_)].MidiChnl);
    if (v.Page == NewEventPage::Meta && IsTextMeta(v.Meta)) {
        std::string text = "?";
        // Cancelling the text query returns to the dialog with its fields as they were.
        if (!Ui().InputQuery("New META message", "Text", text)) return;
        // The enum value itself is passed as the meta type. A negative result leaves the dialog
        // open and the list as it was.
        if (InsertTextEvent(model, track_, v.When, uint8_t(v.Meta), text, channel) < 0) return;
    } else {
        if (model.InsertEvent(track_, MakeNewEvent(v, track_, channel), false) < 0) return;
        // Reached only after a successful insert. The text branch makes no such call here.
        model.MidiChanged(false);
    }
    list_.ShowList(-1);
    accept();
}

} // namespace tv
