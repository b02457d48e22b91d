#pragma once

#include "ObserverTestSupport.h"

#include "Model/ItemType.h"

#include <QString>

#include <optional>

class BaseItem;

namespace FindTestSupport {

// Opens documents given as outlines (EditorTestSupport::outlineDocument) for the find tests.
class FindFixture : public ObserverTestSupport::ObserverFixture
{
protected:
    // Opens a package of the template with that tree in its first revision (and `furtherRevisions`
    // copies of it) and makes its main window.
    EditorController &openOutline(const QString &outline, int furtherRevisions = 0,
                                  const QString &templateName = QStringLiteral("Screenplay"));

    // The n-th item of the kind in pre-order; ends the test when there is none.
    BaseItem &item(ItemType type, int n = 0) const;
    // The first item in pre-order whose text is exactly `text`.
    BaseItem &itemWithText(const QString &text) const;
    static QString textOf(const BaseItem &item);

    // "text[start,end]" of a range in one item, "text[offset]" of a caret, "(a)->(b)" across items,
    // "-" when the selection does not exist.
    QString selectionText() const;
    void select(BaseItem &start, qsizetype startOffset, BaseItem &end, qsizetype endOffset);
    void caretAt(BaseItem &item, qsizetype offset) { select(item, offset, item, offset); }

    EditorController *controller = nullptr;
};

} // namespace FindTestSupport
