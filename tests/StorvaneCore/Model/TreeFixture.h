#pragma once

#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Text/AttributedString.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Characters of two UTF-16 units each: an e and a combining acute, and an emoji.
inline const QString eAcute = QString::fromUtf8("e\xCC\x81");
inline const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80");

// Small item trees written as nested calls, and a canonical one-line dump to compare whole trees:
//   Scene(IntExt"INT. A" General"x") — a kind's raw value, its text in quotes, its children in brackets.
class TreeFixture : public testing::Test
{
protected:
    FatalErrorsThrow fatalErrors;
    TestDocument document;

    BaseItem *node(ItemType type, std::initializer_list<BaseItem *> children = {})
    {
        BaseItem *item = document.item(type);
        for (BaseItem *child : children)
            item->append(*child);
        return item;
    }
    // A paragraph holding exactly `text` (a new scene heading would start with the heading prefix).
    BaseItem *leaf(ItemType type, const QString &text)
    {
        BaseItem *item = document.item(type, text);
        if (type == ItemType::intExt)
            item->replace(text, std::nullopt, std::nullopt, std::nullopt);
        return item;
    }
    // Puts the items under the document's root.
    void underRoot(std::initializer_list<BaseItem *> children)
    {
        for (BaseItem *child : children)
            document.root()->append(*child);
    }

    static QString dump(const BaseItem &item)
    {
        QString text = rawValue(item.type());
        if (const std::optional<AttributedString> attributed = item.attributedString())
            text += QLatin1Char('"') + attributed->string() + QLatin1Char('"');
        if (item.firstChild()) {
            QStringList children;
            for (const BaseItem *child = item.firstChild(); child; child = child->next())
                children.append(dump(*child));
            text += QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        return text;
    }
    // The root's children, and a check that the links hold.
    QString rootDump() const
    {
        if (const ModelResult<void> fault = document.root()->validate(); !fault.ok())
            ADD_FAILURE() << fault.error().message().toStdString();
        QStringList children;
        for (const BaseItem *child = document.root()->firstChild(); child; child = child->next())
            children.append(dump(*child));
        return children.join(QLatin1Char(' '));
    }
    static QString textOf(const BaseItem *item)
    {
        if (!item)
            return QStringLiteral("<none>");
        return item->attributedString() ? item->attributedString()->string() : rawValue(item->type());
    }
};
