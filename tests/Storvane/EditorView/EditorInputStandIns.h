#pragma once

#include "EditorView/BinderHitArea.h"
#include "EditorView/CompletionPopups.h"
#include "EditorView/InsertorPort.h"
#include "EditorView/SpellingMenu.h"

#include "Model/BaseItem.h"

#include <QMenu>
#include <QStringList>

#include <vector>

// Stand-ins for the parts of the editor that other screens fill: each records what the editor view
// asked of it.

class RecordingCompletionPopups final : public CompletionPopups
{
public:
    QStringList calls;
    void showForCue(BaseItem &cue) override { calls << QStringLiteral("cue ") + cue.editableText(); }
    void showForHeading(BaseItem &heading) override { calls << QStringLiteral("heading ") + heading.editableText(); }
};

// One entry per guess, titled with the guess; one "No Guesses" entry without.
class RecordingSpellingMenu final : public SpellingMenu
{
public:
    std::vector<QStringList> asked;
    void addEntriesFor(const QStringList &guesses, QMenu &menu) override
    {
        asked.push_back(guesses);
        for (const QString &guess : guesses)
            menu.addAction(guess);
        menu.addSeparator();
    }
    void addEntriesForNone(QMenu &menu) override
    {
        asked.push_back({});
        menu.addAction(QStringLiteral("No Guesses"));
        menu.addSeparator();
    }
};

class RecordingBinder final : public BinderHitArea
{
public:
    std::optional<QRectF> area;
    std::vector<QPoint> dialogs;
    std::optional<QRectF> hitArea() const override { return area; }
    void showBindDialog(const QPoint &globalPosition) override { dialogs.push_back(globalPosition); }
};

class RecordingInsertor final : public InsertorPort
{
public:
    int shown = 0;
    void showInsertor() override { ++shown; }
    bool takeKey(QKeyEvent &) override { return false; }
};
