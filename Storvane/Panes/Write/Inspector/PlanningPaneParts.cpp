/*
 * Helpers that the planning panes call one by one; they hold no state of their own except the
 * speaks icon, which is made once. The edit gate, the chooser's height and the change test compute
 * their answer afresh from the arguments. A picture is taken from the shipped images when there is
 * one and is otherwise drawn here with QPainter, so a pane has something to show in both cases.
 * Placeholders pass through the document's image cache when a package is given.
 */
#include "PlanningPaneParts.h"

#include "EditorView/EditorImages.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/ViewUtilities.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/IntExt.h"
#include "Model/Media.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Selection/SelectionObjects.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/DarkMode.h"
#include "Services/ImageAdapter.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace PlanningPaneParts {

bool newestRevisionShown(const EditorController &controller)
{
    return controller.revision().next() == nullptr;
}

void setEditable(QWidget &view, bool editable)
{
    // findChildren returns the descendants without the view itself, so the view is put in front; a
    // lone text field can then be passed as well.
    QList<QWidget *> widgets = view.findChildren<QWidget *>();
    widgets.prepend(&view);
    for (QWidget *widget : widgets) {
        // Text views turn read-only instead of disabled, which still lets the user select and
        // scroll their text.
        if (auto *text = qobject_cast<QTextEdit *>(widget))
            text->setReadOnly(!editable);
        else if (auto *field = qobject_cast<QPlainTextEdit *>(widget))
            field->setReadOnly(!editable);
        else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget))
            widget->setEnabled(editable);
    }
}

double chooserHeight(const ScenePopover &chooser)
{
    if (chooser.xhidden)
        return 0;
    // Stays 0 without a name label, so the chooser then gets the minimum height of 23.
    double textHeight = 0;
    if (chooser.sceneNameLabel) {
        TextAttributes attributes;
        attributes.font = Font::fromQFont(chooser.sceneNameLabel->font());
        // The wrapping depends on the chooser's present width, so a height found before a resize
        // may no longer fit after it.
        textHeight = AttributedStringUtilities::heightForString(
            AttributedString(chooser.sceneNameLabel->text(), attributes), chooser.width() - 105);
    }
    // A text 30 high gives 40; a text 12 high gives 22, which is raised to 23.
    return std::max(textHeight + 10, 23.0);
}

void fitChooser(ScenePopover &chooser)
{
    // The parent is told too, because its layout has to make room for the new height.
    setHeightConstraintConstant(chooser, chooserHeight(chooser));
    chooser.updateGeometry();
    if (chooser.parentWidget())
        chooser.parentWidget()->updateGeometry();
}

bool changesPlanningDetails(const CoreDataNotificationObject &info)
{
    // A scene or heading that only gained or lost neighbours or paragraphs (a new line typed, one joined)
    // shows as it did: the heading's text is an object of its own and comes in the change when it changes.
    const auto onlyItsLinks = [&info](const ManagedObject *object) {
        // An object that was inserted or deleted is not among the updated ones, so it counts as a
        // real change whatever its keys are.
        const bool updated = std::find(info.updated().begin(), info.updated().end(), object) != info.updated().end();
        // An empty key list must be ruled out by itself, since all_of is true for an empty range.
        // The keys "next" and "previous" alone make a links-only change; "next" together with any
        // key outside the four does not.
        const QStringList keys = info.changes().value(object);
        return updated && !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [](const QString &key) {
            return key == u"children" || key == u"firstChild" || key == u"next" || key == u"previous";
        });
    };
    // One relevant object is enough. Scenes and headings are tested first because they are the
    // ones whose link changes are passed over.
    return std::any_of(info.all().begin(), info.all().end(), [&onlyItsLinks](ManagedObject *object) {
        if (dynamic_cast<Scene *>(object) || dynamic_cast<IntExt *>(object))
            return !onlyItsLinks(object);
        if (dynamic_cast<Charakter *>(object) || dynamic_cast<Media *>(object) || dynamic_cast<ArcBeat *>(object))
            return true;
        // Text objects count only as the text of a heading; typing in other paragraphs therefore
        // does not refresh the panes.
        auto *text = dynamic_cast<Text *>(object);
        return text && dynamic_cast<IntExt *>(text->parent());
    });
}

ManagedObject *firstSelectedObject(const SelectionObjects *selection, SelectionObjectsKind kind)
{
    if (!selection)
        return nullptr;
    const SelectedObjects &objects = selection->selected(kind);
    if (objects.empty())
        return nullptr;
    // get_if gives null when the first entry holds something other than a model object, and the
    // caller then gets null as for an empty selection.
    const auto *object = std::get_if<ManagedObject *>(&objects.front());
    return object ? *object : nullptr;
}

// --- Pictures

namespace {

QImage canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is painted on it.
    image.fill(Qt::transparent);
    return image;
}

// A grey disc with a white figure of the kind, 128 × 128.
QImage drawnPlaceholder(Placeholder which)
{
    QImage image = canvas(128);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(190, 190, 190));
    painter.drawEllipse(QRectF(0, 0, 128, 128));
    painter.setBrush(QColor(250, 250, 250));
    switch (which) {
    case Placeholder::character: {
        painter.drawEllipse(QRectF(44, 24, 40, 40));
        QPainterPath shoulders;
        shoulders.moveTo(24, 108);
        // The curve peaks at y = 76.5, halfway between its ends, which leaves a gap below the head
        // that ends at y = 64.
        shoulders.cubicTo(24, 66, 104, 66, 104, 108);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
        break;
    }
    case Placeholder::props:
        painter.drawRoundedRect(QRectF(34, 48, 60, 46), 6, 6);
        painter.drawRect(QRectF(52, 36, 24, 14));
        break;
    case Placeholder::location: {
        QPainterPath pin;
        pin.moveTo(64, 110);
        pin.cubicTo(34, 74, 34, 62, 34, 54);
        // Starts at the left end of the circle, (34, 54), where the curve before it stopped, and
        // runs clockwise over the top to (94, 54), where the next curve sets out.
        pin.arcTo(QRectF(34, 24, 60, 60), 180, -180);
        pin.cubicTo(94, 62, 94, 74, 64, 110);
        pin.addEllipse(QRectF(52, 42, 24, 24));
        // With odd-even filling the small circle inside the pin stays unpainted and the grey disc
        // shows through it.
        pin.setFillRule(Qt::OddEvenFill);
        painter.drawPath(pin);
        break;
    }
    }
    return image;
}

// The shipped picture of each placeholder and the key the document's image cache keeps it under.
struct PlaceholderNames
{
    QString picture;
    QString cacheKey;
};

PlaceholderNames placeholderNames(Placeholder which)
{
    switch (which) {
    case Placeholder::character:
        return {QStringLiteral("IconBigCharacter"), QStringLiteral("mia")};
    case Placeholder::props:
        return {QStringLiteral("IconBigProps"), QStringLiteral("mip")};
    case Placeholder::location:
        // Leaves the switch for the return below it, so the function has a result on each path.
        break;
    }
    return {QStringLiteral("IconBigLocation"), QStringLiteral("uniq111")};
}

QImage drawnSpeaks()
{
    QImage image = canvas(18);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 120, 120));
    // A speech bubble.
    painter.drawRoundedRect(QRectF(1, 2, 16, 11), 4, 4);
    QPainterPath tail;
    tail.moveTo(4, 12);
    tail.lineTo(4, 17);
    tail.lineTo(9, 12);
    tail.closeSubpath();
    painter.drawPath(tail);
    return image;
}

} // namespace

QString placeholderKey(Placeholder which)
{
    return placeholderNames(which).cacheKey;
}

QImage placeholder(Placeholder which, const PackageManager *packageManager)
{
    // Used both as the cache's maker and directly, so the picture is the same with and without a
    // package.
    const auto make = [which]() -> std::optional<QImage> {
        return ImageAdapter::shippedImage(placeholderNames(which).picture).value_or(drawnPlaceholder(which));
    };
    const std::optional<QImage> image = packageManager ? ImageCache::of(*packageManager).cache(
                                                             placeholderKey(which), CacheVersion::mediumRounded, make)
                                                       : make();
    return image.value_or(QImage());
}

QImage linkIcon()
{
    // Looked up on each call, so the icon follows a switch between light and dark. The proportions
    // are kept: a picture of 36 × 24 becomes 18 × 12.
    return EditorImages::named(QStringLiteral("WriteLink"), DarkMode::shared().dark())
        .scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage speaksIcon()
{
    // Made on the first call and kept for the life of the program; later calls share the same
    // pixels through QImage's implicit sharing.
    static const QImage made = ImageAdapter::shippedImage(QStringLiteral("WriteCharacterSpeaks")).value_or(drawnSpeaks());
    return made;
}

} // namespace PlanningPaneParts
