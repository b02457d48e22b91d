#pragma once

#include "StorvaneCore/support/TestDocument.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Persona.h"
#include "Model/Root.h"

#include <QHash>
#include <QString>

#include <optional>

// Small helpers of the tests of the item kinds.

// A new character of the document's revision with the name given (none: an empty one).
inline Charakter *named(TestDocument &document, const std::optional<QString> &name)
{
    Charakter *charakter = newCharakter(document.context(), document.revision());
    charakter->setName(name.value_or(QString()));
    return charakter;
}

// Ties every cue below the root to the character of its name, creating characters as the editor does.
inline void linkCues(TestDocument &document)
{
    QHash<QString, Charakter *> table = Charakter::lookupTable(document.revision());
    document.root()->forSelfAndEachDescendant([&table](BaseItem &item) {
        if (auto *persona = dynamic_cast<Persona *>(&item))
            persona->buildCharakter(table);
    });
}

// The child at `index` of `parent`; null past the last one.
inline BaseItem *childAt(BaseItem *parent, int index)
{
    BaseItem *child = parent->firstChild();
    for (int i = 0; i < index && child; ++i)
        child = child->next();
    return child;
}
