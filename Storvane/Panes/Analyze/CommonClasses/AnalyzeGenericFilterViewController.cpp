/*
 * Builds a filter panel from a set of flags and turns its controls into filter values and back. A
 * control that was not asked for stays null, and the later methods test for that. User actions go
 * through updated(), which adjusts the scene details before it calls whenUpdated; restoring stays
 * silent. The paper is not among the filter values: it lives in the package's analysis print
 * settings, which beforeSelected() shows and changePaper() edits.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"

#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/PrintInfo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sizes are in points: 8.5 by 11 inches at 72 points to the inch.
constexpr QSizeF filterPanelLetterPaper{612, 792};
constexpr qreal filterPanelNarrowestPaper = 300;
// Index of "Medium" in the text size list; it serves as the starting size and as the fallback for
// an unusable stored one.
constexpr int filterPanelMiddleFontSize = 1;

} // namespace

AnalyzeGenericFilterViewController::AnalyzeGenericFilterViewController(QWidget *parent)
    : AnalyzeGenericFilterViewController(Controls(), parent)
{
}

AnalyzeGenericFilterViewController::AnalyzeGenericFilterViewController(const Controls &controls, QWidget *parent)
    : QWidget(parent)
{
    // updated() and restoreSharedControls() read m_scenes without a null test whenever a scene
    // detail exists, so details without the scenes box would crash there.
    Q_ASSERT(!controls.sceneDetails || controls.scenes);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    if (controls.fontSize) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Text size:"), this));
        m_fontSize = new QComboBox(this);
        m_fontSize->addItems({tr("Small"), tr("Medium"), tr("Large")});
        m_fontSize->setCurrentIndex(filterPanelMiddleFontSize);
        // activated is emitted when the user chooses an entry, not by setCurrentIndex, so
        // restoring a size asks for no new report.
        connect(m_fontSize, &QComboBox::activated, this, [this] { updated(); });
        row->addWidget(m_fontSize, 1);
        layout->addLayout(row);
    }
    // The check boxes a group asks for, in this order.
    using Filter = AnalyzeGenericFilterViewController;
    // Each row ties a flag in Controls to the member that receives the box, through pointers to
    // members. QT_TR_NOOP only marks the titles for translation; tr() translates them when the box
    // is made. The order of the rows is the order on the panel.
    const struct
    {
        bool Controls::*wanted;
        QCheckBox *Filter::*box;
        const char *title;
    } boxes[] = {
        {&Controls::newPageAfterEachElement, &Filter::m_newPage, QT_TR_NOOP("New page for each")},
        {&Controls::showMedia, &Filter::m_showMedia, QT_TR_NOOP("Media")},
        {&Controls::footnote, &Filter::m_footnote, QT_TR_NOOP("Page numbers")},
        {&Controls::characterPicture, &Filter::m_characterPicture, QT_TR_NOOP("Pictures")},
        {&Controls::showCards, &Filter::m_showCards, QT_TR_NOOP("Cards")},
        {&Controls::showGray, &Filter::m_showGray, QT_TR_NOOP("Grey rows")},
        {&Controls::scenes, &Filter::m_scenes, QT_TR_NOOP("Scenes")},
    };
    for (const auto &entry : boxes) {
        if (controls.*entry.wanted) {
            this->*entry.box = makeCheckBox(tr(entry.title));
            layout->addWidget(this->*entry.box);
        }
    }
    // The scene details stand indented below their check box.
    if (controls.sceneDetails) {
        // The explicit group keeps the three details exclusive and can be reached from each button
        // through group(), so that a panel can suspend the exclusiveness while it restores them.
        auto *group = new QButtonGroup(this);
        auto radio = [this, group, layout](const QString &title) {
            auto *button = new QRadioButton(title, this);
            group->addButton(button);
            auto *row = new QHBoxLayout;
            row->addSpacing(20);
            row->addWidget(button, 1);
            layout->addLayout(row);
            connect(button, &QRadioButton::clicked, this, [this] { updated(); });
            return button;
        };
        m_onlyChapters = radio(tr("Only chapters"));
        m_alsoSections = radio(tr("Also sections"));
        m_maxDetails = radio(tr("All details"));
        // One detail is chosen from the start, although all three are disabled because the scenes
        // box begins unchecked.
        m_onlyChapters->setChecked(true);
        for (QRadioButton *detail : {m_onlyChapters, m_alsoSections, m_maxDetails})
            detail->setEnabled(false);
    }
    // An empty place held open for addCheckBox(). A derived class adds its boxes after this
    // constructor has finished, and they still land above the stretch, the paper row and the print
    // button.
    m_ownControls = new QVBoxLayout;
    m_ownControls->setSpacing(6);
    layout->addLayout(m_ownControls);
    layout->addStretch(1);
    if (controls.paper) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Paper:"), this));
        m_statePS = new QLabel(QStringLiteral("-"), this);
        row->addWidget(m_statePS, 1);
        m_changePS = new QPushButton(tr("Change…"), this);
        connect(m_changePS, &QPushButton::clicked, this, [this] { changePaper(); });
        row->addWidget(m_changePS);
        layout->addLayout(row);
    }
    m_print = new QPushButton(tr("Print…"), this);
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    layout->addWidget(m_print);
    // changePaper() reads the printer's layout as soon as this returns, so the dialog has to run
    // to its end here and leave the choice in the printer it was given.
    pageSetupPanel = [](QPrinter &printer, QWidget *window) {
        QPageSetupDialog dialog(&printer, window);
        dialog.setWindowModality(Qt::WindowModal);
        return dialog.exec() == QDialog::Accepted;
    };
}

AnalyzeGenericFilterViewController::~AnalyzeGenericFilterViewController() = default;

// Makes and connects the box but does not place it; the caller adds it to a layout.
QCheckBox *AnalyzeGenericFilterViewController::makeCheckBox(const QString &title)
{
    auto *box = new QCheckBox(title, this);
    connect(box, &QCheckBox::clicked, this, [this] { updated(); });
    return box;
}

QCheckBox *AnalyzeGenericFilterViewController::addCheckBox(const QString &title)
{
    QCheckBox *box = makeCheckBox(title);
    m_ownControls->addWidget(box);
    return box;
}

FilterObject AnalyzeGenericFilterViewController::filters() const
{
    return FilterObject(FilterObject::Names{});
}

void AnalyzeGenericFilterViewController::restore(const QByteArray &)
{
}

void AnalyzeGenericFilterViewController::updated()
{
    // A panel without scene details has three null pointers here and never reaches m_scenes, which
    // may be null as well. The details are adjusted first, so whenUpdated finds the panel in its
    // final state.
    for (QRadioButton *detail : {m_onlyChapters, m_maxDetails, m_alsoSections})
        if (detail)
            detail->setEnabled(m_scenes->isChecked());
    whenUpdated();
}

void AnalyzeGenericFilterViewController::print()
{
    printFunction();
}

void AnalyzeGenericFilterViewController::beforeSelected()
{
    Q_ASSERT(m_packageManager);
    PackageMetadata *metadata = m_packageManager ? m_packageManager->metadata() : nullptr;
    if (!metadata)
        return;
    // A reference, so a replaced paper size changes the package's own settings and not a copy.
    PrintInfo &info = metadata->printInfoAnalyze();
    // The comparison is negated so that a NaN width fails it too; an infinite width is caught by
    // isfinite. A width of 280 becomes 612 by 792, one of 595 stays, and a missing size is left
    // missing.
    if (info.paperSize && !(info.paperSize->width() >= filterPanelNarrowestPaper && std::isfinite(info.paperSize->width())))
        info.paperSize = filterPanelLetterPaper;
    if (m_statePS)
        m_statePS->setText(info.paperName && !info.paperName->isEmpty() ? *info.paperName : QStringLiteral("-"));
}

void AnalyzeGenericFilterViewController::changePaper()
{
    PackageMetadata *metadata = m_packageManager ? m_packageManager->metadata() : nullptr;
    if (!metadata || !pageSetupPanel)
        return;
    PrintInfo &info = metadata->printInfoAnalyze();
    const PrintInfo remembered = info;
    QPrinter printer(QPrinter::HighResolution);
    // The printer carries the layout both ways: the panel opens with the current settings, and the
    // chosen layout is read back from the same object.
    printer.setPageLayout(info.pageLayout(printer.pageLayout()));
    // Cancelling returns before anything is written, and whenUpdated is not called.
    if (!pageSetupPanel(printer, window()))
        return;
    // A sheet outside the paper bounds is refused and leaves the settings as they were.
    if (!info.setPageLayout(printer.pageLayout()) || !info.paperSize) {
        // info refers to the live settings on which setPageLayout() has already worked, so the
        // copy taken earlier is written back. A missing paper size counts as refused too, because
        // the size is dereferenced below.
        info = remembered;
        return;
    }
    metadata->setAnalyzeSize(*info.paperSize);
    // Refreshes the paper label before the group hears of the change.
    beforeSelected();
    whenUpdated();
}

void AnalyzeGenericFilterViewController::restoreControl(QAbstractButton *control, const QJsonObject &json,
                                                        FilterNames filterName)
{
    if (!control)
        return;
    const QJsonValue value = json.value(rawValue(filterName));
    // A Boolean counts as it is, and any other value must be a number equal to 1. The result is
    // applied even when the key is missing, so a missing key turns the control off and does not
    // leave it as it was.
    const bool one = value.isBool() ? value.toBool() : value.isDouble() && value.toDouble() == 1.0;
    control->setChecked(one);
}

void AnalyzeGenericFilterViewController::restoreFontSize(const QJsonObject &json)
{
    if (!m_fontSize)
        return;
    const QJsonValue value = json.value(rawValue(FilterNames::fontSize));
    // -1 stands for a missing value or one that is no number, and matches no index. A stored 2
    // selects "Large", while 1.5 or 7 falls back to "Medium".
    const double stored = value.isDouble() ? value.toDouble() : -1;
    const bool known = stored == 0 || stored == 1 || stored == 2;
    m_fontSize->setCurrentIndex(known ? int(stored) : filterPanelMiddleFontSize);
}

std::optional<QJsonObject> AnalyzeGenericFilterViewController::configurationObject(const QByteArray &configuration)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(configuration, &error);
    // Both tests are needed: an array such as [1] parses without an error but is no object.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    return json.object();
}

// A control the panel lacks adds no entry, so its absence differs from a stored false. Scene
// details are written even while the scenes box is off, which keeps the choice for when it is
// turned on again.
FilterObject::Names AnalyzeGenericFilterViewController::sharedFilterValues() const
{
    FilterObject::Names names;
    const std::pair<QAbstractButton *, FilterNames> boxes[] = {
        {m_newPage, FilterNames::newPageAfterEachElement}, {m_showMedia, FilterNames::showMedia},
        {m_footnote, FilterNames::footnote},           {m_characterPicture, FilterNames::showCharacterPictures},
        {m_showCards, FilterNames::showCards},         {m_showGray, FilterNames::showGray},
        {m_scenes, FilterNames::showScenes},           {m_onlyChapters, FilterNames::onlyChapters},
        {m_alsoSections, FilterNames::alsoSections},   {m_maxDetails, FilterNames::maxDetails},
    };
    for (const auto &[box, name] : boxes)
        if (box)
            names.insert(name, box->isChecked());
    if (m_fontSize)
        names.insert(FilterNames::fontSize, m_fontSize->currentIndex());
    return names;
}

void AnalyzeGenericFilterViewController::restoreSharedControls(const QJsonObject &json)
{
    restoreControl(m_newPage, json, FilterNames::newPageAfterEachElement);
    restoreControl(m_showMedia, json, FilterNames::showMedia);
    restoreControl(m_footnote, json, FilterNames::footnote);
    restoreControl(m_characterPicture, json, FilterNames::showCharacterPictures);
    restoreControl(m_showCards, json, FilterNames::showCards);
    restoreControl(m_showGray, json, FilterNames::showGray);
    restoreControl(m_scenes, json, FilterNames::showScenes);
    // The details are set while their group is exclusive, so the checked one refuses to go off
    // until another goes on. With 0, 1, 0 stored, onlyChapters first stays on and then gives way
    // to alsoSections; with three zeros the earlier choice remains.
    restoreControl(m_onlyChapters, json, FilterNames::onlyChapters);
    restoreControl(m_alsoSections, json, FilterNames::alsoSections);
    restoreControl(m_maxDetails, json, FilterNames::maxDetails);
    restoreFontSize(json);
    // setChecked does not emit clicked, so updated() has not run and the details are matched to
    // the restored scenes box here.
    for (QRadioButton *detail : {m_onlyChapters, m_maxDetails, m_alsoSections})
        if (detail)
            detail->setEnabled(m_scenes->isChecked());
}
