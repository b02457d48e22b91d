/*
 * Keeps a pane's state for its window and passes it on to clones. Object-store changes travel from
 * the editor controller through SelectionFollower to the current selection objects. A clone is
 * built by the subclass's clone() and then filled by completeClone(), which first lets the writers
 * bring this description up to date when the rules ask for it.
 */
#include "PaneDescription.h"
#include "HelpSections.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Selection/SelectionObjects.h"

#include "ObjectStore/ObjectChanges.h"

#include "Foundation/FatalError.h"
#include "Services/Log.h"

#include <QDebug>
#include <QWidget>

// Hands the controller's gathered object-store changes to the description's selection objects, so that
// deleted objects leave them.
class PaneDescription::SelectionFollower final : public EditorDelegate
{
public:
    SelectionFollower(PaneDescription &description, EditorController &controller)
        : m_description(description)
        , m_controller(controller)
        , m_controllerLifetime(controller.lifetime())
    {
        controller.delegates().add(*this, false);
    }
    ~SelectionFollower() override
    {
        // The controller may go before the description; the expired token then keeps this from
        // touching it.
        if (!m_controllerLifetime.expired())
            m_controller.delegates().remove(*this);
    }
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override
    {
        ObjectChanges changes;
        changes.inserted = info.inserted();
        changes.updated = info.updated();
        changes.deleted = info.deleted();
        changes.changedKeys = info.changes();
        // The selection objects are looked up on each notification, since setSelectionObjects()
        // may have replaced them.
        m_description.selectionObjects().coreDataNotification(changes);
    }

private:
    PaneDescription &m_description;
    EditorController &m_controller;
    std::weak_ptr<const void> m_controllerLifetime;
};

PaneDescription::PaneDescription(QString title, PackageManager &packageManager, EditorController &editorController,
                                 ObjectContext *context, QWidget *window, QObject *document, bool main)
    : m_packageManager(&packageManager)
    , m_editorController(&editorController)
    , m_document(document)
    , m_main(main)
    , m_context(context)
    , m_window(window)
    , m_title(std::move(title))
    , m_selectionObjects(std::make_unique<SelectionObjects>())
    , m_follower(std::make_unique<SelectionFollower>(*this, editorController))
{
}

// Defaulted here because the header only declares the types that its unique pointers delete.
// m_follower is declared after m_selectionObjects, so it is destroyed first and leaves the
// controller while the selection objects still exist.
PaneDescription::~PaneDescription() = default;

QWidget *PaneDescription::window() const
{
    return m_window;
}

void PaneDescription::setSelectionObjects(std::unique_ptr<SelectionObjects> selectionObjects)
{
    if (!selectionObjects)
        fatalError(QStringLiteral("A pane description needs its selection objects"));
    // This deletes the former selection objects, so a reference taken from selectionObjects()
    // earlier is no longer valid.
    m_selectionObjects = std::move(selectionObjects);
}

static QString textOf(const QVariant &value)
{
    if (value.canConvert<QString>())
        return value.toString();
    QString text;
    QDebug(&text).nospace().noquote() << value;
    return text;
}

QString PaneDescription::description() const
{
    QString text;
    // A value 3 under the key k adds "k:3 ...", and the next entry follows without a further
    // space.
    for (auto it = dynamicValues.cbegin(); it != dynamicValues.cend(); ++it)
        text += it.key() + u':' + textOf(it.value()) + QStringLiteral(" ...");
    return text;
}

ObjectContext *PaneDescription::requireContext() const
{
    // cloneAs() calls this while it gathers the constructor arguments, so a missing context is
    // caught before any writer runs.
    if (!m_context)
        fatalError(QStringLiteral("A pane description was cloned without the document's object context"));
    return m_context;
}

void PaneDescription::completeClone(PaneDescription &copy, CloneRules rules)
{
    if (rules.runsSources) {
        // A copy: a writer may change the list.
        const auto writers = sources;
        // The writers run on this description, not on the copy, so what they put into
        // dynamicValues is there to be copied below.
        for (const auto &[owner, write] : writers)
            write(*this);
    }
    if (rules.copiesValues)
        copy.dynamicValues = dynamicValues;
    copy.setSelectionObjects(m_selectionObjects->clone());
    copy.m_helpSections = m_helpSections;
    copy.paneServices = paneServices;
}

void PaneDescription::showHelp(const QString &section) const
{
    if (m_helpSections)
        m_helpSections->showSection(section);
    else
        logw(QStringLiteral("help asked for section %1").arg(section));
}
