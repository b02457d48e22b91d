#include "support/FatalErrors.h"
#include "support/QtTestRegistry.h"

#include "Panes/Write/Inspector/InspectorController.h"
#include "Panes/Write/Outline/WriteOutline.h"
#include "Panes/Write/WriteInspectorColumn.h"
#include "Panes/Write/WriteOutlineColumn.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// The message of the fatal error that making a column stops with; empty when none does.
template<class Column>
QString fatalErrorOfMake()
{
    FatalErrorsThrow fatalErrors;
    try {
        (void)Column::make();
    } catch (const FatalErrorThrown &error) {
        return error.message;
    }
    return {};
}

} // namespace

class WriteColumnFactoriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The application registers the real outline and inspector; replacing a factory answers the one
    // replaced, so a test can put it back, and a pane made without one stops on the broken invariant.
    void theFactoriesMakeTheRealColumnsAndAnswerTheOneReplaced()
    {
        const WriteOutlineColumn::Factory outline = WriteOutlineColumn::setFactory({});
        const WriteInspectorColumn::Factory inspector = WriteInspectorColumn::setFactory({});
        const auto restore = qScopeGuard([outline, inspector] {
            WriteOutlineColumn::setFactory(outline);
            WriteInspectorColumn::setFactory(inspector);
        });
        QVERIFY(outline && inspector);
        QVERIFY(dynamic_cast<WriteOutline *>(outline().get()));
        QVERIFY(dynamic_cast<InspectorController *>(inspector().get()));

        QCOMPARE(fatalErrorOfMake<WriteOutlineColumn>(), QStringLiteral("The Write pane's outline column has no factory"));
        QCOMPARE(fatalErrorOfMake<WriteInspectorColumn>(),
                 QStringLiteral("The Write pane's inspector column has no factory"));

        QVERIFY(!WriteOutlineColumn::setFactory(outline));
        QVERIFY(dynamic_cast<WriteOutline *>(WriteOutlineColumn::make().get()));
        QVERIFY(!WriteInspectorColumn::setFactory(inspector));
        QVERIFY(dynamic_cast<InspectorController *>(WriteInspectorColumn::make().get()));
    }
};

STORVANE_QTEST(WriteColumnFactoriesTest)

#include "WriteColumnFactoriesTest.moc"
