// Counts over the shown revision, the window's name line, the repair of texts set in "Courier", and
// debugging dumps of the item, proxy and page structures.
#include "Editor/EditorController.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Constants.h"
#include "Services/FontManager.h"
#include "Services/Localization.h"

#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

#include <QFontDatabase>

#include <cstdio>

namespace {

const QString courier = QStringLiteral("Courier");
const QString newCourier = QStringLiteral("Courier New");

// Calls `visit` with the string of every item of the tree that has an attributed text, in pre-order.
void forEachString(BaseItem &root, const std::function<void(const QString &)> &visit)
{
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (const std::optional<QString> string = item.textString())
            visit(*string);
    });
}

qsizetype wordsIn(const QString &string)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : string) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

// The name without its last extension ("Draft.v2.storvane" gives "Draft.v2"); a leading dot starts no
// extension.
QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The platform's grey: half white.
QColor windowLineGray()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

AttributedString piece(const QString &text, const Font &font)
{
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = windowLineGray();
    return AttributedString(text, attributes);
}

// The face of a "Courier" run by the names the Courier family gives its faces. A missing family cannot
// be asked, so the run's traits decide.
QString courierFace(const Font &font)
{
    if (font.bold && font.italic)
        return QStringLiteral("Bold Oblique");
    if (font.bold)
        return QStringLiteral("Bold");
    if (font.italic)
        return QStringLiteral("Oblique");
    return QStringLiteral("Regular");
}

// The "Courier New" face that stands in for a "Courier" run at the run's size: the face of the same
// name ("Bold Oblique" is called "Bold Italic" there), else the family's regular face.
std::optional<Font> newCourierFor(const Font &font)
{
    QString face = courierFace(font);
    if (face == QLatin1String("Bold Oblique"))
        face = QStringLiteral("Bold Italic");
    std::optional<QFont> found = FontManager::fontFor(newCourier, face, font.pointSize);
    if (!found)
        found = FontManager::fontFor(newCourier, QStringLiteral("Regular"), font.pointSize);
    if (!found)
        return std::nullopt;
    Font replacement = Font::fromQFont(*found);
    replacement.pointSize = font.pointSize;
    return replacement;
}

} // namespace

qsizetype EditorController::numberOfPages() const
{
    qsizetype pages = 0;
    for (const Page *page = m_revision->firstPage(); page; page = page->next())
        ++pages;
    return pages;
}

qsizetype EditorController::numberOfWords() const
{
    qsizetype words = 0;
    forEachString(rootItem(), [&](const QString &string) { words += wordsIn(string); });
    return words;
}

qsizetype EditorController::numberOfCharacters() const
{
    qsizetype characters = 0;
    forEachString(rootItem(), [&](const QString &string) { characters += TextUnits::characterCount(string); });
    return characters;
}

qsizetype EditorController::numberOfSpaces() const
{
    qsizetype spaces = 0;
    forEachString(rootItem(), [&](const QString &string) {
        if (!string.contains(QLatin1Char(' ')))
            return;
        const QList<qsizetype> boundaries = TextUnits::characterBoundaries(string);
        for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
            // A blank that a combining mark joins is another character.
            if (boundaries[i + 1] - boundaries[i] == 1 && string.at(boundaries[i]) == QLatin1Char(' '))
                ++spaces;
        }
    });
    return spaces;
}

qsizetype EditorController::numberOfParagraphs() const
{
    qsizetype paragraphs = 0;
    forEachString(rootItem(), [&](const QString &) { ++paragraphs; });
    return paragraphs;
}

qsizetype EditorController::numberOfItems() const
{
    qsizetype items = 0;
    rootItem().forSelfAndEachDescendant([&](BaseItem &) { ++items; });
    return items;
}

void EditorController::setDocumentEdited(bool edited)
{
    isDocumentEdited = edited;
}

void EditorController::setDisplayName(const QString &name)
{
    // The document sets its name after every undo group, that is after every keystroke; only a new
    // name can change what the pages show.
    if (name == displayName)
        return;
    displayName = name;
    redisplayAllPagesDelegateMajor();
}

AttributedString EditorController::documentNameAndStateAsAttributedString() const
{
    const Font regular = Font::systemFont(13);
    MutableAttributedString line = piece(withoutExtension(displayName), Font::fromQFont(displayNameFont()));
    line.append(piece(u' ' + QString(revisionLabel()).remove(QStringLiteral("(MM/DD/YY)")), regular));
    if (isDocumentEdited)
        line.append(piece(QStringLiteral(" \u2014 ") + loc(LocalizedString::MAINDOC_FILE_EDITED), regular));
    return AttributedStringUtilities::styled(line, TextAlignment::Left, LineBreakMode::TruncatingTail);
}

bool EditorController::hasCourierInDocumentAndCourierIsMissing() const
{
    const QStringList families = availableFontFamilies ? availableFontFamilies() : QFontDatabase::families();
    if (families.contains(courier))
        return false;
    // Only the plain face is called "Courier"; the bold and oblique ones have names of their own.
    return rootItem().findFirst([&](BaseItem &item) {
        const std::optional<AttributedString> text = item.attributedString();
        if (!text)
            return false;
        for (const AttributedString::Run &run : text->runs()) {
            const std::optional<Font> &font = run.attributes.font;
            if (font && font->family == courier && !font->bold && !font->italic)
                return true;
        }
        return false;
    }) != nullptr;
}

void EditorController::replaceCourierWithNewCourier()
{
    if (!FontManager::availableMembers(newCourier))
        return;
    rootItem().forSelfAndEachDescendant([](BaseItem &item) {
        Text *text = item.text();
        const std::optional<AttributedString> old = text ? text->attributedString() : std::nullopt;
        if (!old)
            return;
        MutableAttributedString copy = *old;
        copy.modifyAttributes(copy.wholeRange(), [](TextAttributes &attributes) {
            if (attributes.font && attributes.font->family == courier)
                attributes.font = newCourierFor(*attributes.font);
        });
        if (copy != *old)
            text->setAttributedString(AttributedString(copy));
    });
}

QString EditorController::dumpItems(int indent, const BaseItem &item) const
{
    QString dump = indent == 0 ? QStringLiteral("--- ITEM TREE ---\n") : QString();
    dump += QString(indent * 3, u' ') + item.miniDescription().value_or(QString()) + u'\n';
    for (const BaseItem *child = item.firstChild(); child; child = child->next())
        dump += dumpItems(indent + 1, *child);
    return dump;
}

QString EditorController::dumpCanvases2(int indent, const Proxy &proxy) const
{
    QString dump = indent == 0 ? QStringLiteral("--- PROXY TREE WITH CANVASES ---\n") : QString();
    const QString margin(indent * 3, u' ');
    const BaseItem *item = proxy.item();
    dump += margin + (item ? item->miniDescription().value_or(QString()) : QString()) + u'\n';
    if (item) {
        for (const CanvasPointer &canvas : canvases().canvasFor(*item))
            dump += margin + QStringLiteral("   ") + canvas->description() + u'\n';
    }
    for (const Proxy *child = proxy.firstChild; child; child = child->next)
        dump += dumpCanvases2(indent + 1, *child);
    return dump;
}

QString EditorController::dumpPages() const
{
    QString dump;
    for (const Page *page = m_revision->firstPage(); page; page = page->next())
        dump += page->description() + u'\n';
    return dump;
}

QString EditorController::dumpCanvases() const
{
    QString dump;
    const ObjectContext *context = objectContext();
    for (const Revision *each = context ? Revision::first(*context) : nullptr; each; each = each->next()) {
        dump += QStringLiteral("REVISION #%1\n").arg(each->version());
        dump += QStringLiteral("ITEMS\n") + dumpItems(0, rootItem());
        if (const Proxy *proxy = proxies().proxyFor(rootItem()))
            dump += QStringLiteral("PROXIES\n") + dumpCanvases2(0, *proxy);
    }
    dump += QStringLiteral("PAGES\n") + dumpPages();
    std::fputs(dump.toUtf8().constData(), stdout);
    return dump;
}
