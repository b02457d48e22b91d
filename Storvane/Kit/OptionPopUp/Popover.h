#pragma once

#include <QFrame>
#include <QPointer>
#include <QSize>

#include <optional>

// A small transient frame anchored to a rectangle of a view, shared by the completion popovers and
// the choosers. It closes when the user clicks outside it (a Qt::Popup). Made withoutActivation it is a
// frameless window of the tool-tip kind instead, which no window system activates: it never takes the
// keyboard from the window that has it and stays open while the user goes on typing there; it still
// takes clicks.
class Popover : public QFrame
{
    Q_OBJECT

public:
    // The side of the anchor rectangle the popover appears on.
    enum class Edge { Top, Bottom, Left, Right };
    enum class Form { takesKeyboard, withoutActivation };

    explicit Popover(QWidget *content, QWidget *parent = nullptr, Form form = Form::takesKeyboard);

    QWidget *content() const { return m_content; }
    QSize contentSize() const;
    void setContentSize(const QSize &size);
    // Fade in when shown.
    bool animates = false;

    // `rect` is in the view's coordinates.
    void show(const QRect &rect, QWidget *view, Edge preferredEdge);

private:
    QWidget *m_content;
};

// At most one completion popover is open at a time: showing one closes the one shown before.
class PopOverMutex
{
public:
    static void show(Popover *popover, std::optional<int> width, const QRect &relativeTo, QWidget *of,
                     Popover::Edge preferredEdge);
    static Popover *shown();
};
