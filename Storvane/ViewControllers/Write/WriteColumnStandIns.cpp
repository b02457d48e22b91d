#include "WriteColumnStandIns.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace {

WriteOutlineColumn::Factory &outlineFactory()
{
    // Made on the first call rather than at program start, so a factory set from another file's
    // static initialiser finds it already constructed.
    static WriteOutlineColumn::Factory factory;
    return factory;
}

WriteInspectorColumn::Factory &inspectorFactory()
{
    static WriteInspectorColumn::Factory factory;
    return factory;
}

// The tabs by the number the tab bar keeps in the selection objects.
constexpr std::array<SimpleToolbarItemIdentifier, 8> tabsByNumber = {
    SimpleToolbarItemIdentifier::charactersx, SimpleToolbarItemIdentifier::locations,
    SimpleToolbarItemIdentifier::props,       SimpleToolbarItemIdentifier::notes,
    SimpleToolbarItemIdentifier::generalNotes, SimpleToolbarItemIdentifier::attributes,
    SimpleToolbarItemIdentifier::text,        SimpleToolbarItemIdentifier::cards,
};

} // namespace

// The factories ------------------------------------------------------------------------------------------------

WriteOutlineColumn::~WriteOutlineColumn() = default;

void WriteOutlineColumn::setFactory(Factory factory)
{
    outlineFactory() = std::move(factory);
}

std::unique_ptr<WriteOutlineColumn> WriteOutlineColumn::make()
{
    if (outlineFactory())
        return outlineFactory()();
    return std::make_unique<StandInOutlineColumn>();
}

WriteInspectorColumn::~WriteInspectorColumn() = default;

void WriteInspectorColumn::setFactory(Factory factory)
{
    inspectorFactory() = std::move(factory);
}

std::unique_ptr<WriteInspectorColumn> WriteInspectorColumn::make()
{
    if (inspectorFactory())
        return inspectorFactory()();
    return std::make_unique<StandInInspectorColumn>();
}

const std::map<SimpleToolbarItemIdentifier, QString> &WriteInspectorColumn::inspectors()
{
    // The notes and general notes tabs share one screen name, so a name cannot be turned back into
    // a single tab.
    static const std::map<SimpleToolbarItemIdentifier, QString> table = {
        {SimpleToolbarItemIdentifier::text, QStringLiteral("Text")},
        {SimpleToolbarItemIdentifier::charactersx, QStringLiteral("WriteCharacters")},
        {SimpleToolbarItemIdentifier::cards, QStringLiteral("WriterCards")},
        {SimpleToolbarItemIdentifier::props, QStringLiteral("WriteProps")},
        {SimpleToolbarItemIdentifier::notes, QStringLiteral("WriteNotes")},
        {SimpleToolbarItemIdentifier::attributes, QStringLiteral("WriteAttributes")},
        {SimpleToolbarItemIdentifier::generalNotes, QStringLiteral("WriteNotes")},
        {SimpleToolbarItemIdentifier::locations, QStringLiteral("WriteLocations")},
    };
    return table;
}

// The outline's stand-in ---------------------------------------------------------------------------------------

StandInOutlineColumn::StandInOutlineColumn()
    : m_view(new QWidget)
{
}

StandInOutlineColumn::~StandInOutlineColumn()
{
    // The pane normally owns the view by then; an unplaced one goes with the column.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

void StandInOutlineColumn::setup(EditorController &, EditorViewValve &, ChunkUndoManager *)
{
}

// The inspector's stand-in -------------------------------------------------------------------------------------

StandInInspectorColumn::StandInInspectorColumn() = default;

StandInInspectorColumn::~StandInInspectorColumn()
{
    // The selection objects were handed a reference to this column, so it must be taken out before
    // it goes. The plain pointer is still used here: the selection objects have to outlive the
    // column.
    if (m_selectionObjects)
        m_selectionObjects->remove(*this);
}

void StandInInspectorColumn::setup(const WriteInspectorWiring &wiring)
{
    m_selectionObjects = wiring.selectionObjects;
    // Without a pane view there is no label, yet the column still follows the tab. The label
    // belongs to the pane view and may go before the column, which is why select() tests it each
    // time.
    if (wiring.paneView) {
        m_label = new QLabel(wiring.paneView);
        m_label->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(wiring.paneView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_label);
    }
    // Registered last, so that a change delivered straight away would already find the label.
    if (m_selectionObjects)
        m_selectionObjects->add(*this);
}

void StandInInspectorColumn::select(SimpleToolbarItemIdentifier tab)
{
    // Stored before the label is touched, because shownText() reads it.
    m_shown = tab;
    if (m_label)
        m_label->setText(shownText());
}

QString StandInInspectorColumn::shownText() const
{
    if (!m_shown)
        return {};
    const auto found = inspectors().find(*m_shown);
    return found == inspectors().end() ? QString() : found->second;
}

void StandInInspectorColumn::willDisappear()
{
    // The pointer is kept, since reappear() needs it to register again; the tab shown stays as it
    // was.
    if (m_selectionObjects)
        m_selectionObjects->remove(*this);
}

void StandInInspectorColumn::reappear()
{
    if (m_selectionObjects)
        m_selectionObjects->add(*this);
}

void StandInInspectorColumn::selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                                       const SelectedObjects &objects, bool)
{
    if (category != SelectionObjectsCategory::stateCategory || kind != SelectionObjectsKind::aggregation
        || objects.size() != 1)
        return;
    // An object of another type gives null and is ignored, as is a number outside 0 to 7. Number 4
    // selects generalNotes, and the label reads "WriteNotes"; 8 and -1 change nothing. The lower
    // bound is tested before the cast to an unsigned index, which would turn -1 into a huge
    // number.
    const qint64 *number = std::get_if<qint64>(&objects.front());
    if (number && *number >= 0 && *number < qint64(tabsByNumber.size()))
        select(tabsByNumber[std::size_t(*number)]);
}
