#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"

#include "Foundation/MainQueue.h"
#include "Model/Charakter.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"

#include <QGridLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// One change of a character's name reaching 200 controls bound to it, in a shown window: the change,
// the end of the pass that posts it, and every control reading and showing the new text. The argument
// is how many of the 200 are multi-line text views; the rest are one-line fields.

namespace {

void BM_OneChangeReaches200BoundControls(benchmark::State &state)
{
    MainQueueTestDriver queue;
    ObjectContext context(documentModel());
    context.setUndoManager(nullptr);
    Charakter *charakter = context.insert<Charakter>();
    context.processPendingChanges();

    const int controls = 200;
    const int textViews = int(state.range(0));
    QWidget window;
    auto *grid = new QGridLayout(&window);
    std::vector<Bindable *> bound;
    for (int i = 0; i < controls; ++i) {
        QWidget *widget = nullptr;
        if (i < textViews) {
            auto *view = new BoundTextView;
            view->bind(charakter, QStringLiteral("name"), nullptr, nullptr, false);
            bound.push_back(view);
            widget = view;
        } else {
            auto *field = new BoundTextField;
            field->bind(charakter, QStringLiteral("name"), nullptr, nullptr, false);
            bound.push_back(field);
            widget = field;
        }
        grid->addWidget(widget, i / 10, i % 10);
    }
    window.resize(1600, 1200);
    window.show();

    auto *lastField = textViews < controls ? static_cast<BoundTextField *>(bound.back()) : nullptr;
    qint64 round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Name %1").arg(++round);
        charakter->setName(name);
        context.processPendingChanges();
        if (lastField && lastField->stringValue() != name) {
            state.SkipWithError("a bound field missed the change");
            break;
        }
    }
    state.counters["controls"] = controls;
}
BENCHMARK(BM_OneChangeReaches200BoundControls)->Arg(0)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
