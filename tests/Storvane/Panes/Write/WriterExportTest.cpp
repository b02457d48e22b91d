// The Write pane's export: the panel's formats, the file name following the chosen format, and the file
// written in that format, or an alert when it cannot be.
#include "WriterMenusTestSupport.h"
#include "WriterTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "Panes/Write/ExportPanel.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/BaseItemText.h"
#include "Model/Root.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList screenplayTitles = {u"Final Draft (*.fdx)"_s, u"RTF (*.rtf)"_s,          u"HTML (*.html)"_s,
                                      u"Fountain (*.fountain)"_s, u"EPUB (*.epub)"_s, u"TXT (*.txt)"_s};
const QStringList bookTitles = {u"RTF (*.rtf)"_s, u"HTML (*.html)"_s, u"EPUB (*.epub)"_s, u"TXT (*.txt)"_s};

WriteWorld::Options kind(const QString &templateName)
{
    WriteWorld::Options options;
    options.templateName = templateName;
    options.pages = 2;
    return options;
}

// Opens the panel through the menu command, in the folder.
ExportPanel *openPanel(WriteWorld &world, const QString &folder)
{
    if (!WriterMenus::perform(*world.window, MenuItemId::menuExport))
        return nullptr;
    ExportPanel *panel = world.writer()->exportPanel();
    if (!panel || !panel->isVisible())
        return nullptr;
    panel->setDirectory(folder);
    return panel;
}

QLineEdit &nameField(ExportPanel &panel)
{
    auto *field = panel.findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!field)
        qFatal("The export panel has no name field");
    return *field;
}

QComboBox &formatBox(ExportPanel &panel)
{
    auto *box = panel.findChild<QComboBox *>(u"fileTypeCombo"_s);
    if (!box)
        qFatal("The export panel has no format box");
    return *box;
}

// Types the name into the name field as the user does, replacing what it held.
void typeName(ExportPanel &panel, const QString &name)
{
    QLineEdit &field = nameField(panel);
    field.setFocus();
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, name);
}

// Chooses the format at the position with the keyboard, as the user does in the box.
void chooseFormat(ExportPanel &panel, int index)
{
    QComboBox &box = formatBox(panel);
    box.setFocus();
    while (box.currentIndex() < index)
        QTest::keyClick(&box, Qt::Key_Down);
    while (box.currentIndex() > index)
        QTest::keyClick(&box, Qt::Key_Up);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The open panel of the cover picture: a file dialog on the window other than the export panel.
QFileDialog *coverPanel(WriteWorld &world)
{
    for (QFileDialog *dialog : world.window->findChildren<QFileDialog *>()) {
        if (dialog->isVisible() && !dynamic_cast<ExportPanel *>(dialog))
            return dialog;
    }
    return nullptr;
}

// The names of a ZIP archive's entries appear as they are in its central directory.
bool archiveNames(const QString &path, const QByteArray &name)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(name);
}

QMessageBox *shownAlert(WriteWorld &world)
{
    for (QMessageBox *box : world.window->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class WriterExportTest : public QObject
{
    Q_OBJECT

    // The tests' export folders live in one folder of the class: the toolkit's panel opens in the folder it
    // was last shown, or in the nearest one above it that still exists once a test's folder is gone. That
    // is this small folder rather than the system's temporary folder, which the panel would watch for
    // changes, a fifth of a second per panel where that folder holds many entries.
    QTemporaryDir m_exports;

    QString exportFolder() { return m_exports.filePath(u"export-XXXXXX"_s); }

private Q_SLOTS:
    void thePanelOffersTheFormatsOfTheDocument_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("screenplay") << u"Screenplay"_s << screenplayTitles
                                    << QStringList{u"fdx"_s, u"rtf"_s, u"html"_s, u"fountain"_s, u"epub"_s, u"txt"_s};
        QTest::newRow("book") << u"Novel"_s << bookTitles
                              << QStringList{u"rtf"_s, u"html"_s, u"epub"_s, u"txt"_s};
    }
    void thePanelOffersTheFormatsOfTheDocument()
    {
        QFETCH(QString, templateName);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, types);
        QTemporaryDir folder(exportFolder());
        WriteWorld world(kind(templateName));
        Writer &writer = *world.writer();
        QCOMPARE(Writer::allowedTypes(world.controller->pageQueries().bookBased()), types);
        ExportPanel *panel = openPanel(world, folder.path());
        QVERIFY(panel);
        QCOMPARE(panel->nameFilters(), titles);
        QCOMPARE(panel->selectedNameFilter(), titles.front());
        QCOMPARE(panel->labelText(QFileDialog::FileType), u"Format:"_s);
        // A sheet: window-modal on the document window, the toolkit's own dialog.
        QCOMPARE(panel->parentWidget(), static_cast<QWidget *>(world.window));
        QCOMPARE(panel->windowModality(), Qt::WindowModal);
        QVERIFY(panel->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(panel->acceptMode(), QFileDialog::AcceptSave);
        // The name starts with the first format's extension.
        QCOMPARE(nameField(*panel).text(), world.controller->displayName + u'.' + types.front());
        if (templateName == u"Screenplay"_s)
            QVERIFY(!saveScreen(*panel, u"WriterExportPanel"_s).isEmpty());
        panel->reject();
        // The next export reuses the panel, prepared again.
        ExportPanel *again = openPanel(world, folder.path());
        QCOMPARE(again, panel);
        QCOMPARE(again->nameFilters(), titles);
        QCOMPARE(writer.exportPanel(), panel);
        again->reject();
        QVERIFY(filesIn(folder.path()).isEmpty());
    }

    // The name field follows the format: what follows the name's last dot is replaced, a name without
    // one gets the extension.
    void aFormatChangeRewritesTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Pilot.fdx to TXT") << u"Pilot.fdx"_s << 5 << u"Pilot.txt"_s;
        QTest::newRow("an extension in capitals") << u"Pilot.RTF"_s << 3 << u"Pilot.fountain"_s;
        QTest::newRow("a dot that is no extension") << u"Draft 1.5"_s << 1 << u"Draft 1.rtf"_s;
        QTest::newRow("no extension") << u"Pilot"_s << 2 << u"Pilot.html"_s;
        QTest::newRow("an empty name stays empty") << QString() << 4 << QString();
    }
    void aFormatChangeRewritesTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, expected);
        QTemporaryDir folder(exportFolder());
        WriteWorld world;
        ExportPanel *panel = openPanel(world, folder.path());
        QVERIFY(panel);
        typeName(*panel, typed);
        QCOMPARE(nameField(*panel).text(), typed);
        chooseFormat(*panel, format);
        QCOMPARE(panel->selectedNameFilter(), screenplayTitles[format]);
        QCOMPARE(nameField(*panel).text(), expected);
        panel->reject();
    }

    // Whatever extension is typed, the file written holds the chosen format and carries its extension.
    void theFormatIsTheChosenOneWhateverIsTyped_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("FDX untouched, x.rtf typed") << 0 << u"x.rtf"_s << u"x.fdx"_s << QByteArray("<?xml");
        QTest::newRow("TXT, x.fdx typed") << 5 << u"x.fdx"_s << u"x.txt"_s << QByteArray("INT.");
        QTest::newRow("RTF, x typed") << 1 << u"x"_s << u"x.rtf"_s << QByteArray("{\\rtf");
        QTest::newRow("EPUB, x.epub typed") << 4 << u"x.epub"_s << u"x.epub"_s << QByteArray("PK");
        // Saving keeps a dot that is no export extension.
        QTest::newRow("FDX untouched, Draft 1.5 typed") << 0 << u"Draft 1.5"_s << u"Draft 1.5.fdx"_s << QByteArray("<?xml");
    }
    void theFormatIsTheChosenOneWhateverIsTyped()
    {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, begins);
        QTemporaryDir folder(exportFolder());
        WriteWorld::Options options;
        options.outline = u"S\n  H \"INT. HARBOUR - DAY\"\n  G \"Gulls cry.\"\n"_s;
        WriteWorld world(options);
        ExportPanel *panel = openPanel(world, folder.path());
        QVERIFY(panel);
        if (format > 0)
            chooseFormat(*panel, format);
        typeName(*panel, typed);
        // Return in the name field saves; a book asks for its cover first.
        QTest::keyClick(&nameField(*panel), Qt::Key_Return);
        world.settle();
        QVERIFY(!panel->isVisible());
        if (written.endsWith(u".epub"_s)) {
            QVERIFY(WriterMenus::answer(*world.window, loc(LocalizedString::EPUB_EXPORT_WITHOUT_COVER)));
            world.settle();
        }
        QVERIFY(!shownAlert(world));
        QCOMPARE(filesIn(folder.path()), QStringList{written});
        QFile file(QDir(folder.path()).filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.read(begins.size()) == begins, qPrintable(written));
    }

    // A book asks on the window whether it gets a cover, then for a JPEG or PNG picture; the picture goes
    // into the book as its cover. Cancelling the picture's panel writes the book without one.
    void anEpubBookAsksForItsCover_data()
    {
        QTest::addColumn<bool>("withCover");
        QTest::addColumn<bool>("pick");
        QTest::newRow("without a cover") << false << false;
        QTest::newRow("with a cover") << true << true;
        QTest::newRow("with a cover, the panel cancelled") << true << false;
    }
    void anEpubBookAsksForItsCover()
    {
        QFETCH(bool, withCover);
        QFETCH(bool, pick);
        QTemporaryDir folder(exportFolder());
        const QString picture = QDir(folder.path()).filePath(u"Harbour.png"_s);
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        WriteWorld::Options options;
        options.outline = u"S\n  H \"INT. HARBOUR - DAY\"\n  G \"Gulls cry.\"\n"_s;
        WriteWorld world(options);
        const QString book = QDir(folder.path()).filePath(u"Harbour.epub"_s);

        world.writer()->exportTo(book, u"epub"_s);
        world.settle();
        QMessageBox *question = WriterMenus::alert(*world.window);
        QVERIFY(question);
        QCOMPARE(question->text(), loc(LocalizedString::EPUB_EXPORT_MESSAGE_TEXT));
        QCOMPARE(question->informativeText(), loc(LocalizedString::EPUB_EXPORT_INFO));
        QCOMPARE(question->windowModality(), Qt::WindowModal);
        QVERIFY2(!QFile::exists(book), "the book is written only once the user has answered");
        QVERIFY(WriterMenus::answer(*world.window, loc(withCover ? LocalizedString::EPUB_EXPORT_WITH_COVER
                                                                 : LocalizedString::EPUB_EXPORT_WITHOUT_COVER)));
        world.settle();
        if (withCover) {
            QFileDialog *panel = coverPanel(world);
            QVERIFY(panel);
            QCOMPARE(panel->windowTitle(), loc(LocalizedString::WRITE_EXPORT_SELECT_FILE));
            QCOMPARE(panel->nameFilters(), QStringList{u"*.jpg *.png"_s});
            QCOMPARE(panel->fileMode(), QFileDialog::ExistingFile);
            if (pick) {
                // The picture's path typed into the name field, and Return.
                auto *name = panel->findChild<QLineEdit *>(u"fileNameEdit"_s);
                QVERIFY(name);
                name->setFocus();
                QTest::keyClicks(name, picture);
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                panel->reject();
            }
            world.settle();
            QVERIFY(!coverPanel(world));
        }
        QVERIFY(!shownAlert(world));
        QVERIFY(QFile::exists(book));
        QCOMPARE(archiveNames(book, "OEBPS/images/___cover.png"), withCover && pick);
        QCOMPARE(archiveNames(book, "OEBPS/cover.xhtml"), withCover && pick);
    }

    void cancellingWritesNothing()
    {
        QTemporaryDir folder(exportFolder());
        WriteWorld world;
        ExportPanel *panel = openPanel(world, folder.path());
        QVERIFY(panel);
        typeName(*panel, u"Pilot"_s);
        QTest::keyClick(panel, Qt::Key_Escape);
        world.settle();
        QVERIFY(!panel->isVisible());
        QVERIFY(filesIn(folder.path()).isEmpty());
        QVERIFY(!shownAlert(world));
    }

    // A figure whose picture the package no longer holds is left out of the page, and the alert says so:
    // the export is written, but not all of the script is in it.
    void anExportThatLeavesOutAPictureSaysSo()
    {
        QTemporaryDir folder(exportFolder());
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        const QString picture = folder.filePath(u"picture.png"_s);
        QVERIFY(image.save(picture, "PNG"));
        WriteWorld::Options options;
        options.outline = u"S\n  H \"INT. HARBOUR - DAY\"\n  G \"Gulls cry.\"\n"_s;
        WriteWorld world(options);
        BaseItem *paragraph = nullptr;
        world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (!paragraph && item.type() == ItemType::general)
                paragraph = &item;
        });
        QVERIFY(paragraph);
        world.controller->selecting().select(*paragraph, 3, true);
        QVERIFY(world.controller->insertion()
                    .destroySelectedItemAndReplaceWith(ItemType::figure, u"Figure"_s, picture, false)
                    .ok());
        world.settle();
        BaseItem *figure = world.controller->selecting().startItem();
        QVERIFY(figure && figure->type() == ItemType::figure);
        QVERIFY(figure->firstChild() && figure->firstChild()->type() == ItemType::image);
        static_cast<Image *>(figure->firstChild())->setUrl(u"gone.png"_s);
        QVERIFY(QFile::remove(picture));

        ExportPanel *panel = openPanel(world, folder.path());
        QVERIFY(panel);
        chooseFormat(*panel, 2);
        typeName(*panel, u"Pilot"_s);
        QTest::keyClick(&nameField(*panel), Qt::Key_Return);
        world.settle();
        QCOMPARE(filesIn(folder.path()), QStringList{u"Pilot.html"_s});
        QMessageBox *alert = shownAlert(world);
        QVERIFY(alert);
        QVERIFY2(alert->informativeText().startsWith(u"A figure was left out"_s), qPrintable(alert->informativeText()));
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        alert->buttons().front()->click();
        world.settle();
        QVERIFY(!shownAlert(world));
    }

    // A file that cannot be written: the exporter's message in an alert on the window, no file, and the
    // document still open and editable.
    void aFailedExportShowsTheExportersMessage()
    {
        QTemporaryDir folder(exportFolder());
        QFile blocker(folder.filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("keep");
        blocker.close();
        WriteWorld world;
        EditorController &controller = *world.controller;
        ExportPanel *panel = openPanel(world, folder.path());
        QVERIFY(panel);
        typeName(*panel, u"blocker/Pilot.fdx"_s);
        QTest::keyClick(&nameField(*panel), Qt::Key_Return);
        world.settle();
        QMessageBox *alert = shownAlert(world);
        QVERIFY(alert);
        QVERIFY2(alert->informativeText().startsWith(u"The exported file could not be written."_s),
                 qPrintable(alert->informativeText()));
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        QCOMPARE(filesIn(folder.path()), QStringList{u"blocker"_s});
        QVERIFY(blocker.open(QIODevice::ReadOnly));
        QCOMPARE(blocker.readAll(), QByteArray("keep"));
        QCOMPARE(alert->buttons().size(), 1);
        alert->buttons().front()->click();
        world.settle();
        QVERIFY(!shownAlert(world));

        QVERIFY(world.document->mainWindow());
        BaseItem *paragraph = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (!paragraph && item.type() == ItemType::general && item.isEditable())
                paragraph = &item;
        });
        QVERIFY(paragraph);
        controller.selecting().select(*paragraph, 0, true);
        world.settle();
        const QString before = paragraph->textString().value_or(QString());
        controller.typing().insertTextConsideringQuotes(u"Z"_s);
        world.settle();
        QCOMPARE(paragraph->textString().value_or(QString()), u"Z"_s + before);
    }
};

STORVANE_QTEST(WriterExportTest)

#include "WriterExportTest.moc"
