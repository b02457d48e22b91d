/*
 * Builds the world the find and format tests run in: a package made from an outline, a session and
 * controller opened on it, and an editor view in a shown window. The constructor joins these in a
 * fixed order and settles once, so a test starts with nothing left pending from setup. The
 * remaining methods move the dispatcher on, look items up by walking the document tree, and write
 * the script and selection as plain strings for comparison.
 */
#include "FindToolsTestSupport.h"
#include "EditorViewTestSupport.h"
#include "../Kit/MadePackages.h"
#include "StorvaneTestPaths.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Editor/EditorObserver.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageEditorServices.h"
#include "Selection/Selection.h"
#include "Services/Constants.h"
#include "EditorView/EditorView.h"
#include "EditorView/Find.h"
#include "EditorView/FindTools.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QMessageBox>
#include <QScrollArea>
#include <QTest>

void RecordingItemChangedHandler::itemChanged(BaseItem &oldItem, std::function<void()> executeAfter)
{
    changed << FindWorld::textOf(oldItem);
    if (answerAtOnce)
        executeAfter();
    else
        waiting = std::move(executeAfter);
}

bool RecordingItemChangedHandler::answer()
{
    if (!waiting)
        return false;
    // The continuation is moved out and the field cleared before the call, because running it can
    // bring the next change and store a new continuation in the same field. Clearing afterwards
    // would lose that one. A moved-from std::function has no specified state, hence the explicit
    // null.
    const std::function<void()> run = std::move(waiting);
    waiting = nullptr;
    run();
    return true;
}

FindWorld::FindWorld(const QString &outline, int furtherRevisions, const QString &templateName)
{
    // The key joins everything the document is made from, so worlds that differ in outline,
    // template or number of revisions get different packages.
    const QByteArray key = "find|" + templateName.toUtf8() + '|' + QByteArray::number(furtherRevisions) + '|' + outline.toUtf8();
    const QString package = MadePackages::madeOnce(key, packages.folder.filePath(QStringLiteral("Find")), [&] {
        return packages.makePackage(QStringLiteral("Find"), EditorTestSupport::outlineDocument(outline, furtherRevisions, templateName));
    });
    controller = &openForEditing(packages, package, session);
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    view = EditorView::makeInScrollArea(window.get());
    view->scrollArea()->resize(900, 700);
    valve.activeView = view;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("The editor's window was not exposed");
    view->setup(*controller, valve);
    controller->setup();
    controller->delegates().add(*controller->coreDataObserver(), true);
    view->zoom(fitWidthIndex());
    installFindTools({view}, &handler);
    settle();
}

FindWorld::~FindWorld()
{
    // Members are destroyed only after this body, so without the explicit reset the window would
    // still be there while the session closes.
    window.reset();
    (void)session->close();
}

Find &FindWorld::find() const
{
    Find *find = view->find();
    if (!find)
        qFatal("The view has no Find");
    return *find;
}

void FindWorld::settle()
{
    packages.queue.advance(20);
    QApplication::processEvents();
}

void FindWorld::pass()
{
    packages.turn();
}

BaseItem *FindWorld::item(ItemType type, int n) const
{
    int seen = 0;
    BaseItem *found = nullptr;
    controller->rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        // The order of the tests matters: seen goes up only for items of the wanted type, and not
        // after a hit. With henScript, type general and n = 2 this gives "Nothing here.".
        if (!found && each.type() == type && seen++ == n)
            found = &each;
    });
    return found;
}

QString FindWorld::textOf(const BaseItem &item)
{
    return item.textString().value_or(QString());
}

QString FindWorld::script() const
{
    QStringList lines;
    controller->rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        // Items without text, such as scenes, are left out so that they add no blank lines.
        if (each.text())
            lines << textOf(each);
    });
    return lines.join(u'\n');
}

QString FindWorld::selectionText() const
{
    BaseItem *start = controller->selecting().startItem();
    if (!start)
        return QStringLiteral("-");
    const Selection &selection = controller->selection();
    BaseItem *end = selection.endItem();
    const qsizetype startOffset = controller->selecting().startOffset();
    const qsizetype endOffset = selection.endOffset();
    if (start == end && startOffset == endOffset)
        return QStringLiteral("%1[%2]").arg(textOf(*start)).arg(startOffset);
    if (start == end)
        return QStringLiteral("%1[%2,%3]").arg(textOf(*start)).arg(startOffset).arg(endOffset);
    return QStringLiteral("(%1)->(%2)").arg(textOf(*start), end ? textOf(*end) : QStringLiteral("?"));
}

void FindWorld::select(BaseItem &item, qsizetype start, qsizetype end)
{
    controller->selecting().select(item, start, item, end);
}

QMessageBox *FindWorld::shownAlert() const
{
    for (QMessageBox *box : window->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

QString saveScreenWithTool(QWidget &window, QWidget &tool, const QString &name)
{
    const QDir folder(STORVANE_SCREENS_DIR);
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    QImage image = window.grab().toImage();
    const QImage panel = tool.grab().toImage();
    {
        QPainter painter(&image);
        // Places the tool 20 in from the top and right, but never left of 0. A 900 wide window and
        // a 550 wide tool give x = 330.
        const QPoint at(std::max(0, image.width() - panel.width() - 20), 20);
        painter.fillRect(QRect(at, panel.size()).adjusted(-1, -1, 1, 1), QColor(80, 80, 80));
        painter.drawImage(at, panel);
    }
    // The painter's block has ended by now, so painting on the image is finished before it is
    // saved.
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    return image.save(file, "PNG") ? file : QString();
}

BaseItem *FindWorld::itemWithText(const QString &text) const
{
    BaseItem *found = nullptr;
    controller->rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        // textOf gives an empty string for an item without text, so the text() check keeps such
        // items from matching an empty search.
        if (!found && each.text() && textOf(each) == text)
            found = &each;
    });
    return found;
}
