/*
 * Lists the document's props and reports on the selected ones. The view controller describes its
 * group in kind(), which holds the names, the filter options, the texts and the function that
 * builds the report, and hands that to the base class at construction. The list works through a
 * delegate that orders, labels, creates and deletes props, with the pane's selection shared
 * between them.
 */
#include "Panes/Analyze/Props/AnalyzePropsViewController.h"

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/PropsListViewController.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/UndoStep.h"
#include "Model/ContextFactories.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Reports/PropsReporter.h"
#include "Services/Localization.h"

AnalyzePropsListDelegate::AnalyzePropsListDelegate(EditorController &controller, SelectionObjects *selectionObjects,
                                                   QWidget *parentView, PackageManager &packageManager)
    : AnalyzeListDelegate<Props>(controller, packageManager, selectionObjects, parentView)
{
}

bool AnalyzePropsListDelegate::isSmaller(Props *element, Props *than)
{
    return listedBefore(*element, *than, &Props::name);
}

Props *AnalyzePropsListDelegate::create()
{
    ObjectContext *context = packageManager->objectContext();
    // Without an object context, or in a document that cannot be edited, nothing is created and
    // the caller gets null.
    if (!context || !controller->editable())
        return nullptr;
    Revision *revision = &controller->revision();
    QList<std::optional<QString>> names;
    for (Props *props : Props::find(*revision)) {
        // The raw value is read instead of name() so that a missing name goes in as an empty
        // optional, distinct from a name that is an empty string.
        const QVariant name = props->value(QStringLiteral("name"));
        names.append(name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt);
    }
    return newProps(*context, revision, loc(LocalizedString::DOCUMENT_PROPS_UNNAMED, NamesInUse(names)));
}

void AnalyzePropsListDelegate::destroy(ListView<Props> &, Props *element)
{
    // The deletion goes through the prop's own context, so a prop without one is left alone. It
    // runs inside an undo step.
    if (element && element->context())
        UndoStep::run(*controller, QStringLiteral("Delete Prop"), [element] { element->context()->deleteObject(element); });
}

QString AnalyzePropsListDelegate::labelValue(Props *element)
{
    const QString name = element->name();
    // For display only: the stored name stays empty, and isSmaller() sorts by that name, not by
    // this text.
    return name.isEmpty() ? QStringLiteral("E1112") : name;
}

AnalyzeElementGroupViewController::Kind AnalyzePropsViewController::kind()
{
    using Sources = AnalyzeElementReporterViewController::Sources;
    // The initializers are positional and must keep the order of the fields of Kind.
    // QT_TRANSLATE_NOOP only marks the option titles for translation; the lookup comes later and
    // needs the same context name.
    return {
        QStringLiteral("AnalyzeProps"),
        QStringLiteral("_apvc"),
        SelectionObjectsKind::organizeProps,
        {QStringLiteral("AnalyzePropsFilterViewController"),
         {
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Summary"), FilterNames::showSummary},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Description"), FilterNames::chDescription},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Web links"), FilterNames::showWebLinks},
         }},
        {QStringLiteral("AnalyzePropsReporterViewController"), LocalizedString::ANALYZE_PROPS_LIST_TITLE,
         LocalizedString::ANALYZE_PROPS_LIST_TEXT, AnalyzeEmptyPictures::Kind::props,
         [](const Sources &sources, const ReportController *document, bool dark) {
             // The reporter lives for this one expression, and the lambda captures nothing: what
             // it needs comes in through its arguments.
             return PropsReporter(sources.view, AnalyzeGenericReporterViewController::elementsOf<Props>(sources.elements),
                                  sources.filters, sources.locator, dark, document, sources.pictures)
                 .report();
         },
         {}},
    };
}

AnalyzePropsViewController::AnalyzePropsViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeElementGroupViewController(context, kind(), parent)
{
    m_list = new PropsListViewController;
    setUpElements(m_list, context);

    auto delegate = std::make_unique<AnalyzePropsListDelegate>(*context.controller, selectionObjects(), this,
                                                               *context.packageManager);
    // The same two texts that kind() gives the reporter.
    delegate->emptyMessageTitle = loc(LocalizedString::ANALYZE_PROPS_LIST_TITLE);
    delegate->emptyMessageText = loc(LocalizedString::ANALYZE_PROPS_LIST_TEXT);
    // Taken before the move, which leaves the local pointer empty.
    m_listDelegate = delegate.get();
    m_list->listViewDelegate = std::move(delegate);
    m_list->loadViewIfNeeded();
}

ManagedObject *AnalyzePropsViewController::firstElement() const
{
    // The first in the story bible's own order; the list's sorting is not consulted.
    const std::vector<Props *> props = controller()->storyBible().allProps();
    return props.empty() ? nullptr : props.front();
}
