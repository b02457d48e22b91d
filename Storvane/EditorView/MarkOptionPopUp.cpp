/*
 * Offers a list of choices for a mark clicked on a page. The object registers itself with the
 * selection objects and is told of each change; a change that selects a single canvas of a fitting
 * kind is turned into entries, which are handed to the window's option list. Each entry carries
 * its label, colour, action and icon painter. The actions run later, when the user picks, so those
 * that touch the model first check that their objects are still in the document.
 */
#include "MarkOptionPopUp.h"

#include "EditorView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Layout/Canvas.h"
#include "Layout/ProxyDrawing.h"
#include "Model/BaseItem.h"
#include "Model/Note.h"
#include "Model/Text.h"
#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Kit/OptionPopUp/SVOptionPopUp.h"

#include <QApplication>
#include <QPainter>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

QFont systemFont(int size)
{
    QFont font = QApplication::font();
    font.setPointSize(size);
    font.setWeight(QFont::Normal);
    return font;
}

// The picture of a script note, tinted in the note's colour, as the page draws its marker.
QImage notePicture(const Note &note)
{
    QImage image = layoutImage(QStringLiteral("WriteGrayNote"), false);
    // A QPainter cannot paint on a null image, so a missing picture is returned as it is.
    if (image.isNull())
        return image;
    // The tint needs an alpha channel: SourceIn keeps the picture's transparency and replaces its
    // colours with the note's.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color(int(note.color()), CGColorSet::textColors));
    return image;
}

// Makes two selections in turn: the note itself, then the number of the inspector page that goes
// with it. Nothing is selected when the note has been removed or the controller has no selection
// objects.
void selectFromMark(EditorController &controller, Kind kind, Note *note, qint64 inspectorPage)
{
    SelectionObjects *objects = controller.selectionObjects();
    if (!objects || note->removedFromContext())
        return;
    objects->select(Category::select, kind, std::optional<SelectedObject>(SelectedObject(note)), true);
    objects->select(Category::stateCategory, Kind::aggregation, std::optional<SelectedObject>(inspectorPage), true,
                    SelectionMode::set, true);
}

} // namespace

MarkOptionPopUp::MarkOptionPopUp(EditorView &view, SelectionObjects &objects)
    : m_view(&view)
    , m_objects(&objects)
    , m_objectsAlive(objects.lifetime())
{
    // Paired with the removal in the destructor. The object registers its own address, so it must
    // stay where it is while registered.
    objects.add(*this);
}

MarkOptionPopUp::~MarkOptionPopUp()
{
    // When the selection objects went first, the raw pointer no longer points at anything and must
    // not be used.
    if (!m_objectsAlive.expired())
        m_objects->remove(*this);
}

std::unique_ptr<MarkOptionPopUp> installMarkOptionPopUp(EditorView &view, SelectionObjects &objects)
{
    return std::make_unique<MarkOptionPopUp>(view, objects);
}

QString MarkOptionPopUp::alternativePosition(int pos, int alternatives)
{
    // The position counts from 0, and the total adds one version to the alternatives: position 1
    // with 2 alternatives gives "2/3".
    return QString::number(pos + 1) + QLatin1Char('/') + QString::number(alternatives + 1);
}

std::vector<MarkOptionPopUp::Entry> MarkOptionPopUp::entriesFor(const Canvas &canvas) const
{
    std::vector<Entry> entries;
    BaseItem *item = canvas.item();
    EditorView *view = m_view;
    if (!item || !view || !view->controller())
        return entries;
    EditorController *controller = view->controller();
    const bool ellipsis = canvas.has(CanvasAttribute::ellipsis);

    // This entry only tells that the paragraph has a page break; its action does nothing.
    if (ellipsis && item->hasPageBreak())
        entries.push_back({loc(LocalizedString::WRITE_PAGE_BREAK), Qt::black, [] { }, {}});
    // The mark of the page break itself offers the deletion, which destroys all of the paragraph's
    // page breaks.
    if (canvas.has(CanvasAttribute::pageBreak)) {
        entries.push_back({loc(LocalizedString::WRITE_DELETE_PAGE_BREAK), Qt::black, [controller, item] {
                               if (item->removedFromContext())
                                   return;
                               for (Note *pageBreak : item->allPageBreaks())
                                   controller->storyBible().destroy(*pageBreak);
                           },
                           {}});
    }

    const std::vector<Text *> alternatives = item->allAlts();
    // Read once and copied into the icon painters, so they use the zoom of the moment the list was
    // built.
    const double zoom = view->zoomFactor();
    for (Text *text : alternatives) {
        const std::optional<QString> string = text->string();
        // A missing string and an empty one are treated alike: a grey placeholder label in place
        // of the text.
        const bool empty = !string || string->isEmpty();
        const QString position = alternativePosition(text->pos(), int(alternatives.size()));
        entries.push_back({empty ? loc(LocalizedString::WRITE_ALTS_NO_TEXT) : *string,
                           empty ? QColor(Qt::gray) : QColor(Qt::black),
                           [item, text] {
                               // Either the paragraph or the version may have been deleted while
                               // the list was open.
                               if (!item->removedFromContext() && !text->removedFromContext())
                                   item->setAsCurrent(*text);
                           },
                           [position, zoom](QPainter &painter) {
                               painter.setFont(systemFont(10));
                               painter.setPen(Qt::gray);
                               // The point is the label's top left corner.
                               painter.drawText(QRectF(QPointF(6, 5) * zoom, QSizeF(entryHeight * 2, entryHeight)),
                                                Qt::AlignLeft | Qt::AlignTop, position);
                           }});
    }

    // Script notes and attributes are listed for an ellipsis only; other marks stop at the entries
    // above.
    if (ellipsis) {
        for (Note *note : item->allScriptNotes()) {
            const QString title = note->title();
            // Tinted once here and copied into the painter, so drawing the icon does not need the
            // note any more.
            const QImage picture = notePicture(*note);
            entries.push_back({title.isEmpty() ? QStringLiteral("-") : title, Qt::black,
                               [controller, note] { selectFromMark(*controller, Kind::noteScript, note, 3); },
                               [picture](QPainter &painter) { painter.drawImage(QRectF(4, 4, 20, 20), picture); }});
        }
        for (Note *note : item->allAttributes()) {
            const QString face = note->emojiFace();
            entries.push_back({note->emojiAsString(), Qt::black,
                               [controller, note] { selectFromMark(*controller, Kind::noteAttribute, note, 5); },
                               [face](QPainter &painter) {
                                   painter.setFont(systemFont(14));
                                   painter.setPen(Qt::black);
                                   painter.drawText(QRectF(4, 5, entryHeight, entryHeight), Qt::AlignLeft | Qt::AlignTop,
                                                    face);
                               }});
        }
    }
    return entries;
}

void MarkOptionPopUp::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind,
                                                const SelectedObjects &objects, bool)
{
    // Selection changes of every kind arrive here; only these three come from marks that open a
    // list.
    if (kind != Kind::ellipsis && kind != Kind::altDialog && kind != Kind::pageBreak)
        return;
    // The type is tested before std::get, which throws when the variant holds something else.
    if (objects.size() != 1 || !std::holds_alternative<std::shared_ptr<Canvas>>(objects.front()) || !m_view)
        return;
    const std::shared_ptr<Canvas> &canvas = std::get<std::shared_ptr<Canvas>>(objects.front());
    if (!canvas || !canvas->item())
        return;
    SVOptionPopUp *popUp = SVOptionPopUp::createFor(m_view->window());
    // Null means that no list can be opened now, so the click is dropped.
    if (!popUp)
        return;
    for (Entry &entry : entriesFor(*canvas))
        popUp->addItem(entry.label, QSizeF(entryWidth, entryHeight), entry.color, entry.action, entry.icon);
    popUp->show();
    m_optionPopUp = popUp;
}
