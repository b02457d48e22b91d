#pragma once

#include "NumbersSheet.h"

#include <QPointer>

class QAbstractAnimation;

// The scene-numbers sheet. For a screenplay it numbers, renumbers or removes the scene numbers; for a
// book it chooses the chapters' numbering style and renumbers. Built from "SceneNumbers" for a
// screenplay and "SectionNumbers" for a book.
//
// Choosing "remove" collapses the panel to 150 points, its top edge kept and the options faded out
// (and disabled); choosing "number" expands it back to its former height. Each change is a 0.3 s
// animation; a window manager may ignore the animated geometry of a modal dialog, so only the end state
// is promised.
class SceneNumbersDialog final : public NumbersSheet
{
    Q_OBJECT

public:
    static constexpr int collapsedHeight = 150;
    static constexpr int animationDuration = 300; // ms

    SceneNumbersDialog(QWidget &mainWindow, EditorController &controller);
    ~SceneNumbersDialog() override;

    void show();
    void numberRenumberAction(QAbstractButton *sender) override;
    void ok() override;

    // The running collapse or expansion; null when none runs.
    QAbstractAnimation *animation() const;

    // The first number typed: the integer in the text, 1 when it is empty or no integer.
    static int firstNumber(const QString &text);

private:
    void animateTo(int height, qreal opacity);

    QPointer<QAbstractAnimation> m_animation;
};
