// TAddSilenceDlg: how many zero values "Add silence" adds, where, and how the loop points move.
#pragma once
#include "editors/soundfont/loop_tools.h"

#include <QDialog>

#include <initializer_list>

class QRadioButton;
class QSpinBox;
class QGroupBox;

namespace tv {

class TAddSilenceDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAddSilenceDlg(QWidget* parent = nullptr);

    uint32_t Length() const;
    SilenceWhere Where() const;
    SilenceLoopMove Move() const;

    QSpinBox* edNumSamples = nullptr;
    QGroupBox* rgAddWhere = nullptr;
    QRadioButton *rbBeginning = nullptr, *rbEnd = nullptr, *rbLoopRegion = nullptr;
    QRadioButton *rbNoMove = nullptr, *rbToSilence = nullptr, *rbTowardsEnd = nullptr;

private:
    // A titled column of radio buttons, the first checked.
    QGroupBox* RadioGroup(const QString& title, std::initializer_list<QRadioButton**> buttons,
                          std::initializer_list<const char*> texts);
    void WhereChanged();
};

} // namespace tv
