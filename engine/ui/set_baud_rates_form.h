// The "Set COM Baud Rates" dialog: one row per serial port of the program's list ("COM" +
// number) with its rate, picked from 9600, 31250 and 115200 or typed. When it hides, every
// row's rate goes into the list and into the settings' [COM Baud Rates] under the port number;
// a cell that is not a number keeps the port's old rate and says so.
#pragma once
#include "engine/midi_out/com_ports.h"

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace tv::engine {

class TSetBaudRatesForm : public QDialog {
    Q_OBJECT
public:
    // ports: the program's list, edited in place; iniFileName: the settings file.
    TSetBaudRatesForm(std::vector<TComPortData>& ports, std::string iniFileName,
                      QWidget* parent = nullptr);

    QTableWidget* ValueListEditor1;
    QPushButton* btnClose;
    const QStringList Bauds;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void FormHide();

    std::vector<TComPortData>& ports_;
    std::string iniFileName_;
};

} // namespace tv::engine
