/*
 * Drives a page through Qt show and hide events, some sent by hand and some caused by show() and
 * hide(), and checks its life cycle calls and the geometry of its content. The test page turns
 * these calls into log lines that also carry the selection's delegate count, so one comparison of
 * strings covers both the order of the calls and the joining and leaving. The page holds
 * references to the selection and the log, so both are declared before it and outlive it.
 */
#include "Kit/Panes/ShownPage.h"

#include "support/QtTestRegistry.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page that logs its life cycle with the selection's delegate count at each step.
class ShownPageTestPage final : public ShownPage
{
public:
    ShownPageTestPage(SelectionObjects &selection, QStringList &log)
        : ShownPage(selection, nullptr)
        , m_selection(selection)
        , m_log(log)
    {
    }
    ~ShownPageTestPage() override
    {
        // The first test ends with the page still shown and still a delegate. Leaving here matters
        // because the selection is destroyed after the page.
        if (shown())
            m_selection.remove(*this);
    }

    void viewWillAppear() override { note(QStringLiteral("willAppear")); }
    void viewDidAppear() override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear() override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear() override { note(QStringLiteral("didDisappear")); }
    void selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind, const SelectedObjects &,
                                   bool) override
    {
    }

    using ShownPage::addContent;

private:
    void note(const QString &step)
    {
        // An entry reads "willAppear 1 shown"; the last word is missing while shown() is false.
        m_log << step + QLatin1Char(' ') + QString::number(m_selection.delegateCount())
                  + (shown() ? QStringLiteral(" shown") : QString());
    }

    SelectionObjects &m_selection;
    QStringList &m_log;
};

} // namespace

class ShownPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The page joins the selection before it appears and leaves it after it disappeared; a second show
    // and a hide of a page never shown change nothing.
    void followsTheShowAndHideEventsOnce()
    {
        SelectionObjects selection;
        QStringList log;
        ShownPageTestPage page(selection, log);

        QHideEvent earlyHide;
        QCoreApplication::sendEvent(&page, &earlyHide);
        QCOMPARE(log, QStringList());

        page.show();
        QCOMPARE(log, (QStringList{"willAppear 1 shown", "didAppear 1 shown"}));
        // show() does nothing on a widget that is already visible, so the repeated event is sent
        // by hand.
        QShowEvent again;
        QCoreApplication::sendEvent(&page, &again);
        QCOMPARE(log.size(), 2);

        page.hide();
        QCOMPARE(log, (QStringList{"willAppear 1 shown", "didAppear 1 shown", "willDisappear 1 shown",
                                   "didDisappear 1 shown"}));
        QVERIFY(!page.shown());
        QCOMPARE(selection.delegateCount(), 0);

        page.show();
        // Skips the four entries of the first round. The page joins again after a hide, and the
        // count is 1, not 2.
        QCOMPARE(log.mid(4), (QStringList{"willAppear 1 shown", "didAppear 1 shown"}));
        QCOMPARE(selection.delegateCount(), 1);
    }

    // The content fills the page edge to edge and holds what the page lays out in it.
    void contentFillsThePage()
    {
        SelectionObjects selection;
        QStringList log;
        ShownPageTestPage page(selection, log);
        const ShownPage::Content content = page.addContent();
        QCOMPARE(content.widget->parentWidget(), &page);
        QCOMPARE(content.layout->parentWidget(), content.widget);
        QCOMPARE(content.layout->spacing(), 0);
        // With no spacing and no margins the first widget starts at the top and keeps its 40 of
        // the 200 points.
        auto *first = new QWidget;
        first->setFixedHeight(40);
        content.layout->addWidget(first);
        content.layout->addWidget(new QWidget);
        page.resize(300, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(content.widget->geometry(), QRect(0, 0, 300, 200));
        QCOMPARE(first->geometry(), QRect(0, 0, 300, 40));
    }
};

STORVANE_QTEST(ShownPageTest)

#include "ShownPageTest.moc"
