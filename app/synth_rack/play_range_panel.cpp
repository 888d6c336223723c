/*
 * Lets the user set the play range with bar, beat and tick boxes, with two marker lists or by
 * dragging two marks on a bar, and sets the loop options. Input goes into the model range_, which
 * computes the range; ToEdits then writes the model's numbers back to the boxes and the hooks pass
 * changes on. The flag changing_ and signal blockers keep this writing back from counting as user
 * input. A drag runs DragStart, then the moves, then DragEnd. Opening a song uses the same
 * handlers with byUser false, so it does not mark the arrangement as changed.
 */
#include "app/synth_rack/play_range_panel.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "core/round_even.h"
#include "core/song.h"
#include "engine/render_globals.h"
#include "engine/render_settings.h"
#include "platform/ui_host.h"
#include "player/play_range.h"
#include "player/ui/track_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr int kMarkWidth = 10;
const QColor kRangeColour(0x66, 0x99, 0x6D); // 0x6D9966 as 0x00BBGGRR

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    // Without keyboard tracking a typed 12 is reported once, when the entry is finished, and not
    // first as 1, which would already recompute the range.
    s->setKeyboardTracking(false);
    s->setMinimumWidth(64);
    s->setMinimumHeight(s->sizeHint().height());
    return s;
}

// Red is in the lowest byte: 0x6D9966 gives red 0x66, green 0x99 and blue 0x6D.
QColor FromBgr(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The marker lists' items: a colour swatch (the track's colour, white, or a red cross for a
// marker without track), then the text from 20 pixels.
class MarkerItemDelegate : public QStyledItemDelegate {
public:
    MarkerItemDelegate(const TrackList* grid, bool stopList, QObject* parent)
        : QStyledItemDelegate(parent), grid_(grid), stopList_(stopList) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect,
                    option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        const int item = index.row();
        const auto& markers = Song().Markers;
        // The swatch covers pixels 1 to 17 from the left edge, which leaves a small gap before the
        // text at 20.
        const QRect swatch(option.rect.left() + 1, option.rect.top() + 2, 17,
                           option.rect.height() - 4);
        // The first row of the stop list gets no swatch, whatever marker has that index.
        if (!(stopList_ && item == 0) && size_t(item) < markers.size() && markers[size_t(item)]) {
            const TMarker& m = *markers[size_t(item)];
            if (m.Track < 1) {
                p->fillRect(swatch, Qt::white);
                p->setPen(QPen(Qt::red, 2));
                p->drawLine(swatch.topLeft(), swatch.bottomRight());
                p->drawLine(swatch.bottomLeft(), swatch.topRight());
            } else {
                const TrackInfoRec& t = Song().TrackInfo[m.Track];
                // The track's colour appears only if the track is both set to play and active; a
                // muted one is white, as is every track when there is no track list to ask.
                p->fillRect(swatch, t.Play && t.Active && grid_
                                        ? FromBgr(grid_->Colors.ShownColor(m.Track))
                                        : QColor(Qt::white));
            }
        }
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(option.rect.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    index.data().toString());
    }

private:
    const TrackList* grid_;
    bool stopList_;
};

} // namespace

// The controls must exist before Connect. ToEdits runs after it but blocks the boxes' signals, so
// the first values do not arrive as edits. NumLoopsClick(-1) then publishes the loop count without
// changing it.
TPlayRangePanel::TPlayRangePanel(Workspace& ws, TMainForm& main, QWidget* parent)
    : QWidget(parent), ws_(ws), main_(main), range_(ws.Range) {
    setObjectName("PlayRangePanel");
    BuildControls();
    Connect();
    ToEdits();
    NumLoopsClick(-1);
    // A render reads the loop switch from the live values: they start as the box shows.
    engine::LiveValues().LoopChecked = cbLoop->isChecked();
}

void TPlayRangePanel::BuildControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* modes = new QHBoxLayout;
    rbBarBeat = new QRadioButton("Bar/beat", this);
    rbBarBeat->setObjectName("rbBarBeat");
    rbMarkers = new QRadioButton("Markers", this);
    rbMarkers->setObjectName("rbMarkers");
    rbBarBeat->setChecked(true);
    laSongLength = new QLabel(this);
    laSongLength->setObjectName("laSongLength");
    laRangeLength = new QLabel(this);
    laRangeLength->setObjectName("laRangeLength");
    modes->addWidget(new QLabel("Play range:", this));
    modes->addWidget(rbBarBeat);
    modes->addWidget(rbMarkers);
    modes->addStretch();
    modes->addWidget(new QLabel("Song:", this));
    modes->addWidget(laSongLength);
    modes->addWidget(new QLabel("Range:", this));
    modes->addWidget(laRangeLength);
    column->addLayout(modes);

    caBarsBeats = new QWidget(this);
    caBarsBeats->setObjectName("caBarsBeats");
    auto* grid = new QGridLayout(caBarsBeats);
    grid->setContentsMargins(0, 0, 0, 0);
    // These limits last only until the constructor calls ToEdits, which replaces them with the
    // model's.
    spedBarStart = Spin(caBarsBeats, "spedBarStart", 1, 1);
    spedBeatStart = Spin(caBarsBeats, "spedBeatStart", 0, 5);
    spedTicksStart = Spin(caBarsBeats, "spedTicksStart", -1, 96);
    spedBarStop = Spin(caBarsBeats, "spedBarStop", 1, 1);
    spedBeatStop = Spin(caBarsBeats, "spedBeatStop", 0, 5);
    spedTicksStop = Spin(caBarsBeats, "spedTicksStop", -1, 96);
    const char* heads[] = {"Bar", "Beat", "Ticks"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(heads[c], caBarsBeats), 0, c + 1);
    grid->addWidget(new QLabel("Start", caBarsBeats), 1, 0);
    grid->addWidget(new QLabel("Stop", caBarsBeats), 2, 0);
    grid->addWidget(spedBarStart, 1, 1);
    grid->addWidget(spedBeatStart, 1, 2);
    grid->addWidget(spedTicksStart, 1, 3);
    grid->addWidget(spedBarStop, 2, 1);
    grid->addWidget(spedBeatStop, 2, 2);
    grid->addWidget(spedTicksStop, 2, 3);
    grid->setColumnStretch(4, 1);
    column->addWidget(caBarsBeats);

    caMarkers = new QWidget(this);
    caMarkers->setObjectName("caMarkers");
    auto* markers = new QGridLayout(caMarkers);
    markers->setContentsMargins(0, 0, 0, 0);
    cbStartFromMarker = new QComboBox(caMarkers);
    cbStartFromMarker->setObjectName("cbStartFromMarker");
    cbStopAtMarker = new QComboBox(caMarkers);
    cbStopAtMarker->setObjectName("cbStopAtMarker");
    // A view does not take ownership of its delegate, so the combo box is given as the parent that
    // deletes it.
    cbStartFromMarker->setItemDelegate(
        new MarkerItemDelegate(main_.TrackInfoGrid, false, cbStartFromMarker));
    cbStopAtMarker->setItemDelegate(
        new MarkerItemDelegate(main_.TrackInfoGrid, true, cbStopAtMarker));
    markers->addWidget(new QLabel("Start from", caMarkers), 0, 0);
    markers->addWidget(cbStartFromMarker, 0, 1);
    markers->addWidget(new QLabel("Stop at", caMarkers), 1, 0);
    markers->addWidget(cbStopAtMarker, 1, 1);
    markers->setColumnStretch(1, 1);
    // Matches rbBarBeat being checked above; from here on rbMarkersClick swaps the two areas.
    caMarkers->hide();
    column->addWidget(caMarkers);

    pbPlayRange = new QWidget(this);
    pbPlayRange->setObjectName("pbPlayRange");
    pbPlayRange->setFixedHeight(16);
    // The bar is a plain QWidget: eventFilter does its painting and also moves the marks when its
    // size changes.
    pbPlayRange->installEventFilter(this);
    imStartAt = new QFrame(pbPlayRange);
    imStopAt = new QFrame(pbPlayRange);
    for (auto [mark, name, hint] :
         {std::tuple{imStartAt, "imStartAt", "Drag to set the start of the play range"},
          std::tuple{imStopAt, "imStopAt", "Drag to set the end of the play range"}}) {
        mark->setObjectName(name);
        mark->setToolTip(hint);
        mark->setFixedSize(kMarkWidth, 16);
        mark->setAutoFillBackground(true);
        QPalette p = mark->palette();
        p.setColor(QPalette::Window, mark == imStartAt ? QColor(0x20, 0x80, 0x20) : Qt::darkRed);
        mark->setPalette(p);
        mark->setCursor(Qt::SizeHorCursor);
        mark->installEventFilter(this);
    }
    column->addWidget(pbPlayRange);

    auto* loops = new QHBoxLayout;
    cbLoop = new QCheckBox("&Loop", this);
    cbLoop->setObjectName("cbLoop");
    udNumLoops = Spin(this, "udNumLoops", 0, 100);
    udNumLoops->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // At 24 pixels the box is there for its arrows; laNumLoops beside it shows the count.
    udNumLoops->setMinimumWidth(24);
    udNumLoops->setMaximumWidth(24);
    laNumLoops = new QLabel("(oo)", this);
    laNumLoops->setObjectName("laNumLoops");
    laNumLoops->setMinimumWidth(30);
    cbContAfterLoop = new QCheckBox("After loop - continue to end", this);
    cbContAfterLoop->setObjectName("cbContAfterLoop");
    cbStartLoopFrom = new QCheckBox("Before loop - start from beginning", this);
    cbStartLoopFrom->setObjectName("cbStartLoopFrom");
    for (QWidget* w : std::initializer_list<QWidget*>{cbLoop, laNumLoops, udNumLoops,
                                                      cbContAfterLoop, cbStartLoopFrom})
        loops->addWidget(w);
    loops->addStretch();
    column->addLayout(loops);
}

// Each handler first tests changing_, so values set by code while the flag is up have no effect
// here. The bar boxes just store their value, while beats and ticks go through the model, which
// may change the neighbouring fields.
void TPlayRangePanel::Connect() {
    auto onEdit = [this](QSpinBox* box, std::function<void(int)> carry) {
        connect(box, &QSpinBox::valueChanged, this,
                [this, carry](int value) { EditChanged(carry, value); });
    };
    onEdit(spedBarStart, [this](int v) { range_.Edits.StartBar = v; });
    onEdit(spedBarStop, [this](int v) { range_.Edits.StopBar = v; });
    onEdit(spedBeatStart, [this](int v) { range_.StartBeatChanged(v); });
    onEdit(spedBeatStop, [this](int v) { range_.StopBeatChanged(v); });
    onEdit(spedTicksStart, [this](int v) { range_.StartTicksChanged(v); });
    onEdit(spedTicksStop, [this](int v) { range_.StopTicksChanged(v); });
    // The two radio buttons exclude each other, so a click on either one toggles rbMarkers and a
    // single connection covers both.
    connect(rbMarkers, &QRadioButton::toggled, this, [this] {
        if (!changing_) rbMarkersClick(true);
    });
    connect(cbStartFromMarker, &QComboBox::activated, this, [this](int item) {
        if (changing_) return;
        // A new start is accepted without a render, or during playback to the speakers, which then
        // jumps there. It is refused while a file is written or a render exists without playback.
        const bool renderBusy = ws_.Render && (!ws_.Play.Playing || ws_.Render->WritingFile());
        if (renderBusy || !range_.StartMarkerChosen(item)) return;
        if (ws_.Render) ws_.Render->GoToWhen(Song().PlayRangeStart);
        MarkChanged();
        pbPlayRange->update();
    });
    connect(cbStopAtMarker, &QComboBox::activated, this, [this](int item) {
        if (changing_ || ws_.Render) return;
        range_.StopMarkerChosen(item);
        // The model may settle on another item than the one clicked, so its choice is read back
        // into the list.
        cbStopAtMarker->setCurrentIndex(range_.StopMarker);
        MarkChanged();
        pbPlayRange->update();
    });
    connect(cbLoop, &QCheckBox::toggled, this, [this] {
        if (!changing_) cbLoopChange(true);
    });
    connect(udNumLoops, &QSpinBox::valueChanged, this, [this](int value) {
        // The direction comes from comparing with the true count, not the box's former value. With
        // loopCount_ 500 the box shows 100; the down arrow gives 99, which is not above 500, so
        // the count steps down from 500.
        if (!changing_) udNumLoopsClick(value > loopCount_);
    });
    connect(cbContAfterLoop, &QCheckBox::toggled, this, [this] {
        if (!changing_) Continueafterloop1Click(true);
    });
    connect(cbStartLoopFrom, &QCheckBox::toggled, this, [this] {
        if (!changing_) cbStartLoopFromClick(true);
    });
}

// ---- Edits ------------------------------------------------------------------------------

void TPlayRangePanel::ToEdits() {
    const RangeEdits& e = range_.Edits;
    // The old value is put back at the end instead of false, so a caller that has raised changing_
    // itself keeps its guard.
    const bool was = changing_;
    changing_ = true;
    const QSignalBlocker b1(spedBarStart), b2(spedBeatStart), b3(spedTicksStart), b4(spedBarStop),
        b5(spedBeatStop), b6(spedTicksStop);
    // Ranges go before values because setValue clamps to the range in force: with an old maximum
    // of 8, bar 20 would end up as 8. The std::max calls keep the bar limits at 1 or more.
    spedBarStart->setRange(1, std::max(1, e.StartBarMax));
    spedBarStop->setRange(std::max(1, e.StopBarMin), std::max(1, e.StopBarMax));
    spedBeatStart->setRange(0, e.StartBeatMax);
    spedBeatStop->setRange(0, e.StopBeatMax);
    spedTicksStart->setRange(-1, e.TicksMax);
    spedTicksStop->setRange(-1, e.TicksMax);
    spedBarStart->setValue(e.StartBar);
    spedBeatStart->setValue(e.StartBeat);
    spedTicksStart->setValue(e.StartTicks);
    spedBarStop->setValue(e.StopBar);
    spedBeatStop->setValue(e.StopBeat);
    spedTicksStop->setValue(e.StopTicks);
    changing_ = was;
}

// Reads all six boxes, so that the model works from what the user sees.
void TPlayRangePanel::FromEdits() {
    RangeEdits& e = range_.Edits;
    e.StartBar = spedBarStart->value();
    e.StartBeat = spedBeatStart->value();
    e.StartTicks = spedTicksStart->value();
    e.StopBar = spedBarStop->value();
    e.StopBeat = spedBeatStop->value();
    e.StopTicks = spedTicksStop->value();
}

// An edit changed: the model carries into the neighbours, which are set with their change
// handlers detached, then the range is recomputed.
void TPlayRangePanel::EditChanged(const std::function<void(int)>& carry, int value) {
    if (changing_) return;
    FromEdits();
    // Must follow FromEdits, which would otherwise overwrite the neighbours changed by the carry
    // with the old box values.
    carry(value);
    ToEdits();
    edBarRangeChange();
    MarkChanged();
}

void TPlayRangePanel::SetDefaultBarBeatRanges() {
    range_.Speed = engine::LiveValues().TempoFactor;
    range_.SetDefaultBarBeatRanges(false);
    ToEdits();
    edBarRangeChange();
}

void TPlayRangePanel::edBarRangeChange() {
    range_.Speed = engine::LiveValues().TempoFactor;
    // While the main window is hidden nothing is recomputed here, and marks, boxes and times keep
    // their state.
    if (!main_.isVisible()) return;
    const auto marks = range_.EdBarRangeChange();
    // An empty result likewise leaves everything as it was.
    if (!marks) return;
    markStart_ = marks->first;
    markStop_ = marks->second;
    ToEdits();
    PlaceRulerMarks();
    hooks.MarksMoved();
    ShowRangeTimes();
}

void TPlayRangePanel::ShowRangeTimes() {
    const float song = Song().SongLengthSec;
    // Without a song length there is nothing to relate the range to, so the old texts stay.
    if (song == 0) return;
    pbPlayRange->update();
    laSongLength->setText(QString::fromStdString(MinSecText(song)));
    laRangeLength->setText(QString::fromStdString(MinSecText(range_.RangeLengthSec())));
    Ui().SetStatusText(0, RangeTimesText(range_.StartAbsTime(), range_.StopAbsTime(), song));
    range_.UpdateBeatMaxima();
    // Lowering a maximum can clamp the value and emit valueChanged, which would start another edit
    // from inside this refresh.
    const QSignalBlocker b1(spedBeatStart), b2(spedBeatStop);
    spedBeatStart->setMaximum(range_.Edits.StartBeatMax);
    spedBeatStop->setMaximum(range_.Edits.StopBeatMax);
}

// The order matters: the lists are filled first, since their counts check the saved marker
// numbers, and the default range sets the bar limits that clamp the saved bars. The saved settings
// are applied only if the document has an arrangement; otherwise the defaults remain.
void TPlayRangePanel::SongOpened() {
    const SongSettings& s = ws_.Settings;
    FillMarkerLists();
    SetDefaultBarBeatRanges();
    changing_ = true;
    if (ws_.Doc.HasArrangement) {
        RangeEdits& e = range_.Edits;
        // A saved start bar of 40 in a song whose StartBarMax is 32 becomes 32.
        e.StartBar = std::clamp(s.StartBar, 1, std::max(1, e.StartBarMax));
        e.StartBeat = s.StartBeat;
        if (s.HasStop) {
            e.StopBar = std::clamp(s.StopBar, std::max(1, e.StopBarMin), std::max(1, e.StopBarMax));
            e.StopBeat = s.StopBeat;
        }
        // A saved item beyond the end of its list falls back to no selection for the start and to
        // the first entry for the stop.
        range_.StartMarker = s.MarkerStartAt < cbStartFromMarker->count() ? s.MarkerStartAt : -1;
        range_.StopMarker = s.MarkerStopAt < cbStopAtMarker->count() ? s.MarkerStopAt : 0;
        cbStartFromMarker->setCurrentIndex(range_.StartMarker);
        cbStopAtMarker->setCurrentIndex(range_.StopMarker);
        loopCount_ = uint16_t(std::clamp(s.LoopCount, 0, 65535));
        cbContAfterLoop->setChecked(s.LoopContinue);
        cbStartLoopFrom->setChecked(s.LoopStartPos);
        range_.ContAfterLoop = s.LoopContinue;
        range_.StartLoopFromBeginning = s.LoopStartPos;
        // Marker mode needs at least two entries in the marker table; with fewer, the bar and beat
        // boxes are used even if the setting asks for markers.
        rbMarkers->setChecked(s.UseMarkers && Song().Markers.size() > 1);
        cbLoop->setChecked(s.Loop);
    }
    // The handlers were held off while the settings were written one by one; now they are called
    // by hand, once each, with the complete state.
    changing_ = false;
    ToEdits();
    rbMarkersClick(false);
    if (ws_.Doc.HasArrangement) cbLoopChange(false);
    NumLoopsClick(-1);
}

// ---- Modes and markers --------------------------------------------------------------------

void TPlayRangePanel::rbMarkersClick(bool byUser) {
    const bool markers = rbMarkers->isChecked();
    range_.MarkerMode = markers;
    caBarsBeats->setVisible(!markers);
    caMarkers->setVisible(markers);
    if (!markers) {
        // edBarRangeChange returns early when the main window is hidden, so the start and stop are
        // also set directly on the next line.
        edBarRangeChange();
        range_.SetStartStopFromBarsBeatsTicks();
    } else {
        range_.SetStartStopFromMarkers();
    }
    hooks.RangeOutlines(!markers);
    if (byUser) {
        MarkChanged();
        // Only a change by the user moves a running playback to the new start; a switch made by
        // code leaves it where it is.
        if (RenderPlaysToSpeakers()) ws_.Render->GoToWhen(Song().PlayRangeStart);
    }
    if (markers) {
        range_.StopMarkerChosen(range_.StopMarker);
        const QSignalBlocker block(cbStopAtMarker);
        cbStopAtMarker->setCurrentIndex(range_.StopMarker);
    }
    range_.UpdateRangeTimes();
    pbPlayRange->update();
}

// Rebuilds both lists from the song with the signals blocked. Without a MidiIO each marker is
// listed at bar 1, beat 1, tick 0.
void TPlayRangePanel::FillMarkerLists() {
    const QSignalBlocker b1(cbStartFromMarker), b2(cbStopAtMarker);
    cbStartFromMarker->clear();
    cbStopAtMarker->clear();
    const SongGlobals& song = Song();
    for (size_t i = 0; i < song.Markers.size(); ++i) {
        if (!song.Markers[i]) continue;
        int32_t bar = 1, beat = 1, tick = 0;
        if (song.MidiIO) song.MidiIO->GetBarBeatTick(song.Markers[i]->When, bar, beat, tick);
        for (QComboBox* list : {cbStartFromMarker, cbStopAtMarker})
            list->addItem(QString::fromStdString(
                MarkerItemText(*song.Markers[i], int(i), list == cbStopAtMarker, bar, beat, tick)));
    }
    // Clearing the lists lost the selection, so it is taken from the model again, if the item
    // still exists.
    cbStartFromMarker->setCurrentIndex(
        range_.StartMarker < cbStartFromMarker->count() ? range_.StartMarker : -1);
    cbStopAtMarker->setCurrentIndex(range_.StopMarker < cbStopAtMarker->count() ? range_.StopMarker
                                                                                : 0);
}

// ---- Loops ----------------------------------------------------------------------------------

bool TPlayRangePanel::RenderPlaysToSpeakers() const {
    // True only for audible playback, so that jumps are not sent to a render that writes a file.
    return ws_.Render && ws_.Play.Playing && !ws_.Render->WritingFile();
}

// Continuing after the loop needs a loop count above 0. The start option and the count are locked
// as long as a render exists, while the continue box stays usable. The hook passes the same three
// states to the menu.
void TPlayRangePanel::UpdateLoopEnabling() {
    const bool looping = cbLoop->isChecked();
    cbContAfterLoop->setEnabled(looping && loopCount_ > 0);
    cbStartLoopFrom->setEnabled(looping && !ws_.Render);
    udNumLoops->setEnabled(looping && !ws_.Render);
    hooks.LoopMenuEnabled(cbContAfterLoop->isEnabled(), cbStartLoopFrom->isEnabled(),
                          udNumLoops->isEnabled());
}

// With a song length of 0 it returns before the live values are touched, so a render does not see
// the new switch state yet.
void TPlayRangePanel::cbLoopChange(bool byUser) {
    if (Song().SongLengthSec == 0) return;
    const bool looping = cbLoop->isChecked();
    engine::LiveValues().LoopChecked = looping;
    UpdateLoopEnabling();
    if (looping) {
        // Switching the loop on may make the model choose another start marker; the list is set to
        // it with its signals blocked.
        if (const auto item = range_.ApplyLoopMarkers()) {
            const QSignalBlocker block(cbStartFromMarker);
            cbStartFromMarker->setCurrentIndex(*item);
            pbPlayRange->update();
        }
    }
    if (byUser) MarkChanged();
}

void TPlayRangePanel::udNumLoopsClick(bool up) {
    loopCount_ = uint16_t(LoopCountStep(loopCount_, up));
    NumLoopsClick(-1);
}

// A tag of 0 or more picks a new count and marks the arrangement as changed. A negative tag only
// brings the live values, box, label, hint and enabling into line with loopCount_, which is why
// other methods set the count and then pass -1.
void TPlayRangePanel::NumLoopsClick(int tag) {
    if (tag >= 0) loopCount_ = uint16_t(LoopCountForTag(loopCount_, tag));
    engine::LiveValues().LoopCount = loopCount_;
    {
        const QSignalBlocker block(udNumLoops);
        // The box ends at 100 but the count can reach 65535, so the box shows the smaller of both.
        // The blocker keeps this capped number from coming back as a step.
        udNumLoops->setValue(std::min<int>(loopCount_, 100));
    }
    ShowNumLoops(loopCount_, false);
    udNumLoops->setToolTip(
        QString::fromStdString(LoopHint(loopCount_, cbContAfterLoop->isChecked())));
    UpdateLoopEnabling();
    if (tag >= 0) MarkChanged();
}

void TPlayRangePanel::SetLoopCount(uint16_t count) {
    loopCount_ = count;
    NumLoopsClick(-1);
    MarkChanged();
}

void TPlayRangePanel::ShowNumLoops(int count, bool asZero) {
    laNumLoops->setText(QString::fromStdString(LoopLabel(count, asZero)));
}

void TPlayRangePanel::Continueafterloop1Click(bool byUser) {
    range_.ContAfterLoop = cbContAfterLoop->isChecked();
    // Only the ending of the hint depends on this box, so the text last built by NumLoopsClick is
    // reused.
    udNumLoops->setToolTip(QString::fromStdString(
        LoopHintEnding(udNumLoops->toolTip().toStdString(), cbContAfterLoop->isChecked())));
    hooks.AfterLoopChecked(cbContAfterLoop->isChecked());
    if (byUser) MarkChanged();
}

void TPlayRangePanel::cbStartLoopFromClick(bool byUser) {
    range_.StartLoopFromBeginning = cbStartLoopFrom->isChecked();
    hooks.BeforeLoopChecked(cbStartLoopFrom->isChecked());
    if (byUser) MarkChanged();
}

// Sets the song's start and stop afresh from the active mode, at the current tempo factor, without
// moving marks or marking a change.
void TPlayRangePanel::TakePlayRange() {
    range_.Speed = engine::LiveValues().TempoFactor;
    if (range_.MarkerMode)
        range_.SetStartStopFromMarkers();
    else
        range_.SetStartStopFromBarsBeatsTicks();
    ToEdits();
}

// Moves the stop to the last allowed bar and the final beat, then recomputes as after an edit.
void TPlayRangePanel::PlayRangeStopCleared() {
    range_.Edits.StopBar = range_.Edits.StopBarMax;
    range_.Edits.StopBeat = range_.Edits.FinalBeat;
    ToEdits();
    edBarRangeChange();
}

void TPlayRangePanel::MarkChanged() {
    if (ws_.Doc.HasArrangement) main_.ArrHasChanged(true);
}

// ---- Range bar and dragging -----------------------------------------------------------------

int TPlayRangePanel::ProgressWidth() const {
    // The stretch between the two side margins. At least 1, because eventFilter divides by it.
    return std::max(1, pbPlayRange->width() - 2 * StartX0());
}

void TPlayRangePanel::PlaceRulerMarks() {
    const float song = Song().SongLengthSec;
    if (song == 0) return;
    const float a = range_.StartAbsTime() / song, b = range_.StopAbsTime() / song;
    // Half the mark's width is taken off so that its centre shows the time. With a ProgressWidth
    // of 400 and StartX0 of 10, a start at 50 s of 200 s gives 100 + 10 - 5 = 105.
    imStartAt->move(RoundEven(ProgressWidth() * double(a)) + StartX0() - kMarkWidth / 2, 0);
    // A stop of 0 means no stop was set, so the mark goes to the right end.
    imStopAt->move(markStop_ != 0
                       ? RoundEven(ProgressWidth() * double(b)) + StartX0() - kMarkWidth / 2
                       : StartX0() + ProgressWidth() - kMarkWidth / 2,
                   0);
}

void TPlayRangePanel::PaintRangeBar(QWidget* bar) {
    QPainter p(bar);
    p.fillRect(bar->rect(), palette().color(QPalette::Base));
    p.setPen(Qt::black);
    p.drawRect(bar->rect().adjusted(0, 0, -1, -1));
    const float song = Song().SongLengthSec;
    if (song == 0) return;
    const int w = bar->width();
    // On a bar 400 pixels wide, a range from 50 s to 150 s of 200 s gives x0 = 100 and x1 = 299,
    // filling pixels 100 to 298. With neither end set it fills 1 to 398, just inside the frame.
    const int x0 =
        Song().PlayRangeStart != 0 ? RoundEven(range_.StartAbsTime() / song * double(w)) : 1;
    const int x1 =
        Song().PlayRangeStop != 0 ? RoundEven(range_.StopAbsTime() / song * double(w)) - 1 : w - 1;
    p.fillRect(QRect(QPoint(x0, 1), QPoint(x1 - 1, bar->height() - 2)), kRangeColour);
}

// Prepares a drag and returns false if the model is not ready. The time table is built once here
// with the current tempo factor, so Speed must be set before it.
bool TPlayRangePanel::DragStart() {
    range_.Speed = engine::LiveValues().TempoFactor;
    if (!range_.Ready()) return false;
    if (range_.MarkerMode) {
        // Dragging works on the bar and beat values, so marker mode ends first. The blocker stops
        // rbMarkers from reporting this as a click; rbMarkersClick is called directly instead.
        const QSignalBlocker block(rbMarkers);
        rbBarBeat->setChecked(true);
        rbMarkersClick(false); // by code: no jump
    }
    range_.Table().GetTimeArray(Song(), range_.Speed);
    dragging_ = true;
    return true;
}

// The snapped beat goes to the boxes and through MarksMoved, but the mark on the bar is not placed
// here: it stays under the pointer until DragEnd puts it on the beat.
bool TPlayRangePanel::DragMoveToTime(bool start, float seconds) {
    if (!dragging_) return false;
    const auto beat = start ? range_.SnapStartToTime(seconds) : range_.SnapStopToTime(seconds);
    if (!beat) return false;
    (start ? markStart_ : markStop_) = beat->Tick;
    ToEdits();
    hooks.MarksMoved();
    ShowRangeTimes();
    return true;
}

// The counterpart for a position given in ticks: it places the marks on the bar, and does not call
// MarksMoved.
bool TPlayRangePanel::DragMoveToTick(bool start, int32_t tick) {
    if (!dragging_) return false;
    const auto beat = start ? range_.SnapStartToTick(tick) : range_.SnapStopToTick(tick);
    if (!beat) return false;
    (start ? markStart_ : markStop_) = beat->Tick;
    ToEdits();
    PlaceRulerMarks();
    ShowRangeTimes();
    return true;
}

// Does nothing without a drag in progress. The final marks are taken from the song after
// FinishDrag, not from the last move, so they agree with the range that will be played.
void TPlayRangePanel::DragEnd(bool start) {
    if (!dragging_) return;
    dragging_ = false;
    range_.FinishDrag();
    markStart_ = Song().PlayRangeStart;
    markStop_ = Song().PlayRangeStop;
    ToEdits();
    PlaceRulerMarks();
    hooks.MarksMoved();
    ShowRangeTimes();
    // Only a moved start makes playback jump; a moved stop instead calls the fade-out hook below.
    if (start && RenderPlaysToSpeakers()) ws_.Render->GoToWhen(Song().PlayRangeStart);
    MarkChanged();
    if (!start) hooks.FadeOutSec2BBT();
}

bool TPlayRangePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbPlayRange) {
        if (event->type() == QEvent::Paint) {
            PaintRangeBar(pbPlayRange);
            // Returning true ends the paint event here; the resize below still goes on to the
            // widget.
            return true;
        }
        if (event->type() == QEvent::Resize) PlaceRulerMarks();
        return false;
    }
    auto* mark = qobject_cast<QWidget*>(watched);
    if (mark != imStartAt && mark != imStopAt) return false;
    const bool start = mark == imStartAt;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const int mouseX = int(static_cast<QMouseEvent*>(event)->position().x());
    if (type == QEvent::MouseButtonPress) {
        // 1000 stands for no grab. A mark is only 10 pixels wide, so no press on it can give that
        // number.
        grab_ = DragStart() ? mouseX : 1000;
        mark->raise();
        return true;
    }
    if (type == QEvent::MouseMove && dragging_ && grab_ != 1000) {
        // The mouse position is relative to the mark, which moves along. Grabbed at 4 with the
        // mark at 100, a pointer at 9 gives x = 105.
        const int x = mouseX + mark->x() - grab_;
        const int centre = x + kMarkWidth / 2;
        if (centre < StartX0() || centre > StartX0() + ProgressWidth()) return true;
        // The marks stay at least 9 pixels apart, so they cannot cross: with the stop mark at 200,
        // the start mark gets no further than 191.
        if (start && x > imStopAt->x() - 9) return true;
        if (!start && x < imStartAt->x() + 9) return true;
        mark->move(x, 0);
        // The reverse of PlaceRulerMarks: a centre at 110 with StartX0 10 and ProgressWidth 400 is
        // a quarter of the way, or 50 s of 200 s.
        const float t = Song().SongLengthSec * float(centre - StartX0()) / float(ProgressWidth());
        DragMoveToTime(start, t);
        return true;
    }
    if (type == QEvent::MouseButtonRelease && grab_ != 1000) {
        // Cleared before DragEnd, so further mouse events no longer belong to this drag.
        grab_ = 1000;
        DragEnd(start);
        return true;
    }
    return false;
}

} // namespace tv
