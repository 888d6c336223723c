/*
 * Asks which optional dimensions of the selected preset are to be used and stores the answer.
 * ListItems gets the rows from UseDimRows, turns them into check items, blocks in exec and hands
 * the rows with their new marks to ApplyUseDimRows. List item i stands for rows[i] throughout, so
 * the list must stay unsorted and complete while the window is open.
 */
#include "banks/ui/use_giga_dims_dialog.h"

#include "banks/gig_dimensions.h"
#include "banks/giga_dim_texts.h"
#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "platform/ui_host.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr const char* kAbout = "GigaSampler files may contain up to 8 dimensions,\r\n"
                               "selected from a set of 33, for each keyboard region.\r\n"
                               "\r\n"
                               "The dimensions \"Velocity\", \"Stereo channel\" and \"Layer\"\r\n"
                               "are also used by SoundFonts. The remaining\r\n"
                               "dimensions are optional, but only five of them are\r\n"
                               "supported by Tonvale at the moment. These are:\r\n"
                               "\"Keyboard (note)\", \"Mod wheel\", \"Breath\",\r\n"
                               "\"Channel aftertouch\" and \"Round robin\".";
constexpr const char* kChoice = "The instrument you have selected contains some\r\n"
                                "additional dimensions that Tonvale can use.\r\n"
                                "\r\n"
                                "Here you can tell Tonvale if you want to use them\r\n"
                                "or not. NOTE: These selections are saved in the\r\n"
                                "Arrangement!";

QLabel* StaticText(const char* name, const char* text, QWidget* parent) {
    // QLabel breaks lines at the line feed alone, so the carriage returns of the texts are taken
    // out.
    auto* label = new QLabel(QString(text).remove('\r'), parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMargin(4);
    return label;
}

} // namespace

TfUseGigaDims::TfUseGigaDims(QWidget* parent) : QDialog(parent) {
    setObjectName("fUseGigaDims");
    setWindowTitle("Use GIGA-dimensions");
    auto* column = new QVBoxLayout(this);
    StaticText1 = StaticText("StaticText1", kAbout, this);
    StaticText2 = StaticText("StaticText2", kChoice, this);
    clbDims = new QListWidget(this);
    clbDims->setObjectName("clbDims");
    Button1 = new QPushButton("Close", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    column->addWidget(StaticText1);
    column->addWidget(StaticText2);
    column->addWidget(clbDims, 1);
    column->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TfUseGigaDims::CreateItem(int Kind, bool Enabled, bool Checked) {
    auto* item = new QListWidgetItem(QString::fromStdString(GetDimensionString(Kind)), clbDims);
    item->setData(Qt::UserRole, Kind);
    // setFlags replaces the default flags, so a row that isn't Enabled shows its check mark but
    // can't be selected or toggled.
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
    if (Enabled) flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    item->setFlags(flags);
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

// Selects an instrument as a side effect: SelectedInstrument becomes that of layer 1, or null when
// the preset has no layer beyond index 0. This happens even when the window is not shown
// afterwards.
bool TfUseGigaDims::ListItems(bool showAlways) {
    RPresetData* preset = Selection().SelectedPreset;
    if (!preset) return false;
    RInstData* inst = preset->numLayers() > 1 ? preset->Layers[1].Inst : nullptr;
    Selection().SelectedInstrument = inst;
    std::vector<UseDimRow> rows = UseDimRows(*preset, inst);
    clbDims->clear();
    for (const UseDimRow& row : rows)
        CreateItem(row.Kind, row.Enabled, row.Checked);
    if (!HasOptionalRows(rows)) {
        if (showAlways) ShowMessage("This Preset has no GIGA dimensions");
        return false;
    }
    if (clbDims->count() > 0) clbDims->setCurrentRow(0);
    // The result of exec is not looked at: closing the window with Escape takes over the check
    // marks just as the Close button does.
    exec();
    for (int i = 0; i < clbDims->count(); ++i)
        rows[size_t(i)].Checked = clbDims->item(i)->checkState() == Qt::Checked;
    // The arrangement is reported as changed only when ApplyUseDimRows returns true.
    if (ApplyUseDimRows(rows, *preset)) hooks.ArrHasChanged();
    return true;
}

} // namespace tv
