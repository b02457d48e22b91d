/*
 * Times an inspector pane, an aggregator container and a growable text view with Google Benchmark,
 * without a full document window. The first two benchmarks share a fixture of stored characters
 * and a pair of closures that carry values between a form control and an object's key. Showing a
 * tab makes the pane call back for its rows, which binds new controls to those closures; an edit
 * runs the same path the other way, from a line edit into the objects. The third uses bare widgets
 * and no stored objects.
 */
#include "Kit/Inspector/AbstractEditorPane.h"
#include "Kit/Inspector/Aggregator.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Inspector/Validators.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "Foundation/MainQueue.h"
#include "Model/Charakter.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/SelectionObjects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

// The form inspector over many selected characters: showing a tab (rows, aggregators, the common
// values read from every object), one edit written into every object with a notch each, and one
// keystroke in a growing text field that moves the rows below it.

namespace {

// Captures the key by value, so the closure may outlive the caller's string. A null value becomes
// nullopt, which keeps "not set" apart from an empty text. The object must hold a ManagedObject
// pointer, otherwise std::get throws.
ObjGetter getter(const QString &key)
{
    return [key](const SelectedObject &object) -> std::optional<QString> {
        const QVariant v = std::get<ManagedObject *>(object)->value(key);
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
}

// Mirrors the getter: nullopt is written as a null QVariant, so a cleared value reads back as
// nullopt.
ObjSetter setter(const QString &key)
{
    return [key](const SelectedObject &object, const std::optional<QString> &value) {
        std::get<ManagedObject *>(object)->setValue(value ? QVariant(*value) : QVariant(), key);
    };
}

// Member order matters: the queue is built before the context and destroyed after it, and the
// selection holds plain pointers to objects inserted into that context.
struct Characters
{
    MainQueueTestDriver queue;
    ObjectContext context{documentModel()};
    SelectedObjects selected;

    explicit Characters(int count)
    {
        context.setUndoManager(nullptr);
        for (int i = 0; i < count; ++i) {
            Charakter *c = context.insert<Charakter>();
            // Three names alternate (0, 1, 2, 0, ...), so the objects disagree on "name", while
            // "actor" is not set here at all.
            c->setName(QStringLiteral("Name %1").arg(i % 3));
            selected.push_back(static_cast<ManagedObject *>(c));
        }
        // Handles the insertions now, so their cost does not fall into the first timed round.
        context.processPendingChanges();
    }
};

class BenchInspector : public AbstractEditorPane
{
public:
    using AbstractEditorPane::AbstractEditorPane;

    // Makes fresh controls at each call and registers each one before its row is returned. Several
    // controls share a key: two read "name" and three read "actor".
    std::vector<Row> tab()
    {
        AggregatorContainer &c = *aggregatorContainer;
        auto *name = new QLineEdit;
        c.add(std::nullopt, name, getter(QStringLiteral("name")), setter(QStringLiteral("name")),
              std::make_shared<TextValidator>(), {});
        auto *actor = new QLineEdit;
        c.add(std::nullopt, actor, getter(QStringLiteral("actor")), setter(QStringLiteral("actor")), {}, {});
        auto *box = new QCheckBox;
        c.add(std::nullopt, box, getter(QStringLiteral("actor")), setter(QStringLiteral("actor")), {}, {});
        auto *popUp = new QComboBox;
        popUp->addItem(QStringLiteral("none"));
        popUp->addItem(QStringLiteral("Lead"), QStringLiteral("lead"));
        c.add(std::nullopt, popUp, getter(QStringLiteral("actor")), setter(QStringLiteral("actor")), {}, {});
        auto *notes = new PlaceholderedTextView(100);
        c.add(std::nullopt, notes, getter(QStringLiteral("name")), setter(QStringLiteral("name")), {}, {});
        return {Rows::title(QStringLiteral("Character")), Rows::text(QStringLiteral("Name"), name),
                Rows::text(QStringLiteral("Actor"), actor),   Rows::check(QStringLiteral("Lead"), box),
                Rows::select(QStringLiteral("Role"), popUp),   Rows::sep(),
                Rows::bigText(QStringLiteral("Notes"), notes)};
    }
};

void BM_ShowTabOver500SelectedObjects(benchmark::State &state)
{
    Characters characters(500);
    SelectionObjects selection;
    selection.activate();
    QWidget host;
    auto *pane = new BenchInspector(nullptr, &selection, &host);
    pane->viewDidLoad();
    pane->simpleToolbar->add(std::nullopt, QStringLiteral("Character"), QString(), std::nullopt, {}, nullptr);
    // The builder is filed under index 0, the index the loop passes to selected().
    pane->miniPaneDescriptions.emplace_back(0, SelectionObjectsKind::character, [pane] { return pane->tab(); });
    selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::character, characters.selected, true);
    host.resize(260, 800);
    host.show();
    for (auto _ : state) {
        pane->selected(0);
        // No event loop runs here, so widgets given to deleteLater would pile up from round to
        // round without this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete pane;
}
BENCHMARK(BM_ShowTabOver500SelectedObjects)->Unit(benchmark::kMillisecond);

void BM_OneEditWrittenTo500Objects(benchmark::State &state)
{
    Characters characters(500);
    AggregatorContainer container;
    int edits = 0;
    // Runs the change at once and counts the call.
    container.runEdit = [&edits](const QString &, const std::function<void()> &change) {
        change();
        ++edits;
    };
    container.objects = characters.selected;
    QLineEdit field;
    container.add(std::nullopt, &field, getter(QStringLiteral("name")), setter(QStringLiteral("name")),
                  std::make_shared<TextValidator>(), {});
    qint64 round = 0;
    for (auto _ : state) {
        field.setText(QStringLiteral("Edit %1").arg(++round));
        // setText() does not emit editingFinished, so the end of the edit is signalled by hand.
        Q_EMIT field.editingFinished();
        characters.context.processPendingChanges();
    }
    // Averaged over the rounds: one runEdit call per edit reads as 1, one per object would read as
    // 500.
    state.counters["edits"] = benchmark::Counter(double(edits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneEditWrittenTo500Objects)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInGrowingField(benchmark::State &state)
{
    QWidget form;
    form.resize(260, 2000);
    auto *scroll = new GrowableScrollView(&form);
    scroll->setGeometry(13, 40, 225, 121);
    auto *text = new QTextEdit;
    scroll->set(text, std::nullopt, false);
    // Twenty rows below the field, which ends at y 161: the first at y 200, the last at 200 + 27 *
    // 19 = 713.
    for (int i = 0; i < 20; ++i)
        (new QWidget(&form))->setGeometry(13, 200 + 27 * i, 225, 20);
    form.show();
    qint64 typed = 0;
    for (auto _ : state) {
        // Short lines, so that the field keeps growing and moving the rows below it until its maximum.
        if (++typed % 300 == 0)
            text->clear();
        // Every twelfth key is a line break, giving lines of eleven letters. Key 300 clears the
        // text and, being a multiple of 12, then starts it with a break.
        text->textCursor().insertText(typed % 12 == 0 ? QStringLiteral("\n") : QStringLiteral("a"));
        scroll->preferredHeight();
    }
}
BENCHMARK(BM_KeystrokeInGrowingField)->Unit(benchmark::kMicrosecond);

} // namespace
