#include "Model/SceneNumbering.h"

#include "Model/ActInfo.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Scene.h"
#include "Services/Geometry.h"

#include <QSet>

#include <algorithm>
#include <vector>

void SceneNumbering::removeNumbers(BaseItem *root)
{
    if (!root)
        return;
    root->forSelfAndEachDescendant([](BaseItem &item) {
        if (auto *heading = dynamic_cast<IntExt *>(&item))
            heading->setNumber(QString());
    });
}

namespace {

// The number after `number` for a heading inserted behind it: digits, the "a"s, then the letters counted
// on like an odometer over A to Z. While the candidate is taken, one more "a" goes in.
QString successor(const QString &number, const QSet<QString> &taken)
{
    QString digits;
    QString as;
    QString letters;
    for (const QChar c : number) {
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('a'))
            as += c;
        else
            letters += c;
    }
    if (letters.isEmpty()) {
        letters = QStringLiteral("A");
    } else {
        bool carry = true;
        for (qsizetype i = letters.size() - 1; i >= 0 && carry; --i) {
            if (letters.at(i) == QLatin1Char('Z')) {
                letters[i] = QLatin1Char('A');
            } else {
                letters[i] = QChar(letters.at(i).unicode() + 1);
                carry = false;
            }
        }
        if (carry)
            letters.prepend(QLatin1Char('A'));
    }
    QString candidate = digits + as + letters;
    while (taken.contains(candidate)) {
        as += QLatin1Char('a');
        candidate = digits + as + letters;
    }
    return candidate;
}

} // namespace

void SceneNumbering::numberScenes(BaseItem *root, BaseItem *startItem, int begin, Options options)
{
    if (!root)
        return;
    QSet<QString> taken;
    root->forSelfAndEachDescendant([&taken](BaseItem &item) {
        if (auto *heading = dynamic_cast<IntExt *>(&item); heading && !heading->number().isNull())
            taken.insert(heading->number());
    });
    const bool keep = options.keepExisting && !taken.isEmpty();
    int counter = begin;
    QString last = QStringLiteral("0");
    bool inRange = !options.fromCurrent;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (!inRange && startItem && item.enclosingScene() == startItem)
            inRange = true;
        auto *heading = dynamic_cast<IntExt *>(&item);
        if (!heading || !inRange)
            return;
        if (keep) {
            if (heading->number().isNull())
                heading->setNumber(successor(last, taken));
        } else {
            heading->setNumber(QString::number(counter++));
        }
        if (!heading->number().isNull())
            last = heading->number();
    });
}

void SceneNumbering::numberSection(BaseItem *root, std::pair<int, int> option)
{
    if (!root)
        return;
    const int actStyle = option.first;
    const int sectionStyle = option.second;
    int section = 1;
    int act = 1;
    // A number is written only when it differs; no number clears the stored one.
    const auto store = [](auto *item, const QString &number) {
        if (number.isEmpty()) {
            if (!item->number().isNull())
                item->setNumber(QString());
        } else if (item->number() != number) {
            item->setNumber(number);
        }
    };
    // Runs after every structural key in the editor, over the whole script: a walk of its own with a
    // kind test per item, instead of a callback and two casts per item.
    const auto number = [&](BaseItem &item) {
        const ItemType kind = item.type();
        if (kind == ItemType::intExt) {
            auto *heading = static_cast<IntExt *>(&item);
            QString number;
            switch (sectionStyle) {
            case 1:
                number = QString::number(section);
                break;
            case 2:
                number = (actStyle == 2 ? GeometryUtilities::toRoman(act - 1).toUpper() : QString::number(act - 1))
                         + QLatin1Char('.') + QString::number(section);
                break;
            case 3:
                number = GeometryUtilities::toRoman(section).toUpper();
                break;
            default:
                break;
            }
            store(heading, number);
            ++section;
        } else if (kind == ItemType::actInfo) {
            auto *line = static_cast<ActInfo *>(&item);
            QString number;
            if (actStyle == 1)
                number = QString::number(act);
            else if (actStyle == 2)
                number = GeometryUtilities::toRoman(act).toUpper();
            store(line, number);
            ++act;
            section = 1;
        }
    };
    std::vector<BaseItem *> pending{root};
    while (!pending.empty()) {
        BaseItem *item = pending.back();
        pending.pop_back();
        number(*item);
        // Children go on the stack last first, so that the first is numbered first.
        const std::size_t mark = pending.size();
        for (BaseItem *child = item->firstChild(); child; child = child->next())
            pending.push_back(child);
        std::reverse(pending.begin() + std::ptrdiff_t(mark), pending.end());
    }
}
