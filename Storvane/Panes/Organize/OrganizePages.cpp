#include "OrganizePages.h"

#include "Characters/OrganizeCharactersViewController.h"
#include "Locations/OrganizeLocationsViewController.h"
#include "Props/OrganizePropsViewController.h"

#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"

#include "Services/Localization.h"
#include "Services/NamedColors.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

OrganizePages &OrganizePages::of(PaneDescription &description)
{
    if (auto *pages = dynamic_cast<OrganizePages *>(description.paneServices.get()))
        return *pages;
    auto made = std::make_shared<OrganizePages>();
    OrganizePages &pages = *made;
    // The reference taken above stays good: the move hands over ownership of the object and leaves
    // the object where it is.
    description.paneServices = std::move(made);
    return pages;
}

OrganizePages::OrganizePages()
{
    const std::pair<QString, LocalizedString> standIns[] = {
        {sociogramSplit(), LocalizedString::ORGANIZE_TOOLBAR_SOCIOGRAM},
        {characters(), LocalizedString::ORGANIZE_TOOLBAR_CHARACTERS},
        {locations(), LocalizedString::ORGANIZE_TOOLBAR_LOCATIONS},
        {props(), LocalizedString::ORGANIZE_TOOLBAR_PROPS},
    };
    for (const auto &standIn : standIns) {
        // The lambda copies the name and the title key because the array is gone once the
        // constructor returns; the title's text is looked up when a page is made.
        add(standIn.first, [name = standIn.first, title = standIn.second](const OrganizePageContext &) -> QWidget * {
            return new OrganizeStandInPage(name, loc(title));
        });
    }
    add(sociogramSplit(), [](const OrganizePageContext &context) -> QWidget * {
        // The pointers are dereferenced below, so a null one must end here; create() then answers
        // null.
        if (!context.controller || !context.packageManager || !context.paneDescription)
            return nullptr;
        auto *split = new SociogramSplitViewController(*context.controller, *context.packageManager,
                                                       *context.paneDescription);
        // An empty jump is not passed on, so it cannot overwrite what the split already has.
        if (context.goToChar)
            split->goToChar = context.goToChar;
        split->printerChooser = context.printerChooser;
        split->page()->saveChooser = context.saveChooser;
        return split;
    });
    add(characters(), [](const OrganizePageContext &context) -> QWidget * {
        return new OrganizeCharactersViewController(context);
    });
    add(locations(), [](const OrganizePageContext &context) -> QWidget * {
        return new OrganizeLocationsViewController(context);
    });
    add(props(), [](const OrganizePageContext &context) -> QWidget * {
        return new OrganizePropsViewController(context);
    });
}

OrganizePages::Factory OrganizePages::add(const QString &name, Factory factory)
{
    Factory before;
    if (const auto found = m_factories.find(name); found != m_factories.end())
        before = std::move(found->second);
    m_factories[name] = std::move(factory);
    return before;
}

QWidget *OrganizePages::create(const QString &name, const OrganizePageContext &context) const
{
    const auto found = m_factories.find(name);
    // An empty factory counts as an unknown name: add() answers an empty one for a new name, and
    // once that is put back, calling it would throw.
    if (found == m_factories.end() || !found->second)
        return nullptr;
    return found->second(context);
}

OrganizeStandInPage::OrganizeStandInPage(const QString &name, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(name);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("standInTitle"));
    QFont font = heading->font();
    font.setPointSizeF(20);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    auto *line = new QLabel(tr("This page is not available yet."), this);
    line->setAlignment(Qt::AlignCenter);
    QPalette grey = line->palette();
    grey.setColor(QPalette::WindowText, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    line->setPalette(grey);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(heading);
    layout->addWidget(line);
    layout->addStretch(1);
}

void OrganizeStandInPage::paintEvent(QPaintEvent *)
{
    // Painted, not set in the palette, so that a change of appearance shows at the next paint.
    QPainter painter(this);
    painter.fillRect(rect(), namedColorPaperColor().current());
}
