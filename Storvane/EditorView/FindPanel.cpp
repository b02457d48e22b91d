/*
 * Builds the Find panel in code and wires it to a Find. load() registers the builder with the
 * bundle and then loads the interface with the Find as owner; the builder makes the dialog and its
 * controls, stores them in the Find's outlets and connects their signals to its actions. The
 * search direction travels through the segmented control, which stores the clicked segment before
 * it signals, so that the Find can read it back. Outlets must be filled before the connections,
 * since several are made through them.
 */
#include "FindPanel.h"

#include "Find.h"
#include "EditorView.h"

#include "Foundation/FatalError.h"
#include "Services/Bundle.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

FindSegmentedControl::FindSegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const Qt::ArrowType arrows[2] = {Qt::LeftArrow, Qt::RightArrow};
    const char *tips[2] = {"Previous match", "Next match"};
    for (int index = 0; index < 2; ++index) {
        auto *button = new QToolButton(this);
        button->setArrowType(arrows[index]);
        button->setToolTip(QString::fromLatin1(tips[index]));
        button->setAutoRaise(false);
        // The index is captured by value, since the loop variable is gone by the time a click
        // comes.
        connect(button, &QToolButton::clicked, this, [this, index] { clickSegment(index); });
        layout->addWidget(button);
        m_segments[index] = button;
    }
    resize(sizeHint());
}

// Index 0 gives the first button and any other value the second, so the array is never read out of
// bounds.
QToolButton &FindSegmentedControl::segment(int index) const
{
    return *m_segments[index == 0 ? 0 : 1];
}

void FindSegmentedControl::clickSegment(int index)
{
    // Stored before the signal: a slot that asks selectedSegment() during clicked() must see the
    // new direction, not the last one or the initial -1.
    m_selected = index;
    Q_EMIT clicked();
}

namespace FindPanel {
namespace {

QAction *checkableAction(QMenu &menu, const QString &title)
{
    QAction *action = menu.addAction(title);
    action->setCheckable(true);
    return action;
}

QPushButton *button(QWidget &panel, const QString &title)
{
    auto *made = new QPushButton(title, &panel);
    // Push buttons in a dialog are auto-default, so Return in the search field would also click
    // one of them on top of starting the search.
    made->setAutoDefault(false);
    made->resize(made->sizeHint());
    return made;
}

// The controls sit where the Find's two modes put them; here they only get their sizes.
QList<QObject *> buildFindInterface(QObject *owner)
{
    auto *find = qobject_cast<Find *>(owner);
    // The dialog's parent is taken from the owner, so the Find must have its view set before
    // load() runs.
    if (!find || !find->editorView())
        fatalError(QStringLiteral("The Find interface needs a Find of an editor view as its owner"));
    auto *panel = new QDialog(find->editorView(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    panel->setObjectName(QStringLiteral("FindPanel"));
    panel->setWindowTitle(QStringLiteral("Find"));
    panel->setModal(false);

    auto *options = new QToolButton(panel);
    options->setText(QStringLiteral("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(options);
    options->setMenu(menu);
    find->findMenuItem = checkableAction(*menu, QStringLiteral("Find"));
    find->findAndReplaceMenuItem = checkableAction(*menu, QStringLiteral("Find and Replace"));
    menu->addSeparator();
    find->matchCaseMenuItem = checkableAction(*menu, QStringLiteral("Match Case"));
    find->wholeWordsMenuItem = checkableAction(*menu, QStringLiteral("Whole Words"));
    options->resize(options->sizeHint());
    find->optionsButton = options;

    auto *search = new QLineEdit(panel);
    search->setClearButtonEnabled(true);
    search->setPlaceholderText(QStringLiteral("Find"));
    search->resize(search->sizeHint());
    find->searchField = search;
    auto *replacement = new QLineEdit(panel);
    replacement->setPlaceholderText(QStringLiteral("Replace with"));
    replacement->resize(replacement->sizeHint());
    find->replaceField = replacement;

    auto *segments = new FindSegmentedControl(panel);
    find->segmentedControl = segments;
    auto *found = new QLabel(panel);
    found->resize(found->sizeHint());
    find->foundLabel = found;
    find->replaceAllButton = button(*panel, QStringLiteral("Replace All"));
    find->replaceButton = button(*panel, QStringLiteral("Replace"));
    find->replaceAndFindButton = button(*panel, QStringLiteral("Replace and Find"));
    find->panel = panel;

    // triggered comes from choosing the item, not from setChecked(), so the Find can set these
    // checks itself without starting the action again.
    QObject::connect(find->findMenuItem, &QAction::triggered, find, &Find::find);
    QObject::connect(find->findAndReplaceMenuItem, &QAction::triggered, find, &Find::findAndReplace);
    // A triggered option has flipped its own check state already; what is left is the search.
    QObject::connect(find->matchCaseMenuItem, &QAction::triggered, find, &Find::update);
    QObject::connect(find->wholeWordsMenuItem, &QAction::triggered, find, &Find::update);
    // clicked() carries no argument, so the control is passed along by hand; findNext() takes a
    // step only when its sender is the segmented control.
    QObject::connect(segments, &FindSegmentedControl::clicked, find, [find, segments] { find->findNext(segments); });
    // Return searches; typing alone does not.
    QObject::connect(search, &QLineEdit::returnPressed, find, &Find::update);
    QObject::connect(find->replaceButton, &QPushButton::clicked, find, &Find::replace);
    QObject::connect(find->replaceAndFindButton, &QPushButton::clicked, find, &Find::replaceAndFind);
    QObject::connect(find->replaceAllButton, &QPushButton::clicked, find, &Find::replaceAll);
    return {panel};
}

void registerInterface()
{
    // The static's initializer runs on the first call only, so a second Find reuses the registered
    // builder.
    static const bool registered = [] {
        cachedBundle().registerInterface(QString::fromLatin1(interfaceName), buildFindInterface);
        return true;
    }();
    (void)registered;
}

} // namespace

void load(Find &find)
{
    registerInterface();
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(QString::fromLatin1(interfaceName), &find);
    if (!objects || !find.panel)
        fatalError(QStringLiteral("The interface \"Find\" cannot be loaded"));
}

} // namespace FindPanel
