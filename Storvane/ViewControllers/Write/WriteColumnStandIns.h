#pragma once

#include "WriteInspectorColumn.h"
#include "WriteOutlineColumn.h"

#include "Editor/EditorDelegate.h"
#include "Selection/SelectionObjects.h"

#include <QPointer>
#include <QString>

#include <optional>

class QLabel;

// The outline column until the outline exists: an empty view. It keeps the open items it is handed and
// answers them back, so that the pane's saved state passes through it unchanged.
class StandInOutlineColumn final : public WriteOutlineColumn, public EditorDelegate
{
public:
    StandInOutlineColumn();
    ~StandInOutlineColumn() override;

    QWidget &view() override { return *m_view; }
    EditorDelegate &editorDelegate() override { return *this; }
    void setup(EditorController &controller, EditorViewValve &valve, ChunkUndoManager *chunkUndo) override;
    std::vector<BaseItem *> serialize() const override { return m_openItems; }
    void unserialize(const std::vector<BaseItem *> &openItems) override { m_openItems = openItems; }
    void openFirstIfAllClosed() override { }
    void forcesRelayout() override { }
    void setFilter(const QString &filter) override { m_filter = filter; }
    void setWhatToShow(int position) override { m_whatToShow = position; }
    // The empty outline has no row to show.
    void toggleInOutline(BaseItem &) override { }

    const void *editorDelegateId() const override { return this; }

    const QString &filter() const { return m_filter; }
    int whatToShow() const { return m_whatToShow; }

private:
    QPointer<QWidget> m_view;
    std::vector<BaseItem *> m_openItems;
    QString m_filter;
    int m_whatToShow = 0;
};

// The inspector column until the inspector exists: a label that names the screen of the tab shown. It
// follows the tab number kept in the selection objects as the inspector does.
class StandInInspectorColumn final : public WriteInspectorColumn,
                                     public EditorDelegate,
                                     public SelectionObjectsDelegate
{
public:
    StandInInspectorColumn();
    ~StandInInspectorColumn() override;

    EditorDelegate &editorDelegate() override { return *this; }
    void setup(const WriteInspectorWiring &wiring) override;
    void select(SimpleToolbarItemIdentifier tab) override;
    void selectFirst() override { }
    void willDisappear() override;
    void reappear() override;

    const void *editorDelegateId() const override { return this; }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // The tab shown; none before the first.
    std::optional<SimpleToolbarItemIdentifier> shownTab() const { return m_shown; }
    // The text the column shows: the screen name of the tab shown, empty before the first.
    QString shownText() const;

private:
    SelectionObjects *m_selectionObjects = nullptr;
    QPointer<QLabel> m_label;
    std::optional<SimpleToolbarItemIdentifier> m_shown;
};
