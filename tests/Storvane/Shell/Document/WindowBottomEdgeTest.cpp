// The start window, a document window and Preferences fill their window to its bottom edge: the last
// rows are what the window draws above them, never a light strip left unpainted.
#include "DocumentControllerTestSupport.h"
#include "DocumentTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "../../Panes/Write/WriterTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "Shell/Document/PreferencesController.h"
#include "Shell/Document/StartWindow.h"

#include "Foundation/UserDefaults.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class BottomEdgeWindow { start, document, preferences };

// Where the bottom two rows of the grabbed window are light (every channel 245 or more) while the row
// four above is not: a strip along the edge rather than a light area that reaches it. Lists the first
// columns found, "x: colour over colour".
QStringList lightStripColumns(const QImage &image)
{
    QStringList found;
    const int bottom = image.height() - 1;
    const auto light = [](QRgb pixel) { return qRed(pixel) >= 245 && qGreen(pixel) >= 245 && qBlue(pixel) >= 245; };
    for (int x = 0; x < image.width() && found.size() < 8; ++x) {
        const QRgb above = image.pixel(x, bottom - 5);
        for (const int y : {bottom - 1, bottom}) {
            if (light(image.pixel(x, y)) && !light(above)) {
                found << u"%1: %2 over %3"_s.arg(x).arg(QColor(image.pixel(x, y)).name(), QColor(above).name());
                break;
            }
        }
    }
    return found;
}

// How many pixels of the bottom two rows differ from the window's background colour.
int offBackground(const QImage &image, QColor background)
{
    int off = 0;
    for (int y = image.height() - 2; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            off += QColor(image.pixel(x, y)) != background ? 1 : 0;
    }
    return off;
}

} // namespace

Q_DECLARE_METATYPE(BottomEdgeWindow)

class WindowBottomEdgeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBottomRowsAreTheWindowsOwn_data()
    {
        QTest::addColumn<BottomEdgeWindow>("which");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            const QByteArray at = u" %1x%2"_s.arg(size.width()).arg(size.height()).toLatin1();
            QTest::newRow("start window" + at) << BottomEdgeWindow::start << size;
            QTest::newRow("document window" + at) << BottomEdgeWindow::document << size;
            QTest::newRow("preferences" + at) << BottomEdgeWindow::preferences << size;
        }
    }

    void theBottomRowsAreTheWindowsOwn()
    {
        QFETCH(BottomEdgeWindow, which);
        QFETCH(QSize, size);
        std::unique_ptr<DocumentWorld> documents;
        std::unique_ptr<ControllerWorld> controllers;
        std::unique_ptr<WriteWorld> writing;
        QTemporaryDir folder;
        std::unique_ptr<UserDefaults> defaults;
        std::unique_ptr<PreferencesController> preferences;
        QWidget *window = nullptr;
        // The colour the window's own background has at its foot; none where panes of their own
        // colours reach the edge.
        std::optional<QColor> background;
        switch (which) {
        case BottomEdgeWindow::start:
            documents = std::make_unique<DocumentWorld>();
            controllers = std::make_unique<ControllerWorld>();
            controllers->controller->showChooser(true);
            window = controllers->controller->chooserWindow();
            break;
        case BottomEdgeWindow::document: {
            WriteWorld::Options options;
            options.newDocument = true;
            options.windowSize = size;
            writing = std::make_unique<WriteWorld>(options);
            window = writing->window;
            break;
        }
        case BottomEdgeWindow::preferences:
            defaults = std::make_unique<UserDefaults>(folder.filePath(u"defaults.ini"_s));
            preferences = std::make_unique<PreferencesController>(*defaults, QLocale(u"en_US"_s));
            preferences->show();
            window = preferences->window();
            background = window->palette().color(QPalette::Window);
            break;
        }
        QVERIFY(window);
        window->show();
        window->resize(size);
        if (writing)
            writing->settle();
        QApplication::processEvents();
        QCOMPARE(window->size(), size);

        const QImage image = window->grab().toImage();
        QVERIFY(!image.isNull());
        const QStringList strip = lightStripColumns(image);
        QVERIFY2(strip.isEmpty(), qPrintable(strip.join(u", "_s)));
        if (which == BottomEdgeWindow::start) {
            // The start window's gradient ends in one colour along its foot, under the buttons' row.
            background = QColor(image.pixel(image.width() / 2, image.height() - 6));
        }
        if (background)
            QCOMPARE(offBackground(image, *background), 0);
    }
};

STORVANE_QTEST(WindowBottomEdgeTest)

#include "WindowBottomEdgeTest.moc"
