#include "Kit/Controls/SVButton.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/ViewExtensions/ViewExtensions.h"
#include "Kit/ViewExtensions/WholeNumbers.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Services/DarkMode.h"

#include "ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

class ViewExtensionsTest : public QObject
{
    Q_OBJECT

private:
    static QImage filled(int w, int h, const QColor &color)
    {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    }

    struct Covered
    {
        QWidget parent;
        QWidget *content = new QWidget(&parent);
        Covered()
        {
            parent.resize(600, 400);
            content->setGeometry(0, 0, 600, 400);
        }
    };

    static PlaceholderRequest request(QWidget *cover)
    {
        PlaceholderRequest r;
        r.title = QStringLiteral("No scenes yet");
        r.explanation = QStringLiteral("Scenes you write appear here.");
        r.cover = cover;
        r.hideIf = true;
        r.width = 240;
        r.bgColor = Qt::white;
        return r;
    }

private Q_SLOTS:
    void yUpFramesMapToQtAndBack()
    {
        QCOMPARE(YUp::toQt(QRectF(10, 0, 30, 20), 100), QRectF(10, 80, 30, 20));
        QCOMPARE(YUp::toQt(QRectF(0, 80, 30, 20), 100), QRectF(0, 0, 30, 20));
        QCOMPARE(YUp::fromQt(YUp::toQt(QRectF(3, 7, 5, 11), 50), 50), QRectF(3, 7, 5, 11));
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("whole");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("positive fraction") << 2.7 << 2.0;
        QTest::newRow("negative fraction") << -2.7 << -2.0;
        QTest::newRow("NaN") << std::nan("") << 0.0;
        QTest::newRow("+inf") << inf << 9223372036854774784.0;
        QTest::newRow("-inf") << -inf << -9223372036854775808.0;
        QTest::newRow("huge") << 1e300 << 9223372036854774784.0;
    }
    void wholeNumbers()
    {
        QFETCH(double, value);
        QFETCH(double, whole);
        QCOMPARE(WholeNumbers::truncated(value), whole);
    }

    void hintegralTruncatesEachValue()
    {
        QCOMPARE(WholeNumbers::hintegral(QRectF(1.9, -1.9, 10.5, std::nan(""))), QRectF(1, -1, 10, 0));
    }

    void geometry_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("respected");
        QTest::newRow("too wide") << QRectF(5, 5, 400, 200) << QRectF(0, 0, 100, 50);
        QTest::newRow("fits") << QRectF(0, 0, 50, 20) << QRectF(0, 0, 50, 20);
        QTest::newRow("too high") << QRectF(0, 0, 100, 400) << QRectF(0, 0, 25, 100);
        QTest::newRow("empty") << QRectF(0, 0, 0, 0) << QRectF(0, 0, 0, 0);
    }
    void geometry()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, respected);
        QCOMPARE(ViewExtensions::respect(rect, 100, 100), respected);
    }

    void centredAndToRect()
    {
        QCOMPARE(ViewExtensions::centered(QRectF(0, 0, 20, 10), QRectF(50, 50, 100, 100)), QRectF(40, 45, 20, 10));
        QCOMPARE(ViewExtensions::toRect(QSizeF(3, 4)), QRectF(0, 0, 3, 4));
    }

    void drawRect_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QRectF>("expected");
        using H = ViewExtensions::Horizontal;
        using V = ViewExtensions::Vertical;
        QTest::newRow("centred, from top") << int(H::Centred) << int(V::FromTop) << QRectF(40, 75, 20, 20);
        QTest::newRow("centred, centred") << int(H::Centred) << int(V::Centred) << QRectF(40, 40, 20, 20);
        QTest::newRow("left, bottom") << int(H::FromLeft) << int(V::FromBottom) << QRectF(5, 5, 20, 20);
    }
    void drawRect()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QRectF, expected);
        QCOMPARE(ViewExtensions::drawRect(QSizeF(20, 20), QSizeF(100, 100), ViewExtensions::Horizontal(x),
                                          ViewExtensions::Vertical(y), 5),
                 expected);
    }

    void drawPutsTheTopGapBelowTheTopOfTheWidget()
    {
        QImage canvas = filled(100, 100, Qt::white);
        QPainter painter(&canvas);
        ViewExtensions::draw(painter, filled(20, 20, Qt::red), QSizeF(100, 100), ViewExtensions::Horizontal::Centred,
                             ViewExtensions::Vertical::FromTop, 5);
        painter.end();
        QCOMPARE(canvas.pixelColor(40, 5), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(40, 4), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(40, 25), QColor(Qt::white));
    }

    void stripFileExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("pdf") << "report.pdf" << "report";
        QTest::newRow("two dots") << "archive.tar.gz" << "archive.tar";
        QTest::newRow("no dot") << "notes" << "notes";
        QTest::newRow("hidden") << ".hidden" << "";
        QTest::newRow("empty") << "" << "";
    }
    void stripFileExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, stripped);
        QCOMPARE(ViewExtensions::stripFileExtension(name), stripped);
    }

    void circleHasTransparentCorners()
    {
        const QImage image = ViewExtensions::circle(Qt::blue, 10);
        QCOMPARE(image.size(), QSize(20, 20));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(19, 19).alpha(), 0);
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::blue));
    }

    void roundedImages()
    {
        const QImage wide = filled(80, 40, Qt::green);
        const QImage ring = ViewExtensions::rounded(wide, Qt::red, std::nullopt, 4);
        QCOMPARE(ring.size(), QSize(40, 40));
        QCOMPARE(ring.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(ring.pixelColor(20, 20), QColor(Qt::green));
        QCOMPARE(ring.pixelColor(20, 1), QColor(Qt::red));
        const QImage scaled = ViewExtensions::roundedNoBorder(wide, 20);
        QCOMPARE(scaled.size(), QSize(20, 20));
        // The application's picture "Empty" stands in for a picture without pixels.
        QTemporaryDir pictures;
        QVERIFY(filled(3, 5, Qt::gray).save(pictures.filePath(QStringLiteral("Empty.png"))));
        const QStringList saved = QDir::searchPaths(QStringLiteral("images"));
        QDir::setSearchPaths(QStringLiteral("images"), {pictures.path()});
        const QSize emptySize = ViewExtensions::rounded(QImage(), Qt::red, std::nullopt, 1).size();
        QDir::setSearchPaths(QStringLiteral("images"), saved);
        QCOMPARE(emptySize, QSize(3, 5));
    }

    void flippedMirrorsLeftToRight()
    {
        QImage image = filled(4, 2, Qt::white);
        image.setPixelColor(0, 0, Qt::black);
        const QImage mirrored = ViewExtensions::flipped(image);
        QCOMPARE(mirrored.pixelColor(3, 0), QColor(Qt::black));
        QCOMPARE(mirrored.pixelColor(0, 0), QColor(Qt::white));
    }

    void enclosingSplitViewFindsTheNearestSplitter()
    {
        QSplitter splitter;
        auto *inner = new QWidget(&splitter);
        auto *leaf = new QWidget(inner);
        QCOMPARE(ViewExtensions::enclosingSplitView(leaf), &splitter);
        QCOMPARE(ViewExtensions::enclosingSplitView(&splitter), &splitter);
        QWidget alone;
        QCOMPARE(ViewExtensions::enclosingSplitView(&alone), nullptr);
    }

    void toolWindowsAreAlwaysActive()
    {
        QWidget main;
        main.show();
        QWidget panel(nullptr, Qt::Tool);
        QVERIFY(ViewExtensions::isActive(&panel));
        QWidget other;
        QVERIFY(!ViewExtensions::isActive(&other) || QApplication::activeWindow() == &other);
    }

    void keyViewLoopFollowsThePlaces()
    {
        // Made bottom right first, so that the focus chain of creation runs backwards.
        QWidget window;
        window.resize(300, 200);
        auto field = [&window](int x, int y) {
            auto *edit = new QLineEdit(&window);
            edit->setGeometry(x, y, 100, 24);
            return edit;
        };
        QLineEdit *bottomRight = field(150, 120);
        QLineEdit *bottomLeft = field(10, 120);
        auto *disabled = field(150, 60);
        disabled->setEnabled(false);
        auto *label = new QLabel(QStringLiteral("no tab stop"), &window);
        label->setGeometry(10, 60, 100, 24);
        QLineEdit *topRight = field(150, 10);
        QLineEdit *topLeft = field(10, 10);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        ViewExtensions::recalculateKeyViewLoop(&window);

        topLeft->setFocus();
        QList<QWidget *> walked{QApplication::focusWidget()};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        QCOMPARE(walked, (QList<QWidget *>{topLeft, topRight, bottomLeft, bottomRight, topLeft}));
        ViewExtensions::recalculateKeyViewLoop(nullptr); // no window: nothing
    }

    void placeholderToggledTwiceLeavesOne()
    {
        Covered covered;
        EmptyState::toggle(request(covered.content));
        EmptyState::toggle(request(covered.content));
        QCOMPARE(covered.parent.findChildren<NothingToSeeHereView *>().size(), 1);
        PlaceholderRequest hide = request(covered.content);
        hide.hideIf = false;
        QCOMPARE(EmptyState::toggle(hide), nullptr);
        QCOMPARE(covered.parent.findChildren<NothingToSeeHereView *>().size(), 0);
    }

    void placeholderWithoutCoverParentDoesNothing()
    {
        QWidget lonely;
        QCOMPARE(EmptyState::toggle(request(&lonely)), nullptr);
        QCOMPARE(EmptyState::toggle(request(nullptr)), nullptr);
    }

    void actionRaisesTheText21Points()
    {
        Covered plain;
        NothingToSeeHereView *without = EmptyState::toggle(request(plain.content));
        Covered withAction;
        PlaceholderRequest r = request(withAction.content);
        r.actionLabel = QStringLiteral("Add a scene");
        int clicks = 0;
        r.action = [&clicks](QWidget *) { ++clicks; };
        NothingToSeeHereView *with = EmptyState::toggle(r);
        QCOMPARE(with->textField()->y(), without->textField()->y() - 21);
        QVERIFY(with->actionButton() != nullptr);
        QCOMPARE(with->actionButton()->y(), with->textField()->geometry().bottom() + 1 + 18);
        QCOMPARE(with->actionButton()->text(), QStringLiteral("Add a scene"));
        with->actionButton()->click();
        QCOMPARE(clicks, 1);
    }

    void placeholderImageSitsAboveTheText()
    {
        Covered covered;
        PlaceholderRequest r = request(covered.content);
        r.image = filled(40, 40, Qt::darkCyan);
        r.actionLabel = QStringLiteral("Create");
        r.action = [](QWidget *) {};
        NothingToSeeHereView *placeholder = EmptyState::toggle(r);
        QLabel *image = placeholder->imageView();
        QVERIFY(image != nullptr);
        QCOMPARE(image->geometry().center().y() + 1, 200 - 50);
        QCOMPARE(placeholder->textField()->y(), image->geometry().bottom() + 1 + 50);
        covered.parent.show();
        covered.parent.resize(800, 500);
        QCOMPARE(placeholder->size(), QSize(800, 500));
        QCOMPARE(image->geometry().center().x() + 1, 400);
        covered.parent.resize(600, 400);
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance fixture(appearance);
            covered.parent.setPalette(ApplicationAppearance::paletteFor(appearance));
            placeholder->update();
            QVERIFY(!saveScreen(covered.parent, appearance == Appearance::Dark ? QStringLiteral("placeholder-dark")
                                                                                : QStringLiteral("placeholder-light"))
                         .isEmpty());
        }
    }

    void forgottenActionLabel()
    {
        Covered covered;
        PlaceholderRequest r = request(covered.content);
        r.action = [](QWidget *) {};
        NothingToSeeHereView *placeholder = EmptyState::toggle(r);
        QCOMPARE(placeholder->actionButton()->text(), QStringLiteral("You forgot the action label"));
    }
};

STORVANE_QTEST(ViewExtensionsTest)

#include "ViewExtensionsTest.moc"
