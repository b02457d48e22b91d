/*
 * Checks which frames TextFrameCache finds again and which it drops. The first test keeps one
 * frame, asks with a key that differs in a single respect, and compares the answer with a
 * TextFrame made directly, so a wrong hit shows up as wrong lines. The second fills a cache to its
 * budget, counted in text units, and follows which frames leave as others are drawn, the budget
 * shrinks or the cache is cleared.
 */
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextFrame.h"
#include "Text/TextFrameCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const Font keptCourier{QStringLiteral("Courier New"), 12};

AttributedString keptText(const QString &text, const Font &font = keptCourier)
{
    TextAttributes attributes;
    attributes.font = font;
    return AttributedString(text, attributes);
}

// The frame's lines as one text: range, origin and bounds of each.
std::string keptLinesOf(const TextFrame &frame)
{
    QString lines;
    for (qsizetype line = 0; line < frame.lineCount(); ++line) {
        const TextRange range = frame.lineRange(line);
        const QPointF origin = frame.lineOrigin(line);
        const QRectF bounds = frame.lineBounds(line);
        lines += QStringLiteral("[%1,%2) at %3,%4 width %5 pitch %6\n")
                     .arg(range.location)
                     .arg(range.end())
                     .arg(origin.x())
                     .arg(origin.y())
                     .arg(bounds.width())
                     .arg(bounds.height());
    }
    return lines.toStdString();
}

// The three arguments that frame and contains take, bundled so that a case can alter one and leave
// the others alone.
struct CacheKey
{
    AttributedString text;
    TextRange range;
    QSizeF size;
};

const QString cacheSpeech = QStringLiteral("I never said she stole my money, I only said somebody did.");

// Builds its text anew at each call, so the case with the same key asks with a separately made
// text of equal content.
CacheKey baseKey()
{
    const AttributedString text = keptText(cacheSpeech);
    return {text, text.wholeRange(), QSizeF(200, TextFrame::unlimited)};
}

} // namespace

// A frame is found again only for the same text, attributes, range and size; any other key lays the
// text out anew and answers the lines of a frame made without the cache.
TEST(TextFrameCacheTest, OnlyTheSameKeyFindsAKeptFrame)
{
    struct KeyCase
    {
        const char *name;
        // A function, so each key is built inside the loop, after the cache has taken the first
        // frame.
        std::function<CacheKey()> key;
        bool found;
    };
    const std::vector<KeyCase> cases{
        {"the same key", baseKey, true},
        {"another word",
         [] {
             CacheKey key = baseKey();
             // Both words have five letters, so length and range stay equal and only the content
             // tells the keys apart.
             key.text = keptText(QString(cacheSpeech).replace(QStringLiteral("stole"), QStringLiteral("taken")));
             return key;
         },
         false},
        {"another font size",
         [] {
             CacheKey key = baseKey();
             key.text = keptText(cacheSpeech, Font{QStringLiteral("Courier New"), 14});
             return key;
         },
         false},
        {"another colour",
         [] {
             CacheKey key = baseKey();
             TextAttributes attributes;
             // The font has to be set again, or the key would differ in font as well as in colour.
             attributes.font = keptCourier;
             attributes.foregroundColor = QColor(Qt::red);
             key.text = AttributedString(cacheSpeech, attributes);
             return key;
         },
         false},
        {"a shorter range",
         [] {
             CacheKey key = baseKey();
             key.range = {0, 20};
             return key;
         },
         false},
        {"a narrower width",
         [] {
             CacheKey key = baseKey();
             key.size.setWidth(120);
             return key;
         },
         false},
        {"a width a hair wider",
         [] {
             CacheKey key = baseKey();
             // 200 and 200 + 1e-9 are distinct doubles, so sizes must be compared exactly, without
             // a tolerance.
             key.size.setWidth(200 + 1e-9);
             return key;
         },
         false},
        {"a limited height",
         [] {
             CacheKey key = baseKey();
             key.size.setHeight(12);
             return key;
         },
         false},
    };
    for (const KeyCase &keyCase : cases) {
        SCOPED_TRACE(keyCase.name);
        // A fresh cache for each case, so that the frame count starts from zero.
        TextFrameCache cache;
        const CacheKey first = baseKey();
        cache.frame(first.text, first.range, first.size);
        const CacheKey asked = keyCase.key();
        // This has to be asked before the next call of frame, which keeps the frame and would make
        // the answer true for any key.
        EXPECT_EQ(cache.contains(asked.text, asked.range, asked.size), keyCase.found);
        const TextFrame frame = cache.frame(asked.text, asked.range, asked.size);
        EXPECT_EQ(keptLinesOf(frame), keptLinesOf(TextFrame(asked.text, asked.range, asked.size)));
        // A hit leaves the one frame; a miss adds a second beside it.
        EXPECT_EQ(cache.frameCount(), keyCase.found ? 1 : 2);
        EXPECT_TRUE(cache.contains(asked.text, asked.range, asked.size));
    }
}

// The least recently drawn frames go once the kept texts pass the budget; a text larger than the budget
// is drawn but never kept, and a budget of 0 keeps nothing.
TEST(TextFrameCacheTest, TheLeastRecentlyUsedGoPastTheBudget)
{
    // Four texts of ten units each, so a budget of 30 holds three of them.
    const AttributedString a = keptText(QStringLiteral("AAAAAAAAAA"));
    const AttributedString b = keptText(QStringLiteral("BBBBBBBBBB"));
    const AttributedString c = keptText(QStringLiteral("CCCCCCCCCC"));
    const AttributedString d = keptText(QStringLiteral("DDDDDDDDDD"));
    const QSizeF size(300, TextFrame::unlimited);
    // Asking must not count as drawing. The order after D is C, A, D; had the calls of contains
    // renewed each entry, it would be A, C, D, and the later cut to 20 would drop A instead of C.
    const auto kept = [&](TextFrameCache &cache) {
        std::string letters;
        for (const AttributedString *text : {&a, &b, &c, &d}) {
            if (cache.contains(*text, text->wholeRange(), size))
                letters += text->string().at(0).toLatin1();
        }
        return letters;
    };

    TextFrameCache cache(30);
    for (const AttributedString *text : {&a, &b, &c})
        cache.frame(*text, text->wholeRange(), size);
    EXPECT_EQ(kept(cache), "ABC");
    // Exactly the budget still fits; frames go only when the sum would pass it.
    EXPECT_EQ(cache.units(), 30);
    cache.frame(a, a.wholeRange(), size); // A is drawn again: B is now the oldest
    // D would bring the sum to 40, so B, the oldest, goes and the sum is 30 again.
    cache.frame(d, d.wholeRange(), size);
    EXPECT_EQ(kept(cache), "ACD");
    EXPECT_EQ(cache.units(), 30);

    // One unit over the budget of 30. It is laid out for the caller, and the kept frames are not
    // emptied out to make room for it.
    const AttributedString large = keptText(QString(31, u'x'));
    EXPECT_EQ(cache.frame(large, large.wholeRange(), size).lineCount(), 1);
    EXPECT_FALSE(cache.contains(large, large.wholeRange(), size));
    EXPECT_EQ(kept(cache), "ACD");

    // Lowering the budget drops frames at once, without waiting for the next one drawn.
    cache.setBudget(20);
    EXPECT_EQ(kept(cache), "AD");
    cache.setBudget(0);
    EXPECT_EQ(kept(cache), "");
    EXPECT_EQ(cache.units(), 0);
    EXPECT_EQ(cache.frame(b, b.wholeRange(), size).lineCount(), 1);
    EXPECT_EQ(cache.frameCount(), 0);

    TextFrameCache cleared;
    cleared.frame(a, a.wholeRange(), size);
    cleared.clear();
    EXPECT_EQ(kept(cleared), "");
    EXPECT_EQ(cleared.units(), 0);
}
