#pragma once

#include "InsertorOption.h"
#include "EditorView/InsertorPort.h"

#include "Foundation/Result.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class EditorController;
class EditorViewValve;
class InsertorView;
class Popover;
class QFileDialog;

// The insertor of one document window: the popover in which the author picks the kind of the next
// paragraph. Asked (Return, text where no text can go, the touch bar), it sets a structural notch, puts
// an empty paragraph of the likely next kind at the caret when the caret's paragraph has text, and, after
// the dispatcher's next passes ("insertshow2", then "pop show"), shows the list beside the caret. Closing
// the popover applies the choice: typed text is inserted, a picked kind replaces the empty paragraph,
// the figure kind first asks for a picture file in a window-modal dialog; afterwards ("center") the caret
// is brought into sight. With "fast" on, a paragraph with text gets its follower without the popover.
//
// The popover is built by the interface "InsertorPopup" and owned here. The controller and the valve
// must outlive the popup, or the controller be gone first (the popup then does nothing). Main thread only.
class InsertorPopup final : public QObject, public InsertorPort
{
public:
    // The name of the interface that builds the popover and its view.
    static constexpr const char *interfaceName = "InsertorPopup";

    InsertorPopup(EditorController &controller, EditorViewValve &valve);
    ~InsertorPopup() override;

    // Outlets of the interface.
    QPointer<Popover> popover;
    QPointer<InsertorView> insertorView;

    // The entry point; with `showing` false the kind is inserted without asking.
    void show(bool showing);
    // The options for the paragraph at the caret, from the document's template.
    InsertorOptions optionsFor(const BaseItem &item) const;
    // Fills, sizes and shows the popover (the last step deferred to "pop show").
    void showPart2(std::vector<InsertorOption> options, std::optional<int> selected);
    // 60 plus the widest displayed title in the system font of 15 points, at least 167.
    static qreal popOverWidth(const std::vector<InsertorOption> &options);
    // The popover is on screen.
    bool open() const;
    void close();

    // The figure option's file dialog while it is open; null otherwise.
    QFileDialog *fileDialog() const;
    // Asks for the figure's picture file; a usable file (a PNG, JPEG or TIFF picture, or the first page
    // of a PDF) becomes the figure paragraph, any other is refused with a notice.
    void selectFile(const InsertorOption &option);
    // The file chosen in the dialog becomes the figure paragraph, or a notice on the window says why not.
    void figureFileChosen(const QString &path, const QString &templateItem);
    // The chosen file becomes the figure paragraph; answers why not when it cannot.
    Result<void, Failure> insertFigure(const QString &path, const QString &templateItem);

    // InsertorPort
    void showInsertor() override;
    bool takeKey(QKeyEvent &event) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool controllerAlive() const;
    void popoverWillClose();
    void popoverDidClose();
    void centerCaret();

    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
    EditorViewValve *m_valve;
    QPointer<QFileDialog> m_fileDialog;
    // The option whose empty paragraph the popup inserted when it opened. Closing on that same option
    // changes nothing more: replacing the paragraph with its twin would be an undo step of its own that
    // takes back nothing the user sees, after the one of Return.
    std::optional<InsertorOption> m_insertedOnShow;
    // Expires with the popup, so that its queued actions do nothing afterwards.
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
