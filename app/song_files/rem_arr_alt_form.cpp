/*
 * Lets the user strike lines from a list of alternative arrangements and returns the rest.
 * RunRemoveAlternatives fills the list, runs the dialog modally and reads the remaining lines back
 * from the widget, which is the only place they are kept. No file is touched here.
 */
#include "app/song_files/rem_arr_alt_form.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TRemArrAltForm::TRemArrAltForm(QWidget* parent) : QDialog(parent) {
    setObjectName("RemArrAltForm");
    setWindowTitle("Remove Arrangement Alternative");
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    btnRemove = new QPushButton("Remove", this);
    btnRemove->setObjectName("btnRemove");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* column = new QVBoxLayout(this);
    column->addWidget(ListBox1, 1);
    column->addLayout(buttons);
    resize(520, 260);
    connect(btnRemove, &QPushButton::clicked, this, &TRemArrAltForm::btnRemoveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TRemArrAltForm::SetLines(const std::vector<std::string>& lines) {
    ListBox1->clear();
    for (const std::string& line : lines)
        ListBox1->addItem(QString::fromStdString(line));
}

std::vector<std::string> TRemArrAltForm::Lines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < ListBox1->count(); ++row)
        lines.push_back(ListBox1->item(row)->text().toStdString());
    return lines;
}

// takeItem only detaches the item and hands its ownership over, so it has to be deleted here. The
// list keeps Qt's default single selection, so the front item is the whole selection.
void TRemArrAltForm::btnRemoveClick() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) return;
    delete ListBox1->takeItem(ListBox1->row(selected.front()));
}

std::vector<std::string> RunRemoveAlternatives(QWidget* parent,
                                               const std::vector<std::string>& lines) {
    TRemArrAltForm form(parent);
    form.SetLines(lines);
    if (form.ListBox1->count() > 0) form.ListBox1->setCurrentRow(0);
    // The result of exec is not used: however the dialog is closed, lines already removed stay
    // removed.
    form.exec();
    return form.Lines();
}

} // namespace tv
