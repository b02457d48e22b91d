/*
 * Carries a page sheet from construction to its end. loadInterface() runs a builder that makes the
 * panel and stores it in window, beginSheet() sizes and opens it, and endSheet() hides it. A
 * subclass fills its controls before beginSheet(), which fixes the size. The sheet is owned by the
 * document window, but only watches the controller through a weak pointer.
 */
#include "PageSheetBase.h"

#include "Kit/Controls/SVButton.h"

#include "Editor/EditorController.h"
#include "Foundation/FatalError.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

PageSheetBase::PageSheetBase(QWidget &mainWindow, EditorController &controller)
    : QObject(&mainWindow)
    , m_mainWindow(&mainWindow)
    , m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
{
}

PageSheetBase::~PageSheetBase()
{
    // The panel is the document window's child, not the sheet's, so a replaced sheet has to delete
    // it here. If the panel went first, window is null and nothing happens.
    delete window.data();
}

EditorController *PageSheetBase::controller() const
{
    return m_controllerAlive.expired() ? nullptr : m_controller;
}

void PageSheetBase::registerInterface(const QString &name, Bundle::InterfaceBuilder builder)
{
    static QSet<QString> registered;
    // A sheet opened again registers its builder again, which ends here.
    if (registered.contains(name))
        return;
    registered.insert(name);
    cachedBundle().registerInterface(name, std::move(builder));
}

void PageSheetBase::wrongOwner(const QString &interfaceName)
{
    fatalError(QStringLiteral("The %1 interface needs its sheet as the owner").arg(interfaceName));
}

QVBoxLayout &PageSheetBase::makePanel(const QString &interfaceName, const QString &title)
{
    auto *dialog = new QDialog(m_mainWindow);
    dialog->setObjectName(interfaceName);
    dialog->setWindowTitle(title);
    window = dialog;
    return *new QVBoxLayout(dialog);
}

void PageSheetBase::addButtonRow(QVBoxLayout &layout, std::initializer_list<QWidget *> leading,
                                 std::initializer_list<QWidget *> trailing)
{
    auto *buttons = new QHBoxLayout;
    for (QWidget *button : leading)
        buttons->addWidget(button);
    // The stretch takes the spare width, so the trailing buttons sit at the right even with no
    // leading ones.
    buttons->addStretch(1);
    for (QWidget *button : trailing)
        buttons->addWidget(button);
    layout.addLayout(buttons);
}

SVButton *PageSheetBase::makeButton(QWidget &panel, const QString &label, const QString &objectName)
{
    SVButton::Options options;
    options.label = label;
    auto *button = new SVButton(options, &panel);
    button->setObjectName(objectName);
    button->setFont(panel.font());
    return button;
}

void PageSheetBase::loadInterface(const QString &name)
{
    // Meant to run once per sheet: another load would build a second panel and window would lose
    // the first.
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(name, this);
    if (!objects || !window)
        fatalError(QStringLiteral("The interface \"%1\" cannot be loaded").arg(name));
    // Escape rejects the dialog; every other way out goes through endSheet(), which accepts it.
    connect(window, &QDialog::rejected, this, [this] { escaped(); });
}

void PageSheetBase::loadInterface(const QString &name, Bundle::InterfaceBuilder builder)
{
    registerInterface(name, std::move(builder));
    loadInterface(name);
}

void PageSheetBase::beginSheet()
{
    if (!window)
        return;
    window->setSizeGripEnabled(false);
    window->adjustSize();
    window->setFixedSize(window->sizeHint());
    // open() returns at once; the user's input arrives later through the actions wired before.
    window->open();
}

void PageSheetBase::endSheet()
{
    if (window && window->isVisible())
        window->accept();
}
