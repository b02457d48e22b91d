/*
 * Keeps a card's text readable as RTF: asRtf decides and converts without touching the object, and
 * makeRtf stores the result when it differs. The description at the end ties the text and the
 * cards sharing it to the document model.
 */
#include "Model/CardContent.h"

#include "Model/DocumentModel.h"
#include "Model/Card.h"
#include "Services/AttributedStringUtilities.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

std::vector<Card *> CardContent::cardsAsArray() const
{
    return cards().toVector();
}

QString CardContent::asRtf(const QString &text)
{
    // A text that already parses comes back unchanged, so converting twice adds nothing; null
    // becomes the empty string.
    if (text.isEmpty() || AttributedStringUtilities::toAttributedString(text))
        return text.isNull() ? QString(QLatin1String("")) : text;
    TextAttributes systemFont;
    systemFont.font = Font::systemFont(13);
    return AttributedStringUtilities::toSerializedString(AttributedString(text, systemFont));
}

bool CardContent::makeRtf()
{
    const QString stored = text();
    const QString rtf = asRtf(stored);
    if (stored.isEmpty() || rtf == stored)
        return false;
    setText(rtf);
    return true;
}

static void describeCardContent(EntityBuilder &entity)
{
    entity.attribute("text", AttributeType::String);
    entity.toMany("cards", "Card", "cardContent");
}
STORVANE_DEFINE_ENTITY(CardContent, "CardContent", describeCardContent)
STORVANE_REGISTER_ENTITY(documentModelName, CardContent)
