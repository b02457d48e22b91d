#pragma once

#include <QWidget>

// The composition an input method is building (a dead key waiting, a word before its candidate is
// chosen), drawn underlined at the caret over the page. It is never part of the document: only the
// committed text is typed. Lies in the editor's overlay and lets the mouse through. Main thread only.
class InputMethodPreedit final : public QWidget
{
public:
    explicit InputMethodPreedit(QWidget &overlay);

    const QString &text() const { return m_text; }
    // Shows the text with its left edge at the caret and the caret's height; an empty text hides it.
    void showAt(const QString &text, const QRect &caret);
    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont(int caretHeight) const;

    QString m_text;
};
