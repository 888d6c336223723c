/*
 * Builds the mixer panel and keeps one strip of controls per track in a table indexed by track
 * number. The owner sets the row height with SetRows, then calls CreateMoveMixer for each track,
 * which builds the strip on first use and afterwards only moves and recolours it. The strips lie
 * on two panels without a layout, so the event filter passes page resizes on to them. The same
 * filter turns focus and key events of fields and bars into signals carrying the track number, and
 * no mixer value is applied here.
 */
#include "player/ui/track_mixer.h"

#include "core/common.h"
#include "player/ui/mixer_up_down.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// Scales a design pixel count to the screen. Halves go to the even neighbour in the default
// rounding mode: at scale 1.5, 15 gives 22.5 and so 22.
int Px(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

QToolButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A page's area: the strips' panel inside it is moved freely and clipped by the page.
QWidget* StripArea(QWidget* page, const char* name) {
    auto* panel = new QWidget(page);
    panel->setObjectName(name);
    panel->move(0, 0);
    return panel;
}

// A page's band over its strips' area, level with the grid's header.
QWidget* HeadBand(QWidget* page, const char* name) {
    // The band is a sibling of the strips' panel and lies above it, so strips created later inside
    // the panel still pass beneath it. It has no height until SetHeadHeight.
    auto* band = new QWidget(page);
    band->setObjectName(name);
    band->setAutoFillBackground(true);
    band->setGeometry(0, 0, page->width(), 0);
    band->raise();
    return band;
}

// Tabs of half the page control's width less 2 px each, once the control is 6 px wide.
class HalfWidthTabBar : public QTabBar {
public:
    explicit HalfWidthTabBar(QWidget* tabs) : QTabBar(tabs), tabs_(tabs) {}

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        // A control 300 px wide gives tabs of 148 px each. Below 6 px the bar's own hint stands,
        // which keeps the width from reaching zero or less.
        if (tabs_->width() >= 6) size.setWidth(tabs_->width() / 2 - 2);
        return size;
    }

private:
    QWidget* tabs_;
};

class MixerTabs : public QTabWidget {
public:
    explicit MixerTabs(QWidget* parent) : QTabWidget(parent) {
        // QTabWidget wants its tab bar replaced before the first tab is added, hence here in the
        // constructor.
        setTabBar(new HalfWidthTabBar(this));
    }
};

} // namespace

TrackMixer::TrackMixer(QWidget* parent) : QWidget(parent) {
    setObjectName("MixerPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Px(2));
    MixerPageControl = new MixerTabs(this);
    MixerPageControl->setObjectName("MixerPageControl");
    auto* standard = new QWidget(MixerPageControl);
    standard->setObjectName("tabMixerStd");
    auto* extended = new QWidget(MixerPageControl);
    extended->setObjectName("tabMixerExt");
    MixerPageControl->addTab(standard, "&Q Standard");
    MixerPageControl->addTab(extended, "&R Extended");
    paTabMixerStd = StripArea(standard, "paTabMixerStd");
    paTabMixerExt = StripArea(extended, "paTabMixerExt");
    // The pages are plain widgets and their panels are in no layout, so the filter is what tells
    // this class that a page changed width.
    for (QWidget* page : {standard, extended})
        page->installEventFilter(this);
    MixerPageControl->installEventFilter(this);
    heads_ = {HeadBand(standard, "paMixerHeadStd"), HeadBand(extended, "paMixerHeadExt")};
    // The extended view's column headings sit at the foot of its head band, over the fields.
    const char* headings[] = {"Vol", "Pan", "Dyn", "Tra"};
    for (int i = 1; i <= 4; ++i) {
        auto* label = new QLabel(headings[i - 1], heads_[1]);
        label->setObjectName("laMixerHead");
        label->setAlignment(Qt::AlignCenter);
    }
    // As a child of the extended panel, the up-down moves together with the fields. It starts
    // hidden.
    udMixer3 = new MixerUpDown(paTabMixerExt);
    udMixer3->setGeometry(Px(108), Px(22), Px(14), Px(30));
    udMixer3->hide();
    column->addWidget(MixerPageControl, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Px(1));
    btnTrackExtras1 = Button(this, "btnTrackExtras1", "Volume");
    btnTrackExtras1->setToolTip("Press button to choose function");
    btnTrackExtras1->setPopupMode(QToolButton::InstantPopup);
    btnMixMin = Button(this, "btnMixMin", "0.0");
    btnMix0 = Button(this, "btnMix0", "1.0");
    btnMixMax = Button(this, "btnMixMax", "16.0");
    btnMixCustomVal = Button(this, "btnMixCustomVal", "Vol?");
    btnMixCustomVal->setToolTip("Define your own custom value for quick access");
    buttons->addWidget(btnTrackExtras1, 1);
    for (QToolButton* b : {btnMixMin, btnMix0, btnMixMax, btnMixCustomVal})
        buttons->addWidget(b);
    column->addLayout(buttons);
    connect(MixerPageControl, &QTabWidget::currentChanged, this, [this] { emit viewChanged(); });
}

TrackMixer::~TrackMixer() = default;

bool TrackMixer::Extended() const {
    // Relies on the constructor adding the standard page first and the extended one second;
    // SetExtended uses the same indexes.
    return MixerPageControl->currentIndex() == 1;
}

void TrackMixer::SetExtended(bool extended) {
    MixerPageControl->setCurrentIndex(extended ? 1 : 0);
}

void TrackMixer::SetHeadHeight(int height) {
    height = std::max(height, 0);
    for (QWidget* band : heads_)
        band->setGeometry(0, 0, band->parentWidget()->width(), height);
    // findChildren returns the labels in the order they were created, so label i belongs to field
    // column i. The left edge uses the same formula as the fields in CreateMoveMixer: 4, 37, 70
    // and 103 at scale 1.
    const QList<QLabel*> labels = heads_[1]->findChildren<QLabel*>("laMixerHead");
    for (int i = 1; i <= int(labels.size()); ++i)
        labels[i - 1]->setGeometry(Px(33 * i - 29), height - Px(15), Px(34), Px(14));
}

void TrackMixer::SetRows(int rowHeight, int rows) {
    rowHeight_ = rowHeight;
    // Strips already placed keep their old position and height until CreateMoveMixer runs for them
    // again. The panel is at least one row high: 10 rows of 22 px give 245 px at scale 1, no rows
    // give 47.
    for (QWidget* panel : {paTabMixerStd, paTabMixerExt})
        panel->resize(panel->parentWidget()->width(), rowHeight * std::max(rows, 1) + Px(25));
}

QLineEdit* TrackMixer::NewField(QWidget* parent, int track, int index) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(index == 0 ? "MixEditStd" : QString("MixEdit%1").arg(index));
    // The event filter reads these two properties to learn which track and field an event belongs
    // to; "field" is also what sets a value field apart from a bar.
    edit->setProperty("track", track);
    edit->setProperty("field", index);
    edit->setFixedWidth(Px(34));
    edit->setAlignment(Qt::AlignRight);
    edit->setFrame(false);
    QFont small = edit->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    edit->setFont(small);
    edit->installEventFilter(this);
    return edit;
}

MixerStrip& TrackMixer::CreateMoveMixer(int track, int gridRow, const QString& hintNumber,
                                        QColor color) {
    // The track must be within 1..255, the range Strip() accepts. The returned reference stays
    // valid as long as the mixer, but ReleaseStrip nulls the pointers in it.
    MixerStrip& s = strips_[size_t(track)];
    const int height = rowHeight_ - 1;
    // The standard panel pointer marks whether the strip exists, here as in Strip() and
    // FindMixEdit. All controls of a strip are therefore created together.
    if (!s.paMixerStd) {
        s.paMixerStd = new QWidget(paTabMixerStd);
        s.paMixerStd->setObjectName("paMixerStd");
        s.paMixerStd->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(s.paMixerStd);
        row->setContentsMargins(Px(4), Px(1), Px(5), Px(1));
        row->setSpacing(Px(4));
        s.MixEditStd = NewField(s.paMixerStd, track, 0);
        s.TrackBar = new QScrollBar(Qt::Horizontal, s.paMixerStd);
        s.TrackBar->setObjectName("TrackBar");
        s.TrackBar->setProperty("track", track);
        s.TrackBar->setFixedHeight(Px(15));
        s.TrackBar->setPageStep(12);
        s.TrackBar->setContextMenuPolicy(Qt::CustomContextMenu);
        s.TrackBar->installEventFilter(this);
        row->addWidget(s.MixEditStd);
        row->addWidget(s.TrackBar, 1);
        // The window moves bars with their signals blocked: a change here is the user's.
        connect(s.TrackBar, &QScrollBar::valueChanged, this,
                [this, track](int position) { emit barScrolled(track, position); });
        for (int i = 1; i <= 4; ++i)
            s.MixEdit[size_t(i - 1)] = NewField(paTabMixerExt, track, i);
    }
    s.TrackBar->setToolTip("Change Mixer for Track " + hintNumber);
    QPalette palette = s.paMixerStd->palette();
    palette.setColor(QPalette::Window, color);
    s.paMixerStd->setPalette(palette);
    s.GridRow = gridRow;
    // Grid row 1 is the first track row. With 22 px rows at scale 1, grid row 3 starts at 22 * 2 +
    // 3 = 47 and is 21 px high, leaving one pixel between strips.
    const int top = rowHeight_ * (gridRow - 1) + Px(3);
    s.paMixerStd->setGeometry(Px(1), top, paTabMixerStd->width() - Px(1), height);
    s.paMixerStd->show();
    for (int i = 1; i <= 4; ++i) {
        QLineEdit* edit = s.MixEdit[size_t(i - 1)];
        edit->setGeometry(Px(33 * i - 29), top, Px(34), height);
        edit->show();
    }
    return s;
}

void TrackMixer::ReleaseStrip(int track) {
    MixerStrip& s = strips_[size_t(track)];
    // Deleting the standard panel also deletes its children, the field and the bar. The extended
    // fields belong to the other panel and are deleted one by one. Without a strip all pointers
    // are null and nothing happens.
    delete s.paMixerStd;
    for (QLineEdit* e : s.MixEdit)
        delete e;
    s = {};
}

MixerStrip* TrackMixer::Strip(int track) {
    if (track < 1 || track > 255 || !strips_[size_t(track)].paMixerStd) return nullptr;
    return &strips_[size_t(track)];
}

int TrackMixer::FindMixEdit(const QObject* edit, int& index) const {
    index = -1;
    for (size_t t = 1; t < strips_.size(); ++t) {
        const MixerStrip& s = strips_[t];
        // Absent strips hold null fields, so skipping them keeps a null edit from matching; it
        // yields track 0 and index -1.
        if (!s.paMixerStd) continue;
        if (edit == s.MixEditStd) {
            index = 0;
            return int(t);
        }
        for (int i = 0; i < 4; ++i)
            if (edit == s.MixEdit[size_t(i)]) {
                index = i + 1;
                return int(t);
            }
    }
    return 0;
}

// The tab captions are set again, so the tab bar lays its tabs out at the new width.
void TrackMixer::SpreadTabs() {
    if (MixerPageControl->width() < 6) return;
    // These captions repeat the constructor's, so a change to one must be made in both places.
    MixerPageControl->setTabText(0, "&Q Standard");
    MixerPageControl->setTabText(1, "&R Extended");
}

bool TrackMixer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == MixerPageControl) {
        SpreadTabs();
        return false;
    }
    // Does not return, because the branches below still have to widen the same page's panel.
    if (event->type() == QEvent::Resize)
        for (QWidget* band : heads_)
            if (band->parentWidget() == watched)
                band->resize(band->parentWidget()->width(), band->height());
    if (event->type() == QEvent::Resize && watched == paTabMixerStd->parentWidget()) {
        paTabMixerStd->resize(paTabMixerStd->parentWidget()->width(), paTabMixerStd->height());
        // Standard strips span the page width and must follow it. Extended fields have fixed
        // places, so their branch resizes just the panel.
        for (const MixerStrip& s : strips_)
            if (s.paMixerStd)
                s.paMixerStd->resize(paTabMixerStd->width() - Px(1), s.paMixerStd->height());
        return false;
    }
    if (event->type() == QEvent::Resize && watched == paTabMixerExt->parentWidget()) {
        paTabMixerExt->resize(paTabMixerExt->parentWidget()->width(), paTabMixerExt->height());
        return false;
    }
    // An object without the property yields 0, so events of the pages and the tab control end
    // here.
    const int track = watched->property("track").toInt();
    if (track < 1) return false;
    if (watched->property("field").isValid()) {
        const int index = watched->property("field").toInt();
        if (event->type() == QEvent::FocusIn) emit fieldEntered(track, index);
        if (event->type() == QEvent::FocusOut) emit fieldCommitted(track, index);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The key is consumed but the focus stays, so leaving the field later reports a
                // second commit. Receivers must accept the same value twice.
                emit fieldCommitted(track, index);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        emit barEntered(track);
    }
    return false;
}

} // namespace tv
