#pragma once

#include "EngineFixture.h"
#include "support/QtPrinters.h"
#include "support/TextPrinters.h"

#include "Selection/PostActions.h"
#include "Selection/Selection.h"
#include "Selection/SelectionEditor.h"

#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

// A listener that writes down every call, one line each, naming items by the names the test gave them.
class SelectionRecorder : public SelectionListener
{
public:
    SelectionRecorder(QString name, QStringList &log, const QHash<const BaseItem *, QString> &names)
        : m_name(std::move(name))
        , m_log(log)
        , m_names(names)
    {
    }

    void selectionWasChanged(BaseItem *item, std::optional<qsizetype> offset, BaseItem *oldItem,
                             std::optional<qsizetype> oldOffset, bool insideUndo) override
    {
        m_log.append(QStringLiteral("%1 changed %2 old %3%4")
                         .arg(m_name, place(item, offset), place(oldItem, oldOffset),
                              insideUndo ? QStringLiteral(" undo") : QString()));
    }
    void notification(const QString &message) override { m_log.append(m_name + QStringLiteral(" ") + message); }
    void sceneNumberClicked(BaseItem &heading) override
    {
        m_log.append(m_name + QStringLiteral(" number ") + m_names.value(&heading, QStringLiteral("?")));
    }

private:
    QString place(BaseItem *item, std::optional<qsizetype> offset) const
    {
        if (!item)
            return QStringLiteral("none");
        return m_names.value(item, QStringLiteral("?")) + QStringLiteral(":")
            + (offset ? QString::number(*offset) : QStringLiteral("-"));
    }

    QString m_name;
    QStringList &m_log;
    const QHash<const BaseItem *, QString> &m_names;
};

// The editor side of a selection: the shown revision, the traits it was told, two listeners and the
// dispatcher's post-actions.
class FakeSelectionEditor : public SelectionEditor
{
public:
    Revision *revision = nullptr;
    bool autoIndent = true;
    int traitsTold = 0;
    std::optional<Traits> currentTraits;
    std::vector<SelectionListener *> listeners;
    PostActions actions;
    SelectionObjects *objects = nullptr;

    Revision *shownRevision() const override { return revision; }
    bool autoIndenting() const override { return autoIndent; }
    void setCurrentTraits(const Traits &traits) override
    {
        ++traitsTold;
        currentTraits = traits;
    }
    std::vector<SelectionListener *> selectionListeners() const override { return listeners; }
    PostActions &postActions() override { return actions; }
    SelectionObjects *selectionObjects() const override { return objects; }
};

// A laid-out document with a selection wired to its layout and to a fake editor with two listeners.
class SelectionFixture : public EngineFixture, public ::testing::Test
{
public:
    SelectionFixture()
    {
        editor.revision = document.revision();
        editor.listeners = {&first, &second};
        selection.setLayout(proxies);
        selection.setEditor(&editor);
        names.insert(document.root(), QStringLiteral("root"));
    }

    QHash<const BaseItem *, QString> names;
    QStringList log;
    SelectionRecorder first{QStringLiteral("first"), log, names};
    SelectionRecorder second{QStringLiteral("second"), log, names};
    FakeSelectionEditor editor;
    Selection selection;

    // Appends a named item to the parent (the root when null).
    BaseItem *named(const QString &name, BaseItem *parent, ItemType type, const QString &text = QString())
    {
        BaseItem *made = add(parent, type, text);
        names.insert(made, name);
        return made;
    }
    QString nameOf(const BaseItem *item) const { return item ? names.value(item, QStringLiteral("?")) : QStringLiteral("none"); }

    // "start:o-end:o", or "-" when the selection does not exist.
    QString ends() const
    {
        if (!selection.exists())
            return QStringLiteral("-");
        return QStringLiteral("%1:%2-%3:%4")
            .arg(nameOf(selection.startItem()))
            .arg(selection.startOffset())
            .arg(nameOf(selection.endItem()))
            .arg(selection.endOffset());
    }

    // The names of the nodes a walk visits, joined by blanks.
    QString walked(const WalkOptions &options = {})
    {
        QStringList visited;
        selection.walk(options, [&](BaseItem &item) { visited.append(nameOf(&item)); });
        return visited.join(QLatin1Char(' '));
    }
};
