#include "WritePropsViewController.h"

#include "InspectorPaneLayout.h"
#include "PlanningPaneParts.h"
#include "WritePropsListDelegate.h"

#include "Kit/Panes/Jumps.h"
#include "EditorView/EntityPictures.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/ListView.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/EditorController.h"
#include "Model/ContextFactories.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int propPictureSide = 64;

} // namespace

WritePropsViewController::WritePropsViewController() = default;

WritePropsViewController::~WritePropsViewController() = default;

QWidget *WritePropsViewController::loadView()
{
    InspectorPaneLayout::SplitParts parts = InspectorPaneLayout::makeSplit();
    m_splitView = parts.splitView;
    m_scrollView = parts.details;
    m_propsImage = new SVImageView(m_scrollView);
    m_propsImage->setObjectName(QStringLiteral("propsImage"));
    m_propsImage->setFixedSize(propPictureSide, propPictureSide);
    m_propsImage->setAlignment(Qt::AlignCenter);
    m_propsName = new BoundTextField(m_scrollView);
    m_propsName->setObjectName(QStringLiteral("propsName"));
    m_growableScrollView = new GrowableScrollView(m_scrollView);

    auto *layout = new QVBoxLayout(m_scrollView);
    const int margin = InspectorPaneLayout::detailsMargin;
    layout->setContentsMargins(margin, margin, margin, margin);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_propsImage, 0, Qt::AlignTop);
    header->addWidget(m_propsName, 1, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addWidget(m_growableScrollView);
    layout->addStretch(1);
    return parts.root;
}

void WritePropsViewController::viewDidLoad()
{
    m_propsDescription = new BoundTextView;
    m_propsDescription->setObjectName(QStringLiteral("propsDescription"));
    m_propsDescription->setGeometry(QRect(QPoint(0, 0), m_growableScrollView->size()));
    m_growableScrollView->set(m_propsDescription, m_growableScrollView->height(), true);
    editThroughController({m_propsDescription, m_propsName});

    m_propsImage->packageManager = packageManager();
    m_propsImage->mainAction = [this](const QString &fileName) { addImage(fileName); };
    m_propsName->setUppercased();

    EditorController *editor = controller();
    if (editor && packageManager()) {
        auto delegate = std::make_unique<WritePropsListDelegate>(*editor, *packageManager(), selectionObjects(), *this,
                                                                 window());
        delegate->emptyMessageTitle = loc(LocalizedString::WRITER_PROPS_LIST_TITLE);
        delegate->emptyMessageText = loc(LocalizedString::WRITER_PROPS_LIST_TEXT);
        WritePropsListDelegate *made = delegate.get();
        delegate->setAction(loc(LocalizedString::WRITER_PROPS_LIST_CREATE),
                            [this, made](QWidget *) { selectProps(made->create(), false); });
        m_propsDelegate = made;
        m_listView = new ListView<Props>(false, false, QSizeF(200, 200), std::move(delegate));
        m_listView->setObjectName(QStringLiteral("propsList"));
    }
    preparSplitViewWhenDidLoad(m_splitView, m_listView, splitKeyName());
}

void WritePropsViewController::viewWillAppear()
{
    if (m_listView)
        m_listView->enable();
    if (selectedProps()) {
        selected();
        refreshBottom();
    } else if (m_listView && !m_listView->filteredData.empty()) {
        selectProps(m_listView->rows().front(), true);
    } else {
        selected();
        refreshBottom();
    }
    prepareSplitViewWhenWillAppear(*m_splitView);
}

void WritePropsViewController::viewWillDisappear()
{
    if (m_listView)
        m_listView->disable();
}

Props *WritePropsViewController::selectedProps() const
{
    return PlanningPaneParts::firstSelected<Props>(selectionObjects(), SelectionObjectsKind::props);
}

void WritePropsViewController::selected()
{
    if (!isViewLoaded())
        return;
    Props *props = selectedProps();
    m_propsDescription->bind(props, QStringLiteral("details"), packageManager(), {}, false);
    m_propsName->setUppercased();
    m_propsName->bind(props, QStringLiteral("name"), packageManager(), {}, false);
}

void WritePropsViewController::refreshBottom()
{
    if (!isViewLoaded())
        return;
    Props *props = selectedProps();
    std::optional<QImage> picture;
    if (props && !props->mediaAsArray().empty() && packageManager())
        picture = EntityPictures::picture(*props, *packageManager(), CacheVersion::mediumRoundedGrayBorder);
    const QImage shown = picture.value_or(
        PlanningPaneParts::placeholder(PlanningPaneParts::Placeholder::props, packageManager()));
    m_propsImage->setPixmap(
        QPixmap::fromImage(shown.scaled(propPictureSide, propPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    InspectorPaneLayout::showDetails(*m_scrollView, props != nullptr);
    if (EditorController *editor = controller())
        PlanningPaneParts::setEditable(*view(), PlanningPaneParts::newestRevisionShown(*editor));
}

void WritePropsViewController::addImage(const QString &fileName)
{
    Props *props = selectedProps();
    EditorController *editor = controller();
    ObjectContext *context = packageManager() ? packageManager()->objectContext() : objectContext();
    if (!props || !editor || !context)
        return;
    editor->structuralEdit(QStringLiteral("Add Picture"), [&] {
        PropsMedia *media = newPropsMedia(*context, &editor->revision(), props, fileName, QStringLiteral("-"));
        props->addToMedia(media);
        props->orderMedia();
    });
}

void WritePropsViewController::go()
{
    Props *props = selectedProps();
    WriterDescription *description = paneDescription();
    JumpingDocument *document = description ? Jumps::documentOf(description->document()) : nullptr;
    if (props && document)
        Jumps::toProps(*document, *props);
}

void WritePropsViewController::revisionChanged()
{
    EditorController *editor = controller();
    if (!editor || !m_listView)
        return;
    m_listView->setPredicate(Predicate(QStringLiteral("revision == %@"), {&editor->revision()}));
    selectProps(m_listView->filteredData.empty() ? nullptr : m_listView->rows().front(), false);
}

void WritePropsViewController::selectFirst()
{
    if (!m_listView)
        return;
    m_listView->reload();
    if (!m_listView->filteredData.empty())
        selectProps(m_listView->rows().front(), false);
}

void WritePropsViewController::selectionChanged(BaseItem *item, BaseItem *oldItem)
{
    if (oldItem && oldItem == item)
        return;
    if (m_listView)
        m_listView->reload();
}

void WritePropsViewController::coreDataChanged(const CoreDataNotificationObject &info)
{
    if (!PlanningPaneParts::changesPlanningDetails(info))
        return;
    if (Props *props = selectedProps(); props && packageManager())
        ImageCache::of(*packageManager()).clear(ImageCache::keyOf(*props));
    refreshBottom();
}

void WritePropsViewController::selectProps(Props *props, bool forceDelegation)
{
    SelectionObjects *selection = selectionObjects();
    if (!selection)
        return;
    selection->select(SelectionObjectsCategory::select, SelectionObjectsKind::props,
                      props ? std::optional<SelectedObject>(static_cast<ManagedObject *>(props)) : std::nullopt, true,
                      SelectionMode::set, forceDelegation);
}

void WritePropsViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                         const SelectedObjects &, bool)
{
    selected();
    refreshBottom();
}
