// A label whose text runs upwards, turned by 90 degrees and centred (the level meters' preset
// names).
#pragma once
#include <QWidget>

namespace tv {

class VerticalLabel : public QWidget {
    Q_OBJECT
public:
    explicit VerticalLabel(const QString& text, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text_;
};

} // namespace tv
