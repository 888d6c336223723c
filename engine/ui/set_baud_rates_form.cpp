/*
 * Fills a two-column table from the shared port list when the dialog is shown, and reads it back
 * when the dialog is hidden. Reading back first puts the valid rates into the list, then writes
 * the whole list to the settings file. Rows and ports are paired by position alone, so the list
 * must keep its order while the dialog is open.
 */
#include "engine/ui/set_baud_rates_form.h"

#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv::engine {
namespace {

QStringList BaudTexts() {
    QStringList texts;
    for (int32_t rate : kBaudRates)
        texts << QString::number(rate);
    return texts;
}

} // namespace

// The dialog keeps a reference to the port list, so the list must outlive it. There is no cancel
// path: Escape also hides the dialog and so stores the edits.
TSetBaudRatesForm::TSetBaudRatesForm(std::vector<TComPortData>& ports, std::string iniFileName,
                                     QWidget* parent)
    : QDialog(parent), Bauds(BaudTexts()), ports_(ports), iniFileName_(std::move(iniFileName)) {
    setObjectName("SetBaudRatesForm");
    setWindowTitle("Set COM Baud Rates");
    ValueListEditor1 = new QTableWidget(0, 2, this);
    ValueListEditor1->setObjectName("ValueListEditor1");
    ValueListEditor1->setHorizontalHeaderLabels({"Port", "Baud Rate"});
    ValueListEditor1->verticalHeader()->hide();
    ValueListEditor1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
    ValueListEditor1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ValueListEditor1->setSelectionMode(QAbstractItemView::SingleSelection);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);
    auto* column = new QVBoxLayout(this);
    column->addWidget(ValueListEditor1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    column->addLayout(buttons);
    // accept() hides the dialog, and the saving itself happens in hideEvent.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(300, 220);
}

// The rows are rebuilt on each show, so text that was refused last time is replaced by the port's
// stored rate.
void TSetBaudRatesForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TSetBaudRatesForm::hideEvent(QHideEvent* event) {
    FormHide();
    QDialog::hideEvent(event);
}

// One row per port, its rate in an editable pick list; the first row selected.
void TSetBaudRatesForm::FormShow() {
    ValueListEditor1->setRowCount(int(ports_.size()));
    for (int row = 0; row < int(ports_.size()); ++row) {
        const TComPortData& port = ports_[size_t(row)];
        auto* key = new QTableWidgetItem("COM" + QString::number(port.PortNr));
        // Leaving out Qt::ItemIsEditable makes the port name read-only.
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ValueListEditor1->setItem(row, 0, key);
        auto* pick = new QComboBox(ValueListEditor1);
        pick->setEditable(true);
        pick->addItems(Bauds);
        // Set after addItems, which would otherwise leave the first list entry showing. A rate
        // outside the list, such as 57600, is shown as well.
        pick->setEditText(QString::number(port.BaudRate));
        ValueListEditor1->setCellWidget(row, 1, pick);
    }
    if (!ports_.empty()) ValueListEditor1->selectRow(0);
}

void TSetBaudRatesForm::FormHide() {
    for (int row = 0; row < int(ports_.size()) && row < ValueListEditor1->rowCount(); ++row) {
        auto* pick = qobject_cast<QComboBox*>(ValueListEditor1->cellWidget(row, 1));
        if (!pick) continue;
        const QString text = pick->currentText().trimmed();
        bool ok = false;
        // toInt fails on empty text, decimals and overflow, and the test below also refuses 0 and
        // negative rates.
        const int rate = text.toInt(&ok);
        if (ok && rate > 0) {
            ports_[size_t(row)].BaudRate = rate;
        } else {
            MessageDlg("'" + text.toStdString() + "' is not a valid baud rate for COM" +
                           std::to_string(ports_[size_t(row)].PortNr) + ".",
                       DlgType::Error, mbOK);
        }
    }
    // Runs after all rows are read, so a port whose text was refused writes its old rate. COM3 at
    // 31250 becomes key "3" with value 31250.
    DirectIniFile ini(iniFileName_);
    for (const TComPortData& port : ports_)
        ini.WriteInteger("COM Baud Rates", std::to_string(port.PortNr), port.BaudRate);
}

} // namespace tv::engine
