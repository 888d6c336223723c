// Creation, layout and destruction of the wave editor page.
#include "editors/soundfont/ui/wave_edit_form.h"

#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/ui/brelund_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {

namespace {

// The root-key row is typed as the bare key number, not the shown text.
class ParameterDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class first fills the line edit with the cell's full text; for the root key it is
    // then cut at the first space, so a text starting with "60 " is edited as "60". CommitCell
    // thus gets a plain number unless the user types something else.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        if (index.row() != 3) return;
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(line->text().section(' ', 0, 0));
    }
};

// Makes a grid with a title column and a value column, one row per title. Both cells of a row are
// created here, so SetCell can use item(row, 1) without making one first.
QTableWidget* ParameterGrid(QWidget* parent, const char* name, const QStringList& titles,
                            int firstWidth) {
    auto* grid = new QTableWidget(int(titles.size()), 2, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // The titles stay readable with larger fonts.
    int titleWidth = firstWidth;
    // The column is as wide as the widest title plus 12 pixels, but at least firstWidth. With 55
    // given, a title of 60 pixels makes it 72.
    for (const QString& t : titles)
        titleWidth = std::max(titleWidth, grid->fontMetrics().horizontalAdvance(t) + 12);
    grid->setColumnWidth(0, titleWidth);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Read-only by default; BuildParameterPage turns editing back on for its own grid.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < titles.size(); ++row) {
        auto* title = new QTableWidgetItem(titles[row]);
        title->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, 0, title);
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, 1, value);
    }
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Leaves room for all rows without scrolling: 7 titles with a font height of 16 give 7 * 22 +
    // 4 = 158 pixels.
    grid->setMinimumHeight(int(titles.size()) * (grid->fontMetrics().height() + 6) + 4);
    return grid;
}

QToolButton* SpinButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    // Holding the button down repeats its click, so the key or correction keeps stepping, with a
    // bank write for each step.
    b->setAutoRepeat(true);
    return b;
}

QCheckBox* Box(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Starts disabled, since an enabled update button tells CheckSaveState that work is pending.
    b->setEnabled(false);
    return b;
}

} // namespace

// The store choice is copied here so that the destructor can save the option without asking the
// editor.
TWaveEdit::TWaveEdit(TBrelundForm& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), store_(editor.StoreChoice()) {
    setObjectName("WaveEdit");
    BuildLayout();
    // BuildLayout must have made the box by now. Setting it from code does not send clicked, so
    // LinkBoxClicked does not run during construction. The box is ticked when nothing is stored.
    cbCheckLink->setChecked(DalmikStore(store_).ReadBool("Options", "Do LR Check", true));
}

// The box can still be read here, as Qt deletes child widgets after this body has run. Use store_
// and not editor_ in this place.
TWaveEdit::~TWaveEdit() {
    // The editor window is already gone when its children are destroyed.
    DalmikStore(store_).WriteBool("Options", "Do LR Check", cbCheckLink->isChecked());
}

// The order of the titles is a contract: CommitCell, SetCell's callers and ParameterDelegate
// address the rows by number, so a new row in the middle would shift them all.
QWidget* TWaveEdit::BuildParameterPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(2, 2, 2, 2);
    sgSampleData = ParameterGrid(
        page, "sgSampleData",
        {"Size", "Loop S-E", "Rate (Hz)", "Root Key", "Correction", "Link", "Type"}, 55);
    // The view does not take ownership of a delegate, so the grid is also given as its parent to
    // have it freed.
    sgSampleData->setItemDelegate(new ParameterDelegate(sgSampleData));
    // Loop points, root key and correction are typed in; leaving the cell commits.
    sgSampleData->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    // The edit triggers cover the whole grid, but a cell without the editable flag opens no
    // editor, so size, rate, link and type stay read-only.
    for (int row : {1, 3, 4})
        sgSampleData->item(row, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                                             Qt::ItemIsEditable);
    grid->addWidget(sgSampleData, 0, 0, 4, 1);
    // Spin buttons beside the root-key and correction rows.
    auto* spins = new QGridLayout;
    spbtnRootKeyUp = SpinButton(page, "spbtnRootKeyUp", Qt::UpArrow);
    spbtnRootKeyDown = SpinButton(page, "spbtnRootKeyDown", Qt::DownArrow);
    spbtnFineTuneUp = SpinButton(page, "spbtnFineTuneUp", Qt::UpArrow);
    spbtnFineTuneDown = SpinButton(page, "spbtnFineTuneDown", Qt::DownArrow);
    spins->addWidget(new QLabel("Root", page), 0, 0);
    spins->addWidget(spbtnRootKeyUp, 0, 1);
    spins->addWidget(spbtnRootKeyDown, 0, 2);
    spins->addWidget(new QLabel("Fine", page), 1, 0);
    spins->addWidget(spbtnFineTuneUp, 1, 1);
    spins->addWidget(spbtnFineTuneDown, 1, 2);
    grid->addLayout(spins, 0, 1);
    // A click steps the value by one and the handler does the clamping, so the buttons need no
    // limits of their own.
    connect(spbtnRootKeyUp, &QToolButton::clicked, this, [this] { SpinRootKey(true); });
    connect(spbtnRootKeyDown, &QToolButton::clicked, this, [this] { SpinRootKey(false); });
    connect(spbtnFineTuneUp, &QToolButton::clicked, this, [this] { SpinFineTune(true); });
    connect(spbtnFineTuneDown, &QToolButton::clicked, this, [this] { SpinFineTune(false); });
    // Connected after the cells and their flags are set up, because such changes raise cellChanged
    // too. Later writes from code go through SetCell, which blocks the handler.
    connect(sgSampleData, &QTableWidget::cellChanged, this, &TWaveEdit::CellChanged);
    // Row 4 lies just below the grid, which spans rows 0 to 3.
    grid->addWidget(BuildLinkStatus(), 4, 0, 1, 2);
    return page;
}

QWidget* TWaveEdit::BuildLinkBoxes() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    cbPlayStereo = Box(box, "cbPlayStereo", "Play as stereo");
    cbToLink = Box(box, "cbToLink", "To linked stereo sample also");
    cbSavePair = Box(box, "cbSavePair", "Save  stereo pair");
    cbTrimLink = Box(box, "cbTrimLink", "Trim linked stereo sample also");
    cbUpdateLinkLoop = Box(box, "cbUpdateLinkLoop", "Always update loop values of link");
    cbCheckLink = Box(box, "cbCheckLink", "Always check stereo link");
    for (QCheckBox* b :
         {cbPlayStereo, cbToLink, cbSavePair, cbTrimLink, cbUpdateLinkLoop, cbCheckLink}) {
        // The link check is a general option and can be used at once; the other boxes stay
        // disabled at this stage.
        b->setEnabled(b == cbCheckLink);
        layout->addWidget(b);
    }
    // These two use clicked, which a change from code does not send, so LinkBoxClicked answers the
    // user alone.
    connect(cbCheckLink, &QCheckBox::clicked, this, &TWaveEdit::LinkBoxClicked);
    connect(cbUpdateLinkLoop, &QCheckBox::clicked, this, &TWaveEdit::LinkBoxClicked);
    return box;
}

// Builds the page from top to bottom and leaves WaveArea and AnalysisArea empty for parts docked
// later. Widgets are made before the connections that use them.
void TWaveEdit::BuildLayout() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    paSampleName = new QLabel(this);
    paSampleName->setObjectName("paSampleName");
    QFont bold = paSampleName->font();
    bold.setBold(true);
    paSampleName->setFont(bold);
    main->addWidget(paSampleName);

    WaveArea = new QWidget(this);
    WaveArea->setObjectName("WaveArea");
    WaveArea->setMinimumHeight(220);
    WaveArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch of 1 lets the wave area take the spare height when the page grows.
    main->addWidget(WaveArea, 1);

    auto* viewRow = new QHBoxLayout;
    cbLoopOverlay = Box(this, "cbLoopOverlay", "Loop overlay");
    cbLooped = Box(this, "cbLooped", "Looped");
    cbAutoPlay = Box(this, "cbAutoPlay", "Auto-play when sample selected");
    btnTrimToLoop = Button(this, "btnTrimToLoop", "Trim to loop");
    // View and playback options wait for the view; they stay disabled until it docks.
    for (QWidget* w : {static_cast<QWidget*>(cbLoopOverlay), static_cast<QWidget*>(cbLooped),
                       static_cast<QWidget*>(cbAutoPlay)}) {
        w->setEnabled(false);
        viewRow->addWidget(w);
    }
    viewRow->addStretch();
    main->addLayout(viewRow);
    connect(btnTrimToLoop, &QPushButton::clicked, this, [this] {
        // The link is looked up at the click, so it may be set after the page is built, and
        // without it the button does nothing.
        if (links_.TrimToLoop) links_.TrimToLoop();
    });
    main->addWidget(BuildToolsGroup());

    auto* lower = new QHBoxLayout;
    pcParameters = new QTabWidget(this);
    pcParameters->setObjectName("pcParameters");
    pcParameters->addTab(BuildParameterPage(), "Sample parameters");
    auto* splitPage = new QWidget(this);
    auto* sl = new QVBoxLayout(splitPage);
    sl->setContentsMargins(2, 2, 2, 2);
    sgSampleDataCorr = ParameterGrid(splitPage, "sgSampleDataCorr",
                                     {"Start Offset", "Loop S-E", "Coarse Tune", "Root Key",
                                      "Fine Tune", "Loop?", "Stop Offset"},
                                     70);
    sl->addWidget(sgSampleDataCorr);
    cbShowOfsRegion = Box(splitPage, "cbShowOfsRegion", "Show Offsets ('Ofs') region only");
    cbShowOfsRegion->setEnabled(false);
    // Uses toggled, so a change from code refreshes the split data as well as a click does.
    connect(cbShowOfsRegion, &QCheckBox::toggled, this, [this] { ShowSplitData(); });
    sl->addWidget(cbShowOfsRegion);
    pcParameters->addTab(splitPage, "Split parameters");
    // Connected after both pages are in, as adding the first tab changes the current index and
    // would call PageChanged on a half-built page.
    connect(pcParameters, &QTabWidget::currentChanged, this, &TWaveEdit::PageChanged);
    lower->addWidget(pcParameters, 3);

    auto* usedBy = new QVBoxLayout;
    usedBy->addWidget(new QLabel("Used by:", this));
    lbUsedBy = new QListWidget(this);
    lbUsedBy->setObjectName("lbUsedBy");
    connect(lbUsedBy, &QListWidget::itemDoubleClicked, this, &TWaveEdit::UsedByDoubleClicked);
    usedBy->addWidget(lbUsedBy);
    lbUsedBy->setMinimumWidth(170);
    lower->addLayout(usedBy, 2);

    // The link boxes with the update buttons below them.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BuildLinkBoxes());
    btnSave = Button(this, "btnSave", "Update SoundFont with changes");
    btnSaveNewWave = Button(this, "btnSaveNewWave", "Update Sample wave data with changes");
    btnUndo = Button(this, "btnUndo", "Undo (before SoundFont update only!)");
    connect(btnSave, &QPushButton::clicked, this, &TWaveEdit::btnSaveClick);
    connect(btnSaveNewWave, &QPushButton::clicked, this, &TWaveEdit::btnSaveNewWaveClick);
    connect(btnUndo, &QPushButton::clicked, this, &TWaveEdit::btnUndoClick);
    // Stacked in the order of use: header, wave, undo.
    for (QPushButton* b : {btnSave, btnSaveNewWave, btnUndo})
        buttons->addWidget(b);
    buttons->addStretch();
    lower->addLayout(buttons, 0);
    main->addLayout(lower);

    // Left without a layout of its own, because Place in the analysis dock installs one and a
    // widget can hold just one.
    AnalysisArea = new QWidget(this);
    AnalysisArea->setObjectName("AnalysisArea");
    main->addWidget(AnalysisArea);

    // Delays the link check: starting the timer again within 100 ms restarts the wait, so a quick
    // run of starts ends in a single CheckLink(false). Nothing starts it here.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { CheckLink(false); });
}

// A slot can exist without a bank, so both are tested.
bool TWaveEdit::HasBank() {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    return slot && slot->Sf2File;
}

bool TWaveEdit::MiddleC3() const {
    return editor_.MiddleCIsC3();
}

// Writes a value cell without setting off CommitCell. The former filling_ value is restored, not
// just cleared, so a caller that is filling several cells under its own guard stays protected
// after the first one.
void TWaveEdit::SetCell(int row, const QString& text) {
    const bool was = filling_;
    filling_ = true;
    sgSampleData->item(row, 1)->setText(text);
    filling_ = was;
}

} // namespace tv
