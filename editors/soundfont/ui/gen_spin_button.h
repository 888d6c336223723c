// A generator's spin button on the generator editor's value pages: two small arrow buttons and
// the value text. The button keeps the amount; the text shows it in user units on white, or is
// empty on the window colour while the amount is the generator's default.
#pragma once
#include <QWidget>

class QLabel;
class QToolButton;

namespace tv {

class GenSpinButton : public QWidget {
    Q_OBJECT
public:
    // fineStep: the small step near zero of the fine generators (the DLS buttons have none).
    GenSpinButton(int gen, bool fineStep, QWidget* parent = nullptr);

    int Gen() const { return gen_; }
    int Amount() const { return amount_; }
    // The generator's default with an empty text.
    void SetDefault();
    // An amount the split holds: shown even when it is the default.
    void Load(int amount);
    // One click (-1, +1) or 0 to clamp and redisplay only; emits Stepped.
    void Step(int direction);
    // Puts an amount in and shows it as a step does.
    void Put(int amount);
    QString Text() const;
    bool TextShown() const; // white with a value

    QToolButton* Up = nullptr;
    QToolButton* Down = nullptr;

signals:
    void Stepped();

private:
    void Show(bool shown);

    int gen_;
    bool fineStep_;
    int amount_ = 0;
    QLabel* text_ = nullptr;
};

} // namespace tv
