#pragma once

#include <QPointer>
#include <QString>
#include <QVariantHash>

#include <functional>
#include <map>
#include <memory>

class EditorController;
class HelpSections;
class ObjectContext;
class PackageManager;
class QWidget;
class SelectionObjects;

// What a pane's own layer keeps for the pane beside its description (the Organize pane's page makers,
// ...): the Kit cannot name it, so the pane's layer derives from this and finds its own by a cast.
class PaneServices
{
public:
    virtual ~PaneServices() = default;
};

// What one pane needs of its window, and the pane's state while it is not shown. A document makes one
// description per pane for its main window; a further window gets clones (clone()), so that it opens on
// the same state with its own editor controller and its own copy of the planning-object selection.
//
// A description owns its selection objects and nothing else: the package manager, the editor controller
// and the object context belong to the document, which keeps its descriptions only while they live.
// The window and the document are weak (null once gone). The selection objects follow the controller's
// object-store changes (deleted objects leave them) through an editor delegate that the description
// registers with its controller and removes when it goes. Main thread only.
class PaneDescription
{
public:
    // Writes its owner's state into the description it is given.
    using StateWriter = std::function<void(PaneDescription &)>;

    // The selection objects start empty, for this window. The controller must be made by
    // EditorController::create (it takes the description's delegate).
    PaneDescription(QString title, PackageManager &packageManager, EditorController &editorController,
                    ObjectContext *context, QWidget *window, QObject *document, bool main);
    virtual ~PaneDescription();

    PaneDescription(const PaneDescription &) = delete;
    PaneDescription &operator=(const PaneDescription &) = delete;

    PackageManager &packageManager() const { return *m_packageManager; }
    EditorController &editorController() const { return *m_editorController; }
    QObject *document() const { return m_document; }
    // True for the descriptions of the document's main window, false for clones.
    bool main() const { return m_main; }
    ObjectContext *context() const { return m_context; }
    QWidget *window() const;
    const QString &title() const { return m_title; }
    SelectionObjects &selectionObjects() const { return *m_selectionObjects; }
    void setSelectionObjects(std::unique_ptr<SelectionObjects> selectionObjects);
    // Where the pane's help goes: the port the document was given, taken over by clones. Not owned; it
    // outlives the description. None until set.
    HelpSections *helpSections() const { return m_helpSections; }
    void setHelpSections(HelpSections *sections) { m_helpSections = sections; }
    // Opens the manual at the section through the help port; without one the request is only logged.
    void showHelp(const QString &section) const;

    // The screen shown inside the pane writes its state into this description through it.
    std::function<void()> update = [] {};
    // Further state writers, one per owner (any object's address), run before a Write or Organize
    // description is cloned. An owner removes its entry before it goes.
    std::map<const void *, StateWriter> sources;
    // The pane's saved state by key; the panes and their screens choose the keys.
    QVariantHash dynamicValues;
    // The pane layer's services for this pane; none until its layer (or a test) sets them. Clones share
    // them.
    std::shared_ptr<PaneServices> paneServices;

    // The name under which the pane's class is registered (PaneRegistry).
    virtual QString paneClassName() const = 0;
    // A description of the same class for another window of the document, with `main` false. The
    // document's object context must still exist (the document is open).
    virtual std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) = 0;

    // For each value, in no fixed order: key, ":", the value's text and " ...". Empty without values.
    QString description() const;

protected:
    struct CloneRules
    {
        // Every `sources` writer runs on this description first.
        bool runsSources = false;
        bool copiesValues = false;
    };
    // This description's context; a fatal error when the document has none any more.
    ObjectContext *requireContext() const;
    // The shared steps of every subclass's clone, on the new description `copy`: the sources (when the
    // rules ask), the values (when they ask) and a copy of the selection objects.
    void completeClone(PaneDescription &copy, CloneRules rules);
    // The clone of a subclass built like the panes' descriptions (package manager, editor controller,
    // context, window, document, `main`): a new Description for the window and controller with this
    // description's context and document and `main` false, completed with `rules`.
    template<class Description>
    std::unique_ptr<Description> cloneAs(QWidget &window, EditorController &controller, CloneRules rules)
    {
        auto copy = std::make_unique<Description>(packageManager(), controller, requireContext(), &window,
                                                  document(), false);
        completeClone(*copy, rules);
        return copy;
    }

private:
    class SelectionFollower;

    PackageManager *m_packageManager;
    EditorController *m_editorController;
    QPointer<QObject> m_document;
    bool m_main;
    ObjectContext *m_context;
    QPointer<QWidget> m_window;
    QString m_title;
    std::unique_ptr<SelectionObjects> m_selectionObjects;
    std::unique_ptr<SelectionFollower> m_follower;
    HelpSections *m_helpSections = nullptr;
};
