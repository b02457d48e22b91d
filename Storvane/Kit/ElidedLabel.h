#pragma once

#include <QLabel>

// A one-line label that draws its text from the top left corner and cuts it at the tail with an
// ellipsis when it does not fit, as the labels of outline rows do.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);
    QColor textColor() const;

    // The width the whole text needs.
    int fittingWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
