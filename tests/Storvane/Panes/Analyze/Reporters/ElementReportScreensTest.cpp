/*
 * Takes character, props and location reports from model objects to printed pages. Two tests fill
 * a PaneWorld, let a reporter turn its objects into an HTML string and check the markup, then hand
 * that string to elementScreensRender, which has a panel print it as a PDF and answers the page
 * count. The character test goes on to read text and pixels back from that PDF, so its panel has
 * to outlive those checks. The third test uses neither reporter nor panel and draws card pictures
 * directly. Media and image cards rest on PNG files that elementScreensPicture writes into the
 * package's assets.
 */
#include "../AnalyzeTestSupport.h"

#include "Panes/Analyze/CommonClasses/SVPDFView.h"
#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"
#include "Panes/Analyze/Reporters/CardImageMakerForReporter.h"

#include "../../../Kit/ScreenGrab.h"
#include "Storvane/Kit/Panes/PaneTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Model/ArcBeat.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Reports/CharacterReporter.h"
#include "Reports/LocationReporter.h"
#include "Reports/ModelReportController.h"
#include "Reports/ReportPictures.h"
#include "Reports/PropsReporter.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using namespace AnalyzeTestSupport;

namespace {

// A small square picture among the document's new assets (the working folder), for media and image cards.
QString elementScreensPicture(PaneWorld &world, const QString &name, const QColor &color)
{
    const auto path = world.package().assets().toURL(name);
    QImage picture(240, 240, QImage::Format_RGB32);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setBrush(color.darker(160));
    painter.drawEllipse(QRect(50, 50, 140, 140));
    // The painter must let go of the image before it is saved below.
    painter.end();
    // The order matters: the path is tested before it is dereferenced, and the folder is made
    // before the save, because QImage::save does not create missing folders. A failure in one of
    // these steps answers an empty name and does not stop the test here.
    if (!path || !QDir().mkpath(QFileInfo(*path).absolutePath()) || !picture.save(*path, "PNG"))
        return {};
    const PackageAssetLocator assets(world.package());
    // The name is looked up through a PackageAssetLocator, the class the reporters are given too,
    // and is answered only when it leads back to the file just written. Callers get the asset's
    // name, not its path.
    return assets.assetsUrl(name) == path ? name : QString();
}

// A scene with a heading, outside the script's tree (the reports read its heading and location only).
// The heading gets the interior or exterior prefix.
Scene *elementScreensScene(PaneWorld &world, const QString &heading, Location *location, const QString &arc,
                           bool exterior = false)
{
    Revision &revision = world.mainController().revision();
    auto *scene = static_cast<Scene *>(createItem(*world.context(), &revision, ItemType::scene, {}));
    ItemCreation creation;
    creation.text = heading;
    creation.ext = exterior;
    // The heading is an item of its own inside the scene. Its text and the exterior flag travel in
    // the ItemCreation, which is why the scene itself was created with an empty one.
    scene->append(*createItem(*world.context(), &revision, ItemType::intExt, creation));
    scene->setLocation(location);
    scene->setLocationArc(arc);
    return scene;
}

// Makes a card of the given kind in the world's revision and leaves it unattached; the character
// test links it to a character afterwards. Only the image kind gets a picture file, and an empty
// text leaves cardContent as NewCard sets it up.
Card *elementScreensCard(PaneWorld &world, CardKind kind, const QString &title, const QString &text)
{
    NewCard settings;
    if (kind == CardKind::image)
        settings.imagePath = elementScreensPicture(world, QStringLiteral("lamp-card.png"), QColor(0xe0, 0xa0, 0x30));
    settings.title = title;
    settings.kind = kind;
    settings.width = 220;
    // Title cards are made lower than the other kinds: 220 by 90 against 220 by 160.
    settings.height = kind == CardKind::title ? 90 : 160;
    settings.showTitle = true;
    if (!text.isEmpty())
        settings.cardContent = newCardContent(*world.context(), &world.mainController().revision(), text);
    return newCard(*world.context(), &world.mainController().revision(), settings);
}

// The panel renders `page` through the real web engine; answers the page count, -1 when it did not end.
int elementScreensRender(PaneWorld &world, TestReportPanel &panel, const QString &page, const QString &screen)
{
    // The panel asks this callback for its HTML. It ignores the elements and the filter and
    // answers the finished page, which it captures by value so that the panel holds its own copy
    // even after this function has returned.
    panel.page = [page](const AnalyzeGenericReporterViewController::Elements &, const FilterObject &, bool) {
        return std::optional<QString>(page);
    };
    panel.setPackageManager(&world.package());
    panel.resize(820, 1150);
    panel.show();
    // The spy has to listen before generateReport starts, or an end signalled early would be
    // missed and the wait below would run out.
    QSignalSpy ended(&panel, &AnalyzeGenericReporterViewController::buildEnded);
    // The callback above ignores its elements, so this fresh Charakter has no influence on the
    // printed text.
    ManagedObject *element = world.context()->insert<Charakter>();
    panel.generateReport({}, {element}, FilterObject(), true, true);
    // Printing is asynchronous: the queue is run until the panel has signalled one end. If that
    // does not happen, -1 is answered, which no caller can mistake for a page count.
    if (!runUntil(world.queue, [&] { return ended.size() == 1; }))
        return -1;
    SVPDFView *view = panel.pdfView();
    if (!view)
        return -1;
    // An empty screen name skips the screenshot. With a name, a screenshot that could not be saved
    // counts as a failed render.
    if (!screen.isEmpty() && saveScreen(panel, screen).isEmpty())
        return -1;
    return int(view->pages().size());
}

// Whether a patch of pixels of about that colour shows in the picture.
bool elementScreensColourShows(const QImage &picture, const QColor &colour)
{
    // Counts the matching pixels over the whole picture; they need not touch each other.
    int near = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The distance is the sum of the three channel differences. For the green (58, 160,
            // 112), a pixel of (66, 150, 118) is 8 + 10 + 6 = 24 away and counts, while (70, 150,
            // 122) is 12 + 10 + 10 = 32 away and does not.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()) < 30)
                ++near;
        }
    // At least 101 matching pixels are needed, so a few blended pixels along an edge do not pass
    // for the colour.
    return near > 100;
}

} // namespace

class ElementReportScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gives Mara something for each switched-on section and leaves the other two characters with a
    // name only. The HTML is checked first, then the printed PDF, so a failure tells whether the
    // reporter or the printing went wrong.
    void aCharacterReportWithPicturesBecomesOnePdfPagePerCharacter()
    {
        PaneWorld world;
        ObjectContext &context = *world.context();
        Revision &revision = world.mainController().revision();
        Charakter *mara = newCharakter(context, &revision);
        // The ampersand and angle brackets would break the markup or vanish if the reporter did
        // not escape them; the text of the first printed page is checked for them below.
        mara->setName(QStringLiteral("Mara & <Co>"));
        mara->setActor(QStringLiteral("Greta Lind"));
        mara->setDetails(QStringLiteral("Keeper of the lighthouse.\nAfraid of the dark, says \"never\"."));
        newCharakterMedia(context, &revision, mara, elementScreensPicture(world, QStringLiteral("mara.png"), QColor(0x4a, 0x90, 0xc0)),
                          QString(), 0);
        newCharakterMedia(context, &revision, mara, elementScreensPicture(world, QStringLiteral("sea.png"), QColor(0x3a, 0xa0, 0x70)),
                          QString(), 1);
        GenericKey *eyes = newGenericKey(context, &revision, GenericCategory::attributes, QStringLiteral("Eyes"), true);
        newGenericValue(context, &revision, QStringLiteral("grey"), eyes, mara->attributes());
        Sociogram *family = newSociogram(context, &revision, QStringLiteral("Family"));
        newSociogramNode(context, &revision, 0, 0, std::nullopt, mara, family, 0, 1);
        // One card of each kind, since each takes its own way through the card drawing: text,
        // title alone, and picture file. Together with the sociogram they make up the four images
        // counted below.
        for (const auto &[kind, title, text] :
             {std::tuple{CardKind::vanilla, QStringLiteral("The key"), QStringLiteral("Mara finds the key under the mat.")},
              std::tuple{CardKind::title, QStringLiteral("Act two"), QString()},
              std::tuple{CardKind::image, QStringLiteral("The lamp"), QString()}})
            elementScreensCard(world, kind, title, text)->setCharakter(mara);
        Charakter *tobias = newCharakter(context, &revision);
        tobias->setName(QStringLiteral("Tobias"));
        Charakter *zoe = newCharakter(context, &revision);
        zoe->setName(QStringLiteral("Zoë"));
        world.queue.advance(20);

        const PackageAssetLocator assets(world.package());
        ApplicationReportPictures pictures(world.package());
        const ModelReportController controller(&revision);
        const FilterObject::Names options{{FilterNames::showCharacterPictures, true}, {FilterNames::showSummary, true},
                                          {FilterNames::chDescription, true},          {FilterNames::showMedia, true},
                                          {FilterNames::sociograms, true},             {FilterNames::showAttributes, true},
                                          {FilterNames::showCards, true},              {FilterNames::newPageAfterEachElement, true}};
        CharacterReporter reporter(nullptr, {mara, tobias, zoe}, FilterObject(options), &assets, &controller, false,
                                   &pictures);
        // A reporter that answers nothing becomes an empty page here, which then fails the first
        // count below.
        const QString page = reporter.report().value_or(QString());
        // Three card pictures and Mara's sociogram, drawn for this report.
        QCOMPARE(page.count(QStringLiteral("<img class=sociogram_image")), 4);
        // The report stores the asset name of the drawn sociogram on the model object. This check
        // has to come first because the next line dereferences the optional, and QVERIFY leaves
        // the test when it fails.
        QVERIFY(family->hugeThumbnail);
        QVERIFY(page.contains(ReportPictures::attributeUrl(*assets.assetsUrl(*family->hugeThumbnail))));
        // Mara's two media pictures, linked as local files.
        QCOMPARE(page.count(QStringLiteral("<div class=media2 style=\"background-image:url('file:///")), 2);
        // Three characters need two breaks: one after Mara, one after Tobias and none after the
        // last, which would print an empty page.
        QCOMPARE(page.count(QStringLiteral("page-break-after:always")), 2);

        TestReportPanel panel(nullptr);
        // Mara's pictures and cards fill more than a page; each of the others starts a page of its own.
        QCOMPARE(elementScreensRender(world, panel, page, QStringLiteral("CharacterReportWithPictures")), 4);
        // The view exists here, because the render above would have answered -1 without one. The
        // pages are counted from 0: Mara has 0 and 1, Tobias 2 and Zoë 3.
        QPdfDocument &printed = *panel.pdfView()->pdfDocument();
        const QString firstPage = printed.getAllText(0).text();
        QVERIFY2(firstPage.contains(QStringLiteral("MARA & <CO>"), Qt::CaseInsensitive), qPrintable(firstPage));
        QVERIFY(!printed.getAllText(1).text().contains(QStringLiteral("TOBIAS"), Qt::CaseInsensitive));
        // The name must open the page, which proves that the break came right before it. Comparing
        // without regard to case keeps the check independent of how the heading is capitalised.
        QVERIFY(printed.getAllText(2).text().startsWith(QStringLiteral("TOBIAS"), Qt::CaseInsensitive));
        QVERIFY(printed.getAllText(3).text().startsWith(QStringLiteral("ZOË"), Qt::CaseInsensitive));
        // The media pictures come from the document's assets, which the page may read: the second one's green
        // shows on the first page (the first one is also the framed character picture, from the cache).
        const QImage firstPicture = printed.render(0, QSize(820, 1060));
        QVERIFY(elementScreensColourShows(firstPicture, QColor(0x3a, 0xa0, 0x70)));

        // Without page breaks the three fit on fewer pages.
        CharacterReporter unbroken(nullptr, {mara, tobias, zoe}, FilterObject(FilterObject::Names{{FilterNames::showSummary, true}}),
                                   &assets, &controller, false, &pictures);
        TestReportPanel second(nullptr);
        // A panel of its own keeps this build apart from the first PDF. The empty screen name
        // means no screenshot is taken.
        QCOMPARE(elementScreensRender(world, second, unbroken.report().value_or(QString()), QString()), 1);
    }

    // Checks how the two reporters treat links and special characters in the HTML. The printed
    // result only has to reach one page or more, as the exact count is not the point here.
    void propsAndLocationReports()
    {
        PaneWorld world;
        ObjectContext &context = *world.context();
        Revision &revision = world.mainController().revision();
        Props *lamp = newProps(context, &revision, QStringLiteral("Storm lamp"));
        lamp->setDetails(QStringLiteral("Brass, dented.\nStill works."));
        lamp->setProvided(true);
        Charakter *mara = newCharakter(context, &revision);
        mara->setName(QStringLiteral("Mara"));
        lamp->setCharakter(mara);
        // The hues are 40, 100 and 160, so the three pictures can be told apart in the screenshot.
        for (int i = 0; i < 3; ++i)
            newPropsMedia(context, &revision,
                          elementScreensPicture(world, QStringLiteral("lamp%1.png").arg(i), QColor::fromHsv(40 + 60 * i, 120, 200)),
                          lamp, i);
        // Two links with different fates: the web address must become a link with its ampersand
        // written as &amp;, while the script address must not turn up as a link target.
        newPropsLink(context, &revision, QStringLiteral("https://example.com/lamps?kind=storm&size=2"), lamp);
        newPropsLink(context, &revision, QStringLiteral("javascript:alert('no')"), lamp);
        world.queue.advance(20);

        const PackageAssetLocator assets(world.package());
        ApplicationReportPictures pictures(world.package());
        const ModelReportController controller(&revision);
        PropsReporter props(nullptr, {lamp},
                            FilterObject(FilterObject::Names{{FilterNames::showCharacterPictures, true},
                                                             {FilterNames::showSummary, true},
                                                             {FilterNames::chDescription, true},
                                                             {FilterNames::showMedia, true},
                                                             {FilterNames::showWebLinks, true}}),
                            &assets, false, &controller, &pictures);
        const QString propsPage = props.report().value_or(QString());
        QVERIFY(propsPage.contains(QStringLiteral("<a href=\"https://example.com/lamps?kind=storm&amp;size=2\">")));
        QVERIFY(!propsPage.contains(QStringLiteral("href=\"javascript")));
        TestReportPanel propsPanel(nullptr);
        QVERIFY(elementScreensRender(world, propsPanel, propsPage, QStringLiteral("PropsReportWithMediaAndLinks")) >= 1);

        Location *house = newLocation(context, &revision, QStringLiteral("Lighthouse"), true, nullptr);
        // Only the house is handed to the reporter below, yet the arc of the lantern room's scene
        // is expected in the page, so the report has to go down into the locations beneath the
        // house.
        Location *lantern = newLocation(context, &revision, QStringLiteral("Lantern room"), true, house);
        house->setDetails(QStringLiteral("On the cliff.\nNinety steps."));
        elementScreensScene(world, QStringLiteral("LIGHTHOUSE - DUSK"), house, QStringLiteral("Calm before the storm"), true);
        // This scene has no arc and must add no rule to the page: three scenes, two with an arc,
        // give the two <hr> counted below.
        elementScreensScene(world, QStringLiteral("LIGHTHOUSE - NIGHT"), house, QString());
        elementScreensScene(world, QStringLiteral("LIGHTHOUSE - LANTERN ROOM - NIGHT"), lantern,
                            QStringLiteral("The lamp fails & <nobody> sees it"));
        LocationReporter locations(nullptr, {house},
                                   FilterObject(FilterObject::Names{{FilterNames::showSummary, true},
                                                                    {FilterNames::details, true},
                                                                    {FilterNames::locationArcs, true}}),
                                   &assets, &controller, false, &pictures);
        const QString locationPage = locations.report().value_or(QString());
        QCOMPARE(locationPage.count(QStringLiteral(" <hr> ")), 2);
        // The arc is user text, so its ampersand and angle brackets must arrive escaped. The
        // closing tag in the expected string shows that nothing follows the arc in its block.
        QVERIFY(locationPage.contains(QStringLiteral(" <hr> The lamp fails &amp; &lt;nobody&gt; sees it</div>")));
        TestReportPanel locationPanel(nullptr);
        QVERIFY(elementScreensRender(world, locationPanel, locationPage, QStringLiteral("LocationReportWithArcs")) >= 1);
    }

    // Draws one card of each kind without a report around it and saves a screenshot of each. The
    // test itself asks only that a picture comes out and can be saved; how it looks is for the eye
    // to judge.
    void oneCardPictureOfEachKind()
    {
        PaneWorld world;
        const PackageAssetLocator assets(world.package());
        const struct
        {
            CardKind kind;
            QString title;
            QString text;
            QString screen;
        } cards[] = {
            {CardKind::vanilla, QStringLiteral("The key"), QStringLiteral("Mara finds the key under the mat."), QStringLiteral("CardPictureText")},
            {CardKind::title, QStringLiteral("Act two"), QString(), QStringLiteral("CardPictureTitle")},
            {CardKind::image, QStringLiteral("The lamp"), QString(), QStringLiteral("CardPictureImage")},
        };
        for (const auto &entry : cards) {
            Card *card = elementScreensCard(world, entry.kind, entry.title, entry.text);
            // The locator covers the same package that elementScreensCard wrote the image card's
            // file into.
            const auto picture = CardImageMakerForReporter::draw(*card, &assets);
            QVERIFY(picture);
            // The label is as large as the picture, so the screenshot shows it unscaled, and the
            // grey behind it makes see-through parts and edges visible.
            QLabel label;
            label.setAutoFillBackground(true);
            label.setStyleSheet(QStringLiteral("background: #e8e8e8"));
            label.setPixmap(QPixmap::fromImage(*picture));
            label.resize(picture->size());
            QVERIFY(!saveScreen(label, entry.screen).isEmpty());
        }
    }
};

STORVANE_QTEST(ElementReportScreensTest)

#include "ElementReportScreensTest.moc"
