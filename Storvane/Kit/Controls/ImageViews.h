#pragma once

#include <QImage>
#include <QLabel>
#include <QPointF>
#include <QWidget>

#include <functional>

class PackageManager;
class QMimeData;

// A picture well: a picture dropped on it is decoded within the decoder's limits, stored in the
// document package, and reported by its stored file name. A drop that holds no readable picture,
// or one that cannot be stored, is reported to the user in a message on the view's window.
class SVImageView : public QLabel
{
    Q_OBJECT

public:
    explicit SVImageView(QWidget *parent = nullptr);

    // Not owned; the owner sets it before a drop can happen and clears it before the package goes.
    PackageManager *packageManager = nullptr;
    std::function<void(const QString &)> mainAction = [](const QString &) {};

    // What a drop does with the dropped data.
    void performDragOperation(const QMimeData &data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showFailure(const QString &text);
};

// A circular portrait whose visible part the user chooses by dragging the picture. Offsets are those
// of the stored form (y-up: x moves the picture right, y up).
class MovableImageView : public QWidget
{
    Q_OBJECT

public:
    explicit MovableImageView(QWidget *parent = nullptr);

    qreal deltaX = 0;
    qreal deltaY = 0;
    qreal iniX = 0;
    qreal iniY = 0;
    bool dirty = false;
    qreal x = 0;
    qreal y = 0;
    std::function<void(qreal, qreal)> changedAction = [](qreal, qreal) {};

    void set(qreal newX, qreal newY);
    void set(const QImage &image);
    void set(const QString &imageNamed);
    const QImage &image() const { return m_image; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// The plain background of inspectors.
class InspectorView : public QWidget
{
    Q_OBJECT

public:
    explicit InspectorView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
