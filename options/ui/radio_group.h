// A captioned group of radio buttons with one chosen index, as the options pages use them.
#pragma once
#include <QButtonGroup>
#include <QGroupBox>

#include <initializer_list>

namespace tv {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const char* name, const QString& caption, std::initializer_list<QString> items,
               QWidget* parent = nullptr);

    int ItemIndex() const { return buttons_.checkedId(); }
    // Chooses the item without reporting a click.
    void SetItemIndex(int index);
    // Reports clicks of the user (idClicked).
    QButtonGroup& Buttons() { return buttons_; }

private:
    QButtonGroup buttons_;
};

} // namespace tv
