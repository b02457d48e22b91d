/*
 * Gives the list tests a document to work on and a list delegate they can configure. ListDocument
 * opens a generated screenplay in a package, lays out one controller and ties it to a selection
 * through a SelectionFollower. A test fills in the fields of a TestCharacterDelegate, hands it to
 * makeList, which passes it on to the list, and reaches it again through testDelegate to read what
 * the list asked. Model changes are posted by settle(), so checks that depend on them come after
 * it. The delegate refers to the document, which therefore has to outlive the list.
 */
#pragma once

#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListView.h"

#include "EditorTestSupport.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/SelectionObjects.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Hands the controller's object-store changes to a selection, so that deleted objects leave it, as the
// pane description does for a window.
class SelectionFollower final : public EditorDelegate
{
public:
    explicit SelectionFollower(SelectionObjects &selection) : m_selection(selection) { }
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override
    {
        ObjectChanges changes;
        changes.inserted = info.inserted();
        changes.updated = info.updated();
        changes.deleted = info.deleted();
        changes.changedKeys = info.changes();
        m_selection.coreDataNotification(changes);
    }

private:
    SelectionObjects &m_selection;
};

// Records what a list hears of the window's selection.
class SelectionRecorder final : public SelectionObjectsDelegate
{
public:
    void selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind, const SelectedObjects &objects,
                                   bool) override
    {
        // Other kinds are dropped. What is pushed is a copy, so earlier entries stay as they were
        // when the selection moves on.
        if (kind == SelectionObjectsKind::character)
            heard.push_back(objects);
    }
    std::vector<SelectedObjects> heard;
};

// A generated screenplay (its cast are the characters) opened in a package, one main controller laid
// out, and the window's selection of planning objects with its follower; virtual time.
struct ListDocument
{
    explicit ListDocument(const ScriptOptions &script = ScriptOptions{3, 3, 12}, int furtherRevisions = 0)
        : ListDocument(QStringLiteral("Screenplay"), script, furtherRevisions)
    {
    }
    ListDocument(const QString &templateName, const ScriptOptions &script, int furtherRevisions)
    {
        EditorTestSupport::DocumentSpec spec;
        spec.templateName = templateName;
        spec.script = script;
        // With 1 here the store holds the characters of two revisions, twice as many as with 0,
        // and characters() returns both sets.
        spec.furtherRevisions = furtherRevisions;
        session = packages.open(packages.makePackage(QStringLiteral("List.storvane"), spec));
        // Throws instead of using QVERIFY, which would merely return from the constructor and let
        // the test go on with a null session.
        if (!session)
            throw std::runtime_error("the package did not open");
        auto made = session->makeController(true);
        if (!made.ok())
            throw std::runtime_error(made.error().message().toStdString());
        controller = made.value();
        controller->setup();
        selection.activate();
        controller->setSelectionObjects(&selection);
        controller->delegates().add(follower, false);
        // The selection and the follower are in place before the clock moves, so whatever the
        // set-up deferred runs with both connected.
        packages.advance(10);
    }
    // This body runs before any member goes, so the follower is taken off while it and the
    // controller still exist. The members then go in reverse order: follower, selection, session,
    // packages.
    ~ListDocument() { controller->delegates().remove(follower); }

    ObjectContext &context() const { return *session->packageManager().objectContext(); }
    PackageManager &packageManager() const { return session->packageManager(); }
    Revision &revision() const { return controller->revision(); }
    // Ends the pass: the change is posted, the dispatcher flushes, deferred steps run.
    void settle()
    {
        context().processPendingChanges();
        packages.advance(10);
    }
    std::vector<Charakter *> characters() const
    {
        // The request gets no predicate here, so the characters of every revision come back;
        // ofRevision() in the list tests narrows them down.
        return context().fetch(Charakter::fetchRequest());
    }
    Charakter *character(const QString &name) const
    {
        // The first match wins, and null means that no character has the name. The comparison is
        // exact, including case.
        for (Charakter *charakter : characters())
            if (charakter->name() == name)
                return charakter;
        return nullptr;
    }
    Charakter *addCharacter(const QString &name)
    {
        // The character belongs to the controller's revision. Nothing is posted yet: a list shows
        // it once settle() has run.
        Charakter *charakter = Charakter::create(&revision());
        charakter->setName(name);
        return charakter;
    }

    // The order of these members matters: the session comes from the packages and has to go before
    // them, and the follower holds a reference to the selection. The controller is a plain pointer
    // obtained from the session and is not deleted here.
    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;
    SelectionObjects selection;
    SelectionFollower follower{selection};
};

// A character list whose every hook can be set by the test; it records what the list asks.
class TestCharacterDelegate : public ListViewDelegate<Charakter>
{
public:
    // Without a selection the list gets a null pointer in its place. In the initializers
    // "document" means the parameter, since the member of that name is bound only after the base
    // class is built.
    TestCharacterDelegate(ListDocument &document, bool withSelection = true)
        : ListViewDelegate<Charakter>(*document.controller, document.packageManager(),
                                      withSelection ? &document.selection : nullptr)
        , document(document)
    {
    }
    // Over a selection of the test's own, which may go before the list.
    TestCharacterDelegate(ListDocument &document, SelectionObjects &selection)
        : ListViewDelegate<Charakter>(*document.controller, document.packageManager(), &selection)
        , document(document)
    {
    }

    std::shared_ptr<ListRowView> view(ListView<Charakter> &, Charakter *element, QSizeF, int) override
    {
        // Counts rows that are built, not rows bound to another element by reuse(), so a test can
        // tell how many the list needed.
        ++rowsMade;
        return std::make_shared<DefaultListViewRow<Charakter>>(*this, element, false);
    }
    void reuse(ListRowView &rowView, Charakter *element, int) override
    {
        // The cast holds because view() above makes no other type of row; a subclass that returns
        // another one must override this too.
        static_cast<DefaultListViewRow<Charakter> &>(rowView).reuse(element);
    }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }
    bool isSmaller(Charakter *element, Charakter *than) override
    {
        // By default this is the plain QString comparison, the same one sortedNames() in the list
        // tests sorts by, so the two orders can be compared directly.
        return order ? order(element, than) : element->name() < than->name();
    }
    bool shouldBeShown(Charakter *element, const QString &string) override
    {
        // The text is recorded as it came and trimmed only for the match: " ann " is noted with
        // its blanks, yet finds "ANNA". There is one entry per question, so the size of the record
        // also tells how many elements the list asked about.
        searches << string;
        return string.trimmed().isEmpty() || element->name().contains(string.trimmed(), Qt::CaseInsensitive);
    }
    QString labelValue(Charakter *element) override { return element->name(); }
    std::optional<QString> secondaryLabelValue(Charakter *element) override
    {
        return secondary ? std::optional<QString>(secondary(element)) : std::nullopt;
    }
    std::vector<ListViewDelegateAttribute> with() override { return attributes; }
    qreal rowHeight() override { return height; }
    ListCardinality cardinality() override { return limits; }
    bool lineOnTop() override { return topLine; }
    bool lineOnMiddle() override { return middleLine; }
    bool showActionsGear() override { return gear; }
    bool showTrashInsteadOfGear() override { return trash; }
    std::vector<QString> restrictors() override { return restrictions; }
    void performRestriction(int action) override { restricted.push_back(action); }
    std::vector<Action> actions(Charakter *element) override { return actionsOf ? actionsOf(element) : std::vector<Action>{}; }
    Charakter *create() override
    {
        // The name is chosen to sort behind the generated cast, so a test can expect the new row
        // at the end of the list.
        Charakter *made = document.addCharacter(QStringLiteral("ZED NEW"));
        return made;
    }
    void destroy(ListView<Charakter> &, Charakter *element) override { document.context().deleteObject(element); }
    bool acceptsClick() override { return clickList; }
    void clicked(Charakter *element) override { clickedElements.push_back(element); }
    void selected(Charakter *element) override { selectedElements.push_back(element); }
    bool acceptsDoubleClick() override { return doubleClicks; }
    void doubleClicked(Charakter *element, ListRowView *) override { doubleClickedElements.push_back(element); }
    bool allowsEmptySelection() override { return emptySelectionAllowed; }
    bool isWeaklyAccented() override { return weaklyAccented; }
    bool isEditable() override { return editable; }
    void whenEdit(Charakter *element, const QString &string) override { edits.push_back({element, string}); }
    bool plus() override { return withPlus; }
    void plusClicked(Charakter *element) override { plusElements.push_back(element); }
    std::optional<QColor> circleColor(Charakter *element) override
    {
        return circle ? std::optional<QColor>(circle(element)) : std::nullopt;
    }
    std::optional<QImage> icon(Charakter *element) override
    {
        return iconOf ? std::optional<QImage>(iconOf(element)) : std::nullopt;
    }
    std::optional<QImage> secondaryIcon(Charakter *element) override
    {
        return secondaryIconOf ? std::optional<QImage>(secondaryIconOf(element)) : std::nullopt;
    }
    QString toolTipOfSecondaryIcon(Charakter *element) override { return QStringLiteral("about ") + element->name(); }
    void extraTouchBarItems(TouchBarBuilder &) override { ++extraItemsAsked; }

    ListDocument &document;
    std::vector<ListViewDelegateAttribute> attributes;
    ListCardinality limits{1, 1};
    qreal height = 28;
    bool topLine = false;
    bool middleLine = true;
    bool gear = false;
    bool trash = false;
    bool clickList = false;
    bool doubleClicks = false;
    bool emptySelectionAllowed = false;
    bool weaklyAccented = true;
    bool editable = false;
    bool withPlus = false;
    std::vector<QString> restrictions;
    // Each of these functions may stay empty. The hook that calls it tests it first and falls back
    // to the name order, to no value or to no actions, where calling an empty std::function would
    // throw.
    std::function<bool(Charakter *, Charakter *)> order;
    std::function<QString(Charakter *)> secondary;
    std::function<QColor(Charakter *)> circle;
    std::function<QImage(Charakter *)> iconOf;
    std::function<QImage(Charakter *)> secondaryIconOf;
    std::function<std::vector<Action>(Charakter *)> actionsOf;

    // From here on the delegate only records. Tests clear a record before the step they measure,
    // and the element pointers in them are not owned.
    QStringList searches;
    std::vector<int> restricted;
    std::vector<Charakter *> clickedElements;
    std::vector<Charakter *> selectedElements;
    std::vector<Charakter *> doubleClickedElements;
    std::vector<Charakter *> plusElements;
    std::vector<std::pair<Charakter *, QString>> edits;
    int rowsMade = 0;
    int extraItemsAsked = 0;
};

// A list of the document's characters made with a delegate the test configured first.
inline std::unique_ptr<ListView<Charakter>> makeList(std::unique_ptr<TestCharacterDelegate> delegate,
                                                     bool transparent = false, QSizeF size = QSizeF(300, 400),
                                                     bool noPredicate = false)
{
    // The list's constructor takes noPredicate before the size, the reverse of this function's
    // order; both flags are bool, so the compiler would not notice them being swapped.
    return std::make_unique<ListView<Charakter>>(transparent, noPredicate, size, std::move(delegate));
}

inline TestCharacterDelegate &testDelegate(ListView<Charakter> &list)
{
    // Valid only for a list made with a TestCharacterDelegate or a subclass of it; the cast is not
    // checked at run time.
    return static_cast<TestCharacterDelegate &>(list.delegate());
}

inline QStringList names(const std::vector<Charakter *> &characters)
{
    QStringList list;
    for (Charakter *charakter : characters)
        list << charakter->name();
    return list;
}
