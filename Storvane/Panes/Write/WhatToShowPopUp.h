#pragma once

#include <QComboBox>

// The outline's pop-up of what its rows show: names, names and pictures, or pictures. Closed, it is as
// narrow as the search row allows and shows the picture of its choice with a small arrow, drawn in the
// palette's text colour; the titles are for the open list. Its size hints are what the picture and the
// arrow need, so a layout never cuts it.
class WhatToShowPopUp final : public QComboBox
{
public:
    static constexpr int pictureSide = 16;
    static constexpr int arrowWidth = 6;
    static constexpr int inset = 2;

    // The titles in order; each item gets its picture.
    explicit WhatToShowPopUp(const QStringList &titles, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void drawPictures();
};
