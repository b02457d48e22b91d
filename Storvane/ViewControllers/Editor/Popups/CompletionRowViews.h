#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// A row of a completion list: the round picture (24 points at x 2, y 1) and the name from x 35. Without
// a picture the row shows its kind's icon.
class CompletionRowView : public QWidget
{
public:
    QLabel *imageView() const { return m_imageView; }
    QLabel *name() const { return m_name; }

protected:
    CompletionRowView(const QString &name, const QImage &image, const QImage &fallback);

    QLabel *m_imageView;
    QLabel *m_name;
};

// A character's row: its name in a 250 by 20 label at y 2, cut at the end when too long; the
// character icon without picture.
class CharacterPopupView final : public CompletionRowView
{
public:
    CharacterPopupView(const QString &name, const QImage &image);
};

// A scene heading's row: the heading at its own size at (35, 6); the location icon without picture.
class ScenePopupView final : public CompletionRowView
{
public:
    ScenePopupView(const QString &name, const QImage &image);
};
