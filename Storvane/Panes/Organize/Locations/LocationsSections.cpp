/*
 * Builds one form row for each scene and subscene of the current location: the scene's heading as
 * read-only text and, below it, an editable field for its arc. Each call makes fresh widgets and
 * hands their ownership to the caller. The heading is copied into its label when the row is built,
 * so a later change of it shows only after views() runs again, while edits of the arc go through
 * the bound field.
 */
#include "LocationsSections.h"

#include "Kit/Binding/BoundTextField.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/UndoStep.h"
#include "Model/Location.h"
#include "Model/Scene.h"
#include "Services/Localization.h"

#include <QGridLayout>
#include <QLabel>

LocationsStackDelegate::LocationsStackDelegate(EditorController *controller, PackageManager *packageManager)
    : controller(controller)
    , packageManager(packageManager)
{
}

std::vector<std::unique_ptr<QWidget>> LocationsStackDelegate::views()
{
    std::vector<std::unique_ptr<QWidget>> rows;
    if (!location)
        return rows;
    // Without a controller this is false, so the placeholder uses the scene wording.
    const bool book = controller && controller->pageQueries().bookBased();
    for (Scene *scene : location->orderedScenesAndSubscenesAsArray()) {
        // The row owns its grid, labels and field through Qt parenting, so the plain pointers
        // below must not be deleted separately.
        auto row = std::make_unique<QWidget>();
        row->setObjectName(QStringLiteral("locationSceneRow"));
        auto *grid = new QGridLayout(row.get());
        grid->setContentsMargins(0, 2, 0, 6);
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(4);
        grid->setColumnMinimumWidth(0, 100);
        grid->setColumnStretch(1, 1);
        auto *sceneLabel = new QLabel(loc(LocalizedString::ANALYZE_REPORTER_SCENE) + QStringLiteral(":"), row.get());
        sceneLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(sceneLabel, 0, 0);
        const std::optional<QString> heading = scene->heading();
        // A heading of three spaces trims to nothing and gets the placeholder; any other is shown
        // untrimmed.
        const bool headless = !heading || heading->trimmed().isEmpty();
        auto *sceneText = new QLabel(headless ? loc(book ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                                         : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE)
                                              : *heading,
                                     row.get());
        sceneText->setObjectName(QStringLiteral("locationSceneHeading"));
        sceneText->setWordWrap(true);
        sceneText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(sceneText, 0, 1);
        auto *descriptionLabel = new QLabel(QObject::tr("Arc:"), row.get());
        descriptionLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(descriptionLabel, 1, 0);
        auto *descriptionText = new BoundTextField(row.get());
        descriptionText->setObjectName(QStringLiteral("locationSceneArc"));
        descriptionText->setAutogrows();
        descriptionText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Each write of the arc is an undo step of its own, as the page's fields are.
        if (EditorController *stepController = controller)
            descriptionText->runEdit = [stepController](const QString &name, const std::function<void()> &change) {
                // The closure keeps a plain pointer, so the controller must outlive the field.
                UndoStep::run(*stepController, name, change);
            };
        // The key is plain text that the compiler does not check against the scene.
        descriptionText->bind(scene, QStringLiteral("locationArc"), packageManager, [] {}, false);
        grid->addWidget(descriptionText, 1, 1);
        rows.push_back(std::move(row));
    }
    return rows;
}
