#pragma once

#include "../WriterTestSupport.h"
#include "../../../EditorView/EditorInputTestSupport.h"
#include "../../../Kit/ScreenGrab.h"

#include "Foundation/NotificationCenter.h"

#include <QDialog>
#include <QString>
#include <QTest>

#include <functional>

class BaseItem;
class EditorController;

namespace PageSheetsTestSupport {

// The panel is a shown, window-modal, fixed-size dialog on the document window, built by name.
inline void checkSheet(const QDialog &panel, const QWidget &mainWindow, const QString &interfaceName)
{
    QCOMPARE(panel.objectName(), interfaceName);
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.windowModality(), Qt::WindowModal);
    QCOMPARE(panel.parentWidget(), &mainWindow);
    QCOMPARE(panel.minimumSize(), panel.maximumSize());
    QCOMPARE(panel.size(), panel.minimumSize());
}

// Saves the panel's picture and checks that it was written.
inline void saveSheet(QDialog &panel, const QString &name)
{
    QApplication::processEvents();
    QVERIFY2(!saveScreen(panel, name).isEmpty(), qPrintable(name));
}

// Counts one notification while it lives.
class NotificationCount
{
public:
    explicit NotificationCount(const QString &name)
        : m_registration(NotificationCenter::defaultCenter(),
                         NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const Notification &) { ++count; }))
    {
    }

    int count = 0;

private:
    ObserverRegistration m_registration;
};

// The shown revision's items in tree order.
std::vector<BaseItem *> items(EditorController &controller, const std::function<bool(BaseItem &)> &wanted);
// The numbers of the shown revision's scene (section) headings, in order; "-" for none.
QStringList headingNumbers(EditorController &controller);
// The numbers of the shown revision's act (chapter) lines, in order; "-" for none.
QStringList actNumbers(EditorController &controller);
// The item's text; empty for an item without one.
using EditorInputTestSupport::textOf;

} // namespace PageSheetsTestSupport
