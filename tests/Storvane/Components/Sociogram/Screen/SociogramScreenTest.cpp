// The sociogram screen in a document's own window: a sociogram made, filled, related, named, undone and
// redone on the screen survives saving and reopening; Print puts the shown sociogram on one page; the
// strip item shows a picture at the strip's height. Pictures: screens/SociogramPrinted*.png and
// screens/SociogramCollectionItems*.png.
#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/Collection/SociogramCollectionViewItem.h"
#include "Components/Sociogram/Editor/SociogramEditorViewController.h"
#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/List/SociogramListViewController.h"
#include "Components/Sociogram/NodeLayer.h"
#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/SociogramPicture.h"
#include "Components/Sociogram/Split/SociogramPrinting.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"
#include "Panes/Organize/OrganizerPane.h"
#include "Panes/Organize/OrganizerViewController.h"

#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/Document.h"

#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "Storvane/Shell/Document/DocumentTestSupport.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Prints into a PDF file instead of asking; or answers as a cancelled dialog.
class SociogramScreenPdfChooser final : public SociogramPrinterChooser
{
public:
    explicit SociogramScreenPdfChooser(QString file) : m_file(std::move(file)) { }
    SociogramScreenPdfChooser(const SociogramScreenPdfChooser &) = delete;
    SociogramScreenPdfChooser &operator=(const SociogramScreenPdfChooser &) = delete;

    bool cancel = false;
    int asked = 0;

    bool choosePrinter(QWidget *, QPrinter &printer) override
    {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_file);
        return !cancel;
    }

private:
    QString m_file;
};

// A screenplay with the characters ANNA and BEN, its window on the Organize pane's sociogram tab.
struct SociogramScreenWorld
{
    DocumentWorld world;
    Document *document = nullptr;
    Charakter *anna = nullptr;
    Charakter *ben = nullptr;

    SociogramScreenWorld()
    {
        document = world.newDocument();
        ObjectContext &context = DocumentWorld::context(*document);
        anna = newCharakter(context, &controller().revision());
        anna->setName(u"ANNA"_s);
        ben = newCharakter(context, &controller().revision());
        ben->setName(u"BEN"_s);
        world.settle();
        openSociogramTab();
    }
    void openSociogramTab()
    {
        document->mainWindow()->resize(1300, 800);
        document->segControlClicked(1);
        world.queue.advance(500);
        OrganizerViewController &organizer = *dynamic_cast<OrganizerPane *>(document->shownPane())->mainViewController();
        organizer.simpleToolbar().clicked(organizer.simpleToolbar().items()[0]);
        world.settle();
    }
    EditorController &controller() const { return *document->mainEditorController(); }
    SociogramSplitViewController &split() const
    {
        auto *pane = dynamic_cast<OrganizerPane *>(document->shownPane());
        return *dynamic_cast<SociogramSplitViewController *>(pane->mainViewController()->currentPage());
    }
    SociogramViewController &page() const { return *split().page(); }
    LabView &canvas() const { return *page().labView(); }
    SociogramNode *nodeOf(const Charakter *charakter) const
    {
        for (SociogramNode *node : page().currentSociogram()->allNodes())
            if (node->charakter() == charakter)
                return node;
        return nullptr;
    }
    NodeLayer &layerOf(SociogramNode *node) const { return *canvas().LabCanvasLayers::nodeLayerFor(*node); }
    // Mouse events on the canvas, at points of its layers.
    void send(QEvent::Type type, const QPointF &canvasPoint, Qt::MouseButtons buttons)
    {
        const QPointF local = canvas().mapFromScene(canvasPoint);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, canvas().viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas().viewport(), &event);
    }
    void clickAt(const QPointF &canvasPoint)
    {
        send(QEvent::MouseButtonPress, canvasPoint, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, canvasPoint, Qt::NoButton);
        world.settle();
    }
};

// What a sociogram holds, as one text: nodes by character with their stored place, relations by ends.
QString sociogramScreenDump(const Sociogram &sociogram)
{
    QStringList nodes;
    for (const SociogramNode *node : sociogram.allNodes())
        nodes << u"%1 (%2, %3)%4"_s.arg(node->charakter() ? node->charakter()->name() : u"-"_s)
                     .arg(double(node->x()), 0, 'f', 3)
                     .arg(double(node->y()), 0, 'f', 3)
                     .arg(node->freezed() ? u" pinned"_s : QString());
    QStringList relations;
    for (const SociogramRelation *relation : sociogram.allRelations())
        relations << u"%1 -> %2 \"%3\""_s.arg(relation->sourceNode()->charakter()->name(),
                                              relation->targetNode()->charakter()->name(), relation->name());
    nodes.sort();
    relations.sort();
    return sociogram.name() + u": "_s + nodes.join(u", "_s) + u"; "_s + relations.join(u", "_s);
}

} // namespace

class SociogramScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSociogramMadeOnTheScreenSurvivesSavingAndReopening()
    {
        SociogramScreenWorld w;
        // A new sociogram from the list's empty state, shown at once.
        Sociogram *made = w.split().list()->delegate()->create();
        w.world.settle();
        QVERIFY(made);
        QCOMPARE(w.page().currentSociogram(), made);

        // Both characters through the add-one popover: the plus keeps it open, a click closes it.
        w.page().addPersonButton()->click();
        w.world.settle();
        ListView<Charakter> *offered = w.page().addOneCharacterVC()->listView;
        QVERIFY(offered);
        offered->delegate().plusClicked(w.anna);
        w.world.settle();
        offered->delegate().clicked(w.ben);
        w.world.settle();
        QVERIFY(w.nodeOf(w.anna) && w.nodeOf(w.ben));
        QCOMPARE(w.canvas().nodeLayers.size(), std::size_t(2));
        w.world.queue.advance(2000);

        // From ANNA's disc to BEN.
        const QPointF disc = w.layerOf(w.nodeOf(w.anna)).centerOfDraggedLine(w.canvas().infiniteViewZoom() / 30);
        const QPointF target = w.layerOf(w.nodeOf(w.ben)).position();
        w.send(QEvent::MouseButtonPress, disc, Qt::LeftButton);
        w.send(QEvent::MouseMove, (disc + target) / 2, Qt::LeftButton);
        w.send(QEvent::MouseMove, target, Qt::LeftButton);
        w.send(QEvent::MouseButtonRelease, target, Qt::NoButton);
        w.world.settle();
        QCOMPARE(made->allRelations().size(), std::size_t(1));
        SociogramRelation *relation = made->allRelations().front();
        QCOMPARE(relation->sourceNode(), w.nodeOf(w.anna));
        QCOMPARE(relation->targetNode(), w.nodeOf(w.ben));

        // A click on the arrow shows it in the inspector, where it is named.
        w.world.queue.advance(2000);
        w.canvas().updateArrows();
        const Arrow &arrow = *w.canvas().LabCanvasLayers::arrowFor(*relation);
        w.clickAt(QPointF((arrow.x() + arrow.x2()) / 2, (arrow.y() + arrow.y2()) / 2));
        SociogramEditorViewController &inspector = *w.split().inspector();
        QVERIFY(inspector.relationName);
        inspector.relationName->setFocus();
        inspector.relationName->selectAll();
        QTest::keyClicks(inspector.relationName, u"rivals"_s);
        QTest::keyClick(inspector.relationName, Qt::Key_Return);
        w.world.settle();
        QCOMPARE(relation->name(), u"rivals"_s);

        // Undo takes the name back, redo gives it again.
        w.world.undo(*w.document);
        w.world.settle();
        QVERIFY(relation->name() != u"rivals"_s);
        w.world.redo(*w.document);
        w.world.settle();
        QCOMPARE(relation->name(), u"rivals"_s);

        // Leaving the tab pins the nodes where the layout left them; that is what is saved.
        w.document->segControlClicked(0);
        w.world.queue.advance(500);
        const QString left = sociogramScreenDump(*made);
        QVERIFY2(left.contains(u"ANNA"_s) && left.contains(u"pinned"_s) && left.contains(u"\"rivals\""_s),
                 qPrintable(left));
        const QString file = w.world.path(u"Sociogram.storvane"_s);
        QVERIFY(w.document->saveTo(Document::SaveKind::saveAs, file).ok());
        w.document->close();
        w.world.settle();

        Document *reopened = w.world.readDocument(file);
        ObjectContext &context = DocumentWorld::context(*reopened);
        std::vector<Sociogram *> sociograms;
        for (Sociogram *sociogram : Sociogram::all(context))
            if (sociogram->revision() == &reopened->mainEditorController()->revision())
                sociograms.push_back(sociogram);
        QCOMPARE(sociograms.size(), std::size_t(1));
        QCOMPARE(sociogramScreenDump(*sociograms.front()), left);
        // And the screen shows it again.
        w.document = reopened;
        w.openSociogramTab();
        QCOMPARE(w.page().currentSociogram(), sociograms.front());
        QCOMPARE(w.canvas().nodeLayers.size(), std::size_t(2));
        QCOMPARE(w.canvas().arrows.size(), std::size_t(1));
    }

    void printPutsTheShownSociogramOnOnePage()
    {
        SociogramScreenWorld w;
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"sociogram.pdf"_s);
        SociogramScreenPdfChooser chooser(pdf);
        // The window's print dialog is a real one; the split is handed the test's chooser in its place.
        QVERIFY(dynamic_cast<SociogramPrintDialogChooser *>(w.split().printerChooser));
        w.split().printerChooser = &chooser;
        MenuManager *menus = MenuManager::existing(*w.document->mainWindow());
        QVERIFY(menus);
        ManagedMenuEntry *print = menus->firstEntry(MenuItemId::menuPrint);
        QVERIFY(print && print->client == &w.split());
        // Nothing to print: no sociogram, then an empty one.
        QVERIFY(!print->checker());
        Sociogram *made = w.split().list()->delegate()->create();
        w.world.settle();
        QVERIFY(!print->checker());
        print->action();
        QCOMPARE(chooser.asked, 0);

        ObjectContext &context = DocumentWorld::context(*w.document);
        SociogramNode *a = newSociogramNode(context, &w.controller().revision(), -4, 0, std::nullopt, w.anna, made, 8, 1);
        SociogramNode *b = newSociogramNode(context, &w.controller().revision(), 4, 0, std::nullopt, w.ben, made, 8, 1);
        newSociogramRelation(context, &w.controller().revision(), made, a, b, u"siblings"_s, 450, 1, 0);
        w.world.queue.advance(1000);
        QVERIFY(print->checker());

        // A cancelled dialog writes nothing.
        chooser.cancel = true;
        print->action();
        QCOMPARE(chooser.asked, 1);
        QVERIFY(!QFile::exists(pdf));

        chooser.cancel = false;
        print->action();
        QCOMPARE(chooser.asked, 2);
        QVERIFY(!DocumentWorld::shownMessageBox(*w.document));
        QPdfDocument document;
        QCOMPARE(document.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), 1);
        // Labels stay text; the selection and the grid are not printed.
        // The text comes back a glyph a line: compared by its letters.
        const QString text = document.getAllText(0).text().remove(QRegularExpression(u"[^A-Za-z]"_s));
        QVERIFY2(text.contains(u"ANNA"_s) && text.contains(u"BEN"_s) && text.contains(u"siblings"_s), qPrintable(text));
        const QSizeF page = document.pagePointSize(0);
        const QImage rendered = document.render(0, (page * 1.5).toSize());
        QVERIFY(!rendered.isNull());
        // The page renders on transparency: laid on paper.
        QImage printed(rendered.size(), QImage::Format_RGB32);
        printed.fill(Qt::white);
        QPainter(&printed).drawImage(0, 0, rendered);
        // Something dark is drawn, and it lies well within the paper.
        int inked = 0;
        QRect ink;
        for (int y = 0; y < printed.height(); ++y)
            for (int x = 0; x < printed.width(); ++x)
                if (qGray(printed.pixel(x, y)) < 160) {
                    ++inked;
                    ink = ink.united(QRect(x, y, 1, 1));
                }
        QLabel sheet;
        sheet.setPixmap(QPixmap::fromImage(printed));
        sheet.resize(printed.size());
        QVERIFY(!saveScreen(sheet, u"SociogramPrinted"_s).isEmpty());
        QVERIFY(inked > 100);
        QVERIFY2(QRectF(printed.rect()).adjusted(27, 27, -27, -27).contains(ink),
                 qPrintable(u"ink %1,%2 %3×%4 on %5×%6"_s.arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                                .arg(printed.width()).arg(printed.height())));
        // Scaled onto the page: the two nodes span most of its width.
        QVERIFY(ink.width() > printed.width() / 2);
        // The arrow's line runs between the boxes, below its label (a copy of the canvas once printed the
        // arrows' heads alone).
        int line = 0;
        for (int y = ink.top() + ink.height() * 2 / 5; y <= ink.bottom(); ++y)
            for (int x = printed.width() * 43 / 100; x < printed.width() * 54 / 100; ++x)
                line += qGray(printed.pixel(x, y)) < 160 ? 1 : 0;
        QVERIFY2(line > 50, qPrintable(QString::number(line)));
    }

    void theCollectionItemShowsThePictureAtTheStripsHeight_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("width");
        QTest::newRow("none is a square") << QSize() << 96;
        QTest::newRow("wide") << QSize(1200, 600) << 192;
        QTest::newRow("wider than the most") << QSize(3000, 600) << 220;
        QTest::newRow("narrower than the least") << QSize(100, 600) << 40;
        QTest::newRow("square") << QSize(300, 300) << 96;
    }
    void theCollectionItemShowsThePictureAtTheStripsHeight()
    {
        QFETCH(QSize, picture);
        QFETCH(int, width);
        QImage image;
        if (picture.isValid()) {
            image = QImage(picture, QImage::Format_RGB32);
            image.fill(Qt::red);
        }
        SociogramCollectionViewItem item(nullptr, image);
        QCOMPARE(item.size(), QSize(width, SociogramCollectionViewItem::pictureHeight));
        QVERIFY(item.testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(item.objectName(), u"SociogramCollectionViewItem"_s);
        // The picture fills the item less its frame, centred, its aspect kept.
        const QImage shown = item.grab().toImage();
        const QPoint centre(shown.width() / 2, shown.height() / 2);
        QCOMPARE(shown.pixelColor(centre), picture.isValid() ? QColor(Qt::red) : QColor(Qt::white));
    }

    void collectionItemScreens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void collectionItemScreens()
    {
        QFETCH(bool, dark);
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        SociogramScreenWorld w;
        Sociogram *made = w.split().list()->delegate()->create();
        ObjectContext &context = DocumentWorld::context(*w.document);
        SociogramNode *a = newSociogramNode(context, &w.controller().revision(), -4, 0, std::nullopt, w.anna, made, 8, 1);
        SociogramNode *b = newSociogramNode(context, &w.controller().revision(), 4, 2, std::nullopt, w.ben, made, 8, 1);
        newSociogramRelation(context, &w.controller().revision(), made, a, b, u"siblings"_s, 450, 1, 0);
        w.world.queue.advance(1000);
        const QImage picture = SociogramPicture::render(w.canvas());
        QVERIFY(!picture.isNull());
        // Made from the canvas on the screen, the picture is light in the dark appearance too: the boxes'
        // light fill, not the dark one of the screen, with only text and edges dark.
        int lightFill = 0;
        int darkFill = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                lightFill += grey > 200 && grey < 250 ? 1 : 0;
                darkFill += grey > 40 && grey < 110 ? 1 : 0;
            }
        QVERIFY2(lightFill > 10 * darkFill, qPrintable(u"%1 light, %2 dark"_s.arg(lightFill).arg(darkFill)));
        QWidget strip;
        strip.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&strip);
        row->addWidget(new SociogramCollectionViewItem(made, picture));
        row->addWidget(new SociogramCollectionViewItem(made, picture.copy(0, 0, picture.width() / 3, picture.height())));
        row->addWidget(new SociogramCollectionViewItem(made, QImage()));
        strip.show();
        QVERIFY(!saveScreen(strip, u"SociogramCollectionItems"_s + (dark ? u"Dark"_s : u"Light"_s)).isEmpty());
    }
};

STORVANE_QTEST(SociogramScreenTest)
#include "SociogramScreenTest.moc"
