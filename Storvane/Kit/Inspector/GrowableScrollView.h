#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>

#include <optional>

class QTextEdit;

// Encloses a text view and grows with its text between a minimal and a maximal height. In frame mode
// it changes its own height and moves the siblings below it (the parent grows with it); in constraint
// mode it fixes its height instead and leaves the siblings to the parent's layout. It follows its text
// by itself: every change of the text's height runs relayout().
class GrowableScrollView : public QFrame
{
    Q_OBJECT

public:
    explicit GrowableScrollView(QWidget *parent = nullptr);

    // The frame at the end of the last frame-mode layout.
    std::optional<QRect> originalFrame;
    qreal minimalSize = 54;
    static constexpr qreal maximalSize = 300; // from here on the view stops following its text
    static constexpr qreal panicSize = 100;   // preferred without a text view
    bool shouldBeHiddenUsingConstraint = false;
    bool doLayoutWithConstraints = false;

    // Installs the text view (the view becomes its parent) and the mode.
    void set(QTextEdit *doc, std::optional<qreal> minSize, bool doLayoutUsingConstraints);
    QTextEdit *documentView() const { return m_doc; }

    qreal preferredHeight() const;

    // The growth rule: sizes the view to its preferred height and moves its neighbours by the change
    // since the previous frame-mode layout.
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QTextEdit> m_doc;
    bool m_inRelayout = false;
};
