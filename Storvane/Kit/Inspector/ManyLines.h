#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class SVButton;

// Edits one string value as a list of one-line fields, one per line of the value, each with a delete
// button, and an add button beside the title. The lines shown change only through set(value): an edit
// reports the new value through `action`, the owner writes it, and the refresh that follows rebuilds the
// lines. Adding a line grows the control and moves the views below it in the parent.
class ManyLines : public QWidget
{
    Q_OBJECT

public:
    explicit ManyLines(const QString &title, QWidget *parent = nullptr);

    static constexpr qreal delta = 27;   // the vertical pitch of the lines
    static constexpr qreal padding = 30; // the y of the first line, below the title

    std::function<void(const QString &)> action = [](const QString &) {};
    QString value;
    // Set while the objects shown differ; nothing else follows from it.
    bool disabled = false;
    QList<QLineEdit *> textFields;
    QList<SVButton *> garbageCans;
    SVButton *plusButton = nullptr;
    QString title;
    std::optional<int> selectedField;

    // The texts of the fields joined by line feeds.
    QString textFieldsToString() const;
    // Shows a value, rebuilding the lines unless it already shows that non-empty value.
    void set(const QString &value);
    void addRow(const QString &string);

    void plusClicked();
    void garbaged(SVButton *sender);
    void oneTextFieldChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Return in a line: a new empty line after it, which gets the focus after the refresh.
    void insertLineAfter(int index);
    void placeHeader();
    static void focusAtStart(QLineEdit *field);

    QLabel *m_titleLabel = nullptr;
};
