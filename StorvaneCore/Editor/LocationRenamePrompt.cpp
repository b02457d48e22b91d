#include "Editor/LocationRenamePrompt.h"

#include "Services/Localization.h"

namespace {

// Fills "%1" … "%9" with the parameters in one pass over the text as written: a parameter's own text is
// never scanned again, so a location named "%2" is shown as it is. A marker without a parameter, and a "%"
// not followed by a digit, stay as they are.
QString fillNumberedSlots(const QString &text, const QStringList &parameters)
{
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const qsizetype slot = text[i + 1].unicode() - u'1';
            if (slot < parameters.size()) {
                filled += parameters[slot];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

} // namespace

LocationRenamePrompt::~LocationRenamePrompt() = default;

QString LocationRenameQuestion::messageText() const
{
    return loc(LocalizedString::RENAME_SCENE_TITLE);
}

QString LocationRenameQuestion::informativeText() const
{
    return fillNumberedSlots(loc(LocalizedString::RENAME_SCENE), {fullName, newName, QString::number(ocurrences)});
}

QString LocationRenameQuestion::renameText() const
{
    return loc(LocalizedString::RENAME_SCENE_RENAME);
}

QString LocationRenameQuestion::createNewText() const
{
    return loc(LocalizedString::RENAME_SCENE_CREATE_NEW).replace(QLatin1Char('%'), newName);
}
