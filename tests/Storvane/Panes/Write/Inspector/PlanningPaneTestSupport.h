#pragma once

#include "InspectorTestSupport.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/IntExt.h"
#include "Model/Persona.h"
#include "Model/Scene.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeZone>

#include <vector>

// The characters, props and locations panes in a WriteWorld: the objects they show, made with known
// names and creation times, and the script places the caret is put in.
namespace PlanningPaneTestSupport {

// The tabs of the Write inspector that show the characters, locations and props panes.
constexpr qint64 charactersTab = 0;
constexpr qint64 locationsTab = 1;
constexpr qint64 propsTab = 2;

// A 40 × 40 PNG of one colour, as a dropped picture brings it.
inline QByteArray pngOf(const QColor &color)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QDateTime createdAt(int second)
{
    return QDateTime(QDate(2026, 1, 1), QTime(12, 0, second), QTimeZone::utc());
}

inline Charakter &character(WriteWorld &world, const QString &name, int second)
{
    Charakter *made = Charakter::create(&world.controller->revision());
    made->setName(name);
    made->setCreatedAt(createdAt(second));
    return *made;
}

inline std::vector<Persona *> cuesIn(Scene &scene)
{
    std::vector<Persona *> cues;
    scene.forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *cue = dynamic_cast<Persona *>(&item))
            cues.push_back(cue);
    });
    return cues;
}

// The first paragraph of the scene that is neither its heading nor a cue.
inline BaseItem &paragraphIn(Scene &scene)
{
    BaseItem *found = nullptr;
    scene.forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == ItemType::general)
            found = &item;
    });
    if (!found)
        qFatal("The scene has no general paragraph");
    return *found;
}

// The scene with the most cues (the generator's scenes differ).
inline Scene &sceneWithCues(WriteWorld &world, std::size_t atLeast)
{
    Scene *best = nullptr;
    for (Scene *scene : world.controller->storyBible().allScenes()) {
        if (!best || cuesIn(*scene).size() > cuesIn(*best).size())
            best = scene;
    }
    if (!best || cuesIn(*best).size() < atLeast)
        qFatal("No scene has enough cues");
    return *best;
}

inline void moveCaret(WriteWorld &world, BaseItem &item)
{
    world.controller->selecting().select(item, 0, true);
    world.settle();
}

// Answers the box with the button of that text; false when it has none.
inline bool answer(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == text) {
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace PlanningPaneTestSupport
