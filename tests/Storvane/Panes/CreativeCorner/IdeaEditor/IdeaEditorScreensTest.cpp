/*
 * Walks the idea editor through its forms and two of its empty states and saves a picture of each,
 * once in the light and once in the dark appearance. A board with one object for each form is
 * built first; the test then changes selection and tab step by step, checks that the expected
 * control or message is there, and takes the shot. The steps share one board, so each starts from
 * the selection the previous one left.
 */
#include "IdeaEditorTestSupport.h"

#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"

#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QImage>
#include <QPainter>

using namespace IdeaEditorTesting;

namespace {

// The board "Plot" of a small screenplay with one card of every kind and an arrow, as a person builds it.
struct IdeaEditorScreensBoard
{
    EditorWorld w;
    Card *clue = nullptr;
    Card *lie = nullptr;
    Card *heading = nullptr;
    Card *map = nullptr;
    Card *years = nullptr;
    CardRelation *arrow = nullptr;

    IdeaEditorScreensBoard()
    {
        heading = w.card({CardKind::title, QStringLiteral("The missing ledger"), -60, 250, 320, 90});
        clue = w.card({CardKind::vanilla, QStringLiteral("Mara finds the ledger"), -300, 90});
        lie = w.card({CardKind::vanilla, QStringLiteral("Jonas lies about the page"), 80, 90});
        map = w.card({CardKind::image, QStringLiteral("The harbour"), -170, -115, 450, 170});
        years = w.card({CardKind::timeline, QStringLiteral("The family"), 20, -305, 700, 100});
        QImage picture(300, 140, QImage::Format_RGB32);
        picture.fill(QColor(70, 120, 150));
        {
            // The inner scope destroys the painter, which ends painting on the picture before it
            // is handed to the package assets.
            QPainter painter(&picture);
            painter.fillRect(QRect(0, 90, 300, 50), QColor(40, 70, 100));
            painter.fillRect(QRect(120, 50, 70, 40), QColor(200, 190, 160));
        }
        const PackageResult<QString> stored = w.world.package().assets().addImage(picture);
        w.world.mainController().structuralEdit(QStringLiteral("Change"), [this, &stored] {
            // If the picture could not be stored, the card keeps its path as it was and the rest
            // of the edit still runs.
            if (stored.ok())
                map->setImagePath(stored.value());
            // Kind 3 is the one whose form shows the year fields, which the timeline step checks
            // for.
            years->setSubKind(3);
            years->setFirstYear(1890);
            years->setLastYear(1960);
            w.plot->setDetails(QStringLiteral("How the ledger went missing, and who lied about it."));
        });
        arrow = w.relate(clue, lie);
        w.world.mainController().structuralEdit(QStringLiteral("Change"),
            [this] { arrow->setDetails(QStringLiteral("Jonas saw her take it.")); });
        // The editor is opened last, so it starts on the finished board.
        w.open();
    }
};

} // namespace

class IdeaEditorScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Declared before the board, so the appearance is set before any widget is built and
            // outlasts them all.
            ApplicationAppearance look(appearance);
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            IdeaEditorScreensBoard s;
            EditorWorld &w = s.w;
            // A failed check inside this lambda leaves only the lambda, so the remaining screens
            // are still visited. The name and suffix make up the picture's name: "collection" in
            // the dark round gives "idea-editor-collection-dark".
            const auto shot = [&](const QString &name) {
                w.settle();
                // The form lies within the editor's column, below its tab bar.
                const QRect column = w.editor->geometry();
                for (QLineEdit *field : w.editor->findChildren<QLineEdit *>()) {
                    if (!field->isVisibleTo(w.host.get()))
                        continue;
                    // The field's corner is mapped to the host because its own position is
                    // relative to its direct parent. The column's geometry is relative to the
                    // editor's parent, so the two compare only while the host is that parent.
                    const QRect inHost(field->mapTo(w.host.get(), QPoint()), field->size());
                    QVERIFY2(column.contains(inHost), qPrintable(name));
                }
                QVERIFY(!saveScreen(*w.host, QStringLiteral("idea-editor-") + name + suffix).isEmpty());
            };

            w.showTab(0);
            QVERIFY(w.editor->controls().name);
            shot(QStringLiteral("collection"));

            w.select(SelectionObjectsKind::ideaCard, {s.clue}, 1);
            QVERIFY(w.editor->controls().text);
            shot(QStringLiteral("text-card"));

            w.select(SelectionObjectsKind::ideaImage, {s.map}, 1);
            QVERIFY(w.editor->controls().image);
            shot(QStringLiteral("image-card"));

            w.select(SelectionObjectsKind::ideaTimeline, {s.years}, 1);
            // The year fields also exist, hidden, for other timeline kinds, so a null check would
            // not be enough here.
            QVERIFY(w.editor->controls().firstYear->isVisibleTo(w.host.get()));
            shot(QStringLiteral("timeline"));

            w.select(SelectionObjectsKind::ideaTitleCard, {s.heading}, 1);
            QVERIFY(w.editor->controls().title);
            shot(QStringLiteral("title-card"));

            w.select(SelectionObjectsKind::ideaRelation, {s.arrow}, 2);
            QVERIFY(w.editor->controls().details);
            shot(QStringLiteral("relation"));

            w.select(SelectionObjectsKind::ideaCard, {s.clue}, 1);
            // Adds the title card under its own kind beside the text card. With two kinds of card
            // selected no form fits, and the editor shows a message instead.
            w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaTitleCard,
                                 std::optional<SelectedObject>(static_cast<ManagedObject *>(s.heading)), true);
            w.showTab(1);
            QVERIFY(!w.editor->currentIdentifier);
            QVERIFY(w.placeholderTexts().join(u'|').contains(
                loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_TOO_MANY_SELECTED)));
            shot(QStringLiteral("too-many"));

            // An empty list on the relation tab leaves no arrow to edit, which brings up the
            // explanation.
            w.select(SelectionObjectsKind::ideaCard, {}, 2);
            QVERIFY(!w.editor->currentIdentifier);
            QVERIFY(w.placeholderTexts().join(u'|').contains(loc(LocalizedString::CREATIVE_CORNER_EDITOR_NO_RELATION_SELECTED)));
            shot(QStringLiteral("no-relation"));
        }
    }
};

STORVANE_QTEST(IdeaEditorScreensTest)

#include "IdeaEditorScreensTest.moc"
