#pragma once

#include "InsertorOption.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The insertor's list: one drawn row per option, the selected one highlighted, and the selected
// option's help text below a line. Driven by keys and clicks; whatever ends the choice calls
// `closePopover`, and the owner reads selectedOption and insertedText when the popover closes.
// Geometry in points (one pixel is one point). Main thread only.
class InsertorView final : public QWidget
{
public:
    // Size of the help text and the shortcut letter, of the titles; the help text's x; a row's text
    // height.
    static constexpr qreal smallFont = 10;
    static constexpr qreal normalFont = 12.5;
    static constexpr qreal xComment = 24;
    static constexpr qreal optionHeight = 13;

    explicit InsertorView(QWidget *parent = nullptr);

    // Text typed while the list was open; when set it is inserted instead of applying an option.
    std::optional<QString> insertedText;
    // -1: cancelled.
    int selectedOption = 0;
    // The room kept for the help text: the tallest measured so far; it only grows.
    qreal comHeight = 10;
    std::vector<InsertorOption> options;
    // The drawing cursor: x of the titles and y of the next row.
    QPointF itemListCoordinates = QPointF(50, 22);
    // The width of the popover the view fills; the line and the help text span it.
    qreal popOverWidth = 167;
    // Ends the choice: the owner closes the popover.
    std::function<void()> closePopover;

    // Clears the typed text, takes the options and selects `selected` (the selection stays when none).
    void create(std::vector<InsertorOption> newOptions, std::optional<int> selected);
    // Lays the rows out (their rects), raises comHeight and answers the height of the whole view:
    // 10 + 23 per row + comHeight + 21.
    qreal calculateHeight();
    // The height of the help text in the small font, wrapped to 150 points, plus 3.
    static qreal commentHeight(const QString &string);

    // The keys of the list: a shortcut picks its option, Space and Return accept, Escape and Backspace
    // cancel, the arrows move (stopping at either end), Undo closes, any other text without Control,
    // Alt or Meta is kept as typed text; each choice closes the popover. Answers whether the key was
    // taken.
    bool handleKey(QKeyEvent &event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The layout pass: each row's rect from the cursor; answers the y of the list's end.
    qreal layoutRows(bool measureComments);
    void close();
    // The option whose row holds the point becomes selected.
    void selectAt(const QPointF &point);
};
