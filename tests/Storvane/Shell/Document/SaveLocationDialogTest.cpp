#include "Shell/Document/SaveLocationDialog.h"

#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs `answer` on the save dialog once it is shown, from the event loop its exec() runs.
void answerSaveDialog(std::function<void(QFileDialog &)> answer)
{
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(widget);
                dialog && dialog->objectName() == u"SaveLocationDialog"_s && dialog->isVisible()) {
                answer(*dialog);
                return;
            }
        QFAIL("no save dialog was shown");
    });
}

// Types a name into the dialog's name field and presses Save.
void typeNameAndSave(QFileDialog &dialog, const QString &name)
{
    auto *field = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
    QVERIFY(field);
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class SaveLocationDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever is typed, the place ends in ".storvane": a package saved under another name is one the
    // application does not open again.
    void aTypedNameBecomesAStorvanePackage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("bare name") << u"Tide"_s << u"Tide.storvane"_s;
        QTest::newRow("with the ending") << u"Tide.storvane"_s << u"Tide.storvane"_s;
        QTest::newRow("a dot in the name") << u"Draft 2.1"_s << u"Draft 2.1.storvane"_s;
    }
    void aTypedNameBecomesAStorvanePackage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        answerSaveDialog([&typed](QFileDialog &dialog) { typeNameAndSave(dialog, typed); });
        const std::optional<QString> place = chooseDocumentSaveLocation(nullptr, u"Untitled"_s, folder.path());
        QCOMPARE(place, std::optional<QString>(QDir(folder.path()).filePath(saved)));
    }

    // A name whose ending had to be added, and that names a package already there, is offered again in
    // full rather than replacing that package unasked.
    void aCompletedNameThatIsTakenIsOfferedAgain()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString taken = QDir(folder.path()).filePath(u"Draft 2.1.storvane"_s);
        QVERIFY(QDir().mkpath(taken));
        QString offeredAgain;
        answerSaveDialog([&offeredAgain](QFileDialog &dialog) {
            answerSaveDialog([&offeredAgain](QFileDialog &again) {
                offeredAgain = again.findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
                again.reject();
            });
            typeNameAndSave(dialog, u"Draft 2.1"_s);
        });
        QCOMPARE(chooseDocumentSaveLocation(nullptr, u"Untitled"_s, folder.path()), std::nullopt);
        QCOMPARE(offeredAgain, u"Draft 2.1.storvane"_s);
        QVERIFY(QFileInfo(taken).isDir());
    }

    // The dialog opens in the folder given, with the document's name proposed; Cancel chooses nothing.
    void itProposesTheNameInTheFolderAndCancelChoosesNothing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString proposed;
        QString shownFolder;
        answerSaveDialog([&](QFileDialog &dialog) {
            proposed = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
            shownFolder = dialog.directory().absolutePath();
            dialog.reject();
        });
        QCOMPARE(chooseDocumentSaveLocation(nullptr, u"Harbour"_s, folder.path()), std::nullopt);
        QCOMPARE(proposed, u"Harbour.storvane"_s);
        QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    }
};

STORVANE_QTEST(SaveLocationDialogTest)

#include "SaveLocationDialogTest.moc"
