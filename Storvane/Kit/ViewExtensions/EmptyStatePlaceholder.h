#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The empty-state placeholder that covers the content of a pane or list while it has nothing to show:
// a centred title and explanation, an optional picture and an optional action button.
class NothingToSeeHereView : public QWidget
{
    Q_OBJECT

public:
    NothingToSeeHereView(bool drawLineOnTop, const QColor &bgColor);

    bool drawLineOnTop() const { return m_drawLineOnTop; }
    QColor bgColor() const { return m_bgColor; }

    // The parts, for the owner's layout and for tests; the picture and the button may be absent.
    QLabel *textField() const { return m_text; }
    QLabel *imageView() const { return m_image; }
    QPushButton *actionButton() const { return m_button; }

    // Places the parts relative to the centre of the covered view's parent; the placeholder's size
    // follows that parent's.
    void layoutParts();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct PlaceholderBuilder;

    bool m_drawLineOnTop;
    QColor m_bgColor;
    QLabel *m_text = nullptr;
    QLabel *m_image = nullptr;
    QPushButton *m_button = nullptr;
    bool m_textRaisedForAction = false;
};

// The same placeholder on the platform's material background; it draws nothing of its own.
class NothingToSeeHereViewEV : public NothingToSeeHereView
{
    Q_OBJECT

public:
    explicit NothingToSeeHereViewEV(bool drawLineOnTop);

protected:
    void paintEvent(QPaintEvent *event) override;
};

struct PlaceholderRequest
{
    bool effectView = false;
    QString title;
    QString explanation;
    QWidget *root = nullptr;  // where old placeholders are looked for; the cover's parent when null
    QWidget *cover = nullptr; // the view to cover
    bool hideIf = false;      // show the placeholder
    qreal width = 300;        // the text's width
    bool drawLineOnTop = false;
    std::optional<QString> actionLabel;
    std::function<void(QWidget *)> action; // none when empty
    QColor bgColor;
    std::optional<QImage> image;
};

namespace EmptyState {

// Removes every placeholder under the root and, when asked, covers the cover with a new one. Nothing
// happens at all without a cover or for a cover that has no parent. Answers the new placeholder.
NothingToSeeHereView *toggle(const PlaceholderRequest &request);

// Removes every placeholder found in the view and its descendants.
void remove(QWidget *fromView);

} // namespace EmptyState
