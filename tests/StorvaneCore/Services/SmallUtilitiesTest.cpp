/*
 * Checks small independent helpers: a pointer set, list functions, a random generator, a step
 * timer, and the text forms of undo times and identifiers. The random tests share one generator
 * state, so a test that needs repeatable draws seeds first, while the others do not rely on a
 * particular sequence. The timer test runs on simulated time that the test driver moves forward by
 * hand.
 */
#include "Foundation/MainQueue.h"
#include "Services/Clock.h"
#include "Services/Collections.h"
#include "Services/Random.h"
#include "Services/UndoTime.h"
#include "Services/UniqueId.h"
#include "Services/Vector.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

TEST(EasyCDOSet, IgnoresNoObjectAndKeepsEachOnce)
{
    int a = 0;
    int b = 0;
    EasyCDOSet<int> set;
    set.insert(nullptr);
    EXPECT_TRUE(set.inner.isEmpty());
    set.insert(&a);
    set.insert(&a);
    set.insert(&b);
    EXPECT_EQ(set.inner, (QSet<int *>{&a, &b}));
}

TEST(Arrays, Join)
{
    EXPECT_EQ(Arrays::join(QList<int>{1, 2, 3}, QStringLiteral(", ")), QStringLiteral("1, 2, 3"));
    EXPECT_EQ(Arrays::join(QList<int>{}, QStringLiteral(", ")), QString());
    EXPECT_EQ(Arrays::join(QList<QString>{QStringLiteral("one")}, QStringLiteral("-")), QStringLiteral("one"));
    // Whole doubles keep one decimal, so 1 becomes 1.0, where QString::number would write 1.
    EXPECT_EQ(Arrays::join(QList<double>{1, 2.5}, QStringLiteral(" ")), QStringLiteral("1.0 2.5"));
    EXPECT_EQ(Arrays::join(QList<Vector>{{1, 2}, {0, 0.5}}, QStringLiteral(";")), QStringLiteral("(1.0,2.0);(0.0,0.5)"));
}

TEST(Arrays, RemoveTakesOnlyTheFirstOccurrence)
{
    QStringList list{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    Arrays::remove(list, QStringLiteral("a"));
    EXPECT_EQ(list, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    Arrays::remove(list, QStringLiteral("z"));
    EXPECT_EQ(list.size(), 2);
}

TEST(Arrays, NotOnlyContains)
{
    // Of these lists, just the one that holds x once and nothing else gives true. A second x is
    // enough for false, whatever the name suggests.
    const QString x = QStringLiteral("x");
    const QString y = QStringLiteral("y");
    const struct
    {
        QStringList list;
        bool expected;
    } cases[] = {{{x}, true}, {{x, x}, false}, {{y}, false}, {{}, false}, {{x, y}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(Arrays::notOnlyContains(c.list, x), c.expected) << c.list.join(QLatin1Char(',')).toStdString();
}

TEST(Arrays, UniqueAndWithoutFirst)
{
    // The first occurrence decides the place, so the result is b, a, c and not a sorted list.
    EXPECT_EQ(Arrays::unique(QStringList{"b", "a", "b", "c", "a"}), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(Arrays::withoutFirst(QList<int>{1, 2, 3}), (QList<int>{2, 3}));
    EXPECT_EQ(Arrays::withoutFirst(QList<int>{1}), QList<int>());
    EXPECT_EQ(Arrays::withoutFirst(QList<int>{}), QList<int>());
}

TEST(Arrays, ManagedKeepsObjectsOfTheManagedClassInOrder)
{
    // The virtual destructor makes Base polymorphic, which a run-time type check through Base
    // pointers needs. The null entry is dropped just like the object of the other class.
    struct Base
    {
        virtual ~Base() = default;
    };
    struct Managed : Base
    {
    };
    struct Other : Base
    {
    };
    Managed m1;
    Other o;
    Managed m2;
    EXPECT_EQ(Arrays::managed<Managed>(QList<Base *>{&m1, &o, nullptr, &m2}), (QList<Managed *>{&m1, &m2}));
}

TEST(Random, SeededSequenceIsTheDrand48Sequence)
{
    Random::seed();
    ::srand48(112);
    // The two sides draw in turn, so they agree only while Random keeps a state of its own. If it
    // shared the C library's state, each side would get every other number.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Random::next(), ::drand48()) << "draw " << i;

    Random::seed();
    // Each call that draws moves the sequence on, so both expressions must make the same calls
    // with the same arguments.
    const QString first = Random::randomWords(5) + QString::number(Random::uniform(0.0, 10.0))
                          + QString::number(Random::normal(0, 1)) + QString::number(Random::uniform(100u, 10u));
    Random::seed();
    const QString second = Random::randomWords(5) + QString::number(Random::uniform(0.0, 10.0))
                           + QString::number(Random::normal(0, 1)) + QString::number(Random::uniform(100u, 10u));
    EXPECT_EQ(first, second) << "every sequence repeats after seeding";
}

TEST(Random, RangesOfTheDraws)
{
    Random::seed();
    // around(5) covers the five whole numbers from -2 to 2. around(4) covers four, from -2 to 1,
    // so an even width reaches one further below zero than above.
    QSet<qreal> aroundFive;
    QSet<qreal> aroundFour;
    for (int i = 0; i < 2000; ++i) {
        aroundFive.insert(Random::around(5));
        aroundFour.insert(Random::around(4));
        const qreal u = Random::uniform(-3.0, 7.0);
        EXPECT_GE(u, -3);
        EXPECT_LT(u, 7);
        // The unsigned overload takes a centre and a spread, not two bounds as the floating-point
        // one above does: 100 and 10 mean 90 up to, but not including, 110.
        const quint32 w = Random::uniform(100u, 10u);
        EXPECT_GE(w, 90u);
        EXPECT_LT(w, 110u);
    }
    EXPECT_EQ(aroundFive, (QSet<qreal>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(aroundFour, (QSet<qreal>{-2, -1, 0, 1}));
    QSet<quint32> belowRange;
    // With centre 0 and spread 10 a draw can fall below zero. As a quint32 it would wrap to more
    // than four thousand million unless it were held at 0.
    for (int i = 0; i < 200; ++i)
        belowRange.insert(Random::uniform(0u, 10u));
    EXPECT_TRUE(belowRange.contains(0u)) << "results below 0 become 0";
    EXPECT_LT(*std::max_element(belowRange.begin(), belowRange.end()), 10u) << "no wrap-around to huge values";
}

TEST(Random, NormalDrawsCentreOnTheMean)
{
    Random::seed();
    double sum = 0;
    double squares = 0;
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i) {
        const double v = Random::normal(10, 2);
        sum += v;
        squares += v * v;
    }
    const double mean = sum / count;
    EXPECT_NEAR(mean, 10, 0.1);
    // The variance is the mean of the squares minus the square of the mean, here about 104 - 100 =
    // 4. Over 20000 draws the mean typically strays by 2 / 141, about 0.014, so a tolerance of 0.1
    // leaves ample room.
    EXPECT_NEAR(std::sqrt(squares / count - mean * mean), 2, 0.1);
}

TEST(Random, Words)
{
    const QStringList &words = Random::words();
    EXPECT_EQ(words.size(), 100);
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 100) << "distinct";
    static const QRegularExpression lowerCase(QStringLiteral("^[a-z]+$"));
    for (const QString &word : words)
        EXPECT_TRUE(lowerCase.match(word).hasMatch()) << word.toStdString();

    // The words are joined without a separator, so only the length shows that three were taken: 9
    // means three letters a word on average.
    const QString three = Random::randomWords(3);
    EXPECT_FALSE(three.contains(QLatin1Char(' ')));
    EXPECT_GE(three.size(), 9);
    EXPECT_EQ(Random::randomWords(0), QString());
    EXPECT_EQ(Random::randomWords(-2), QString());
}

TEST(Random, RandomWordOfAText)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Random::randomWord(QStringLiteral("left right")));
    EXPECT_EQ(seen, (QSet<QString>{QStringLiteral("left"), QStringLiteral("right")}));
    EXPECT_EQ(Random::randomWord(QString()), QString());
}

TEST(Clock, PrintsStartAndWholeMillisecondsPerStep)
{
    // The driver comes before the clock because the clock takes its starting time when it is
    // built.
    MainQueueTestDriver time;
    QStringList lines;
    Clock clock([&](const QString &line) { lines << line; });
    time.advance(15);
    clock.step(3);
    time.advance(2);
    clock.step(4);
    clock.step(5);
    // Each figure is the time since the previous step, not since the start: 15, then 2, then 0 for
    // two steps at the same moment.
    EXPECT_EQ(lines, (QStringList{"E  : Started", "E 3: 15ms", "E 4: 2ms", "E 5: 0ms"}));
    EXPECT_EQ(clock.v(), time.nowMs());
}

TEST(UndoTime, Description)
{
    EXPECT_EQ(UndoTime(std::nullopt).description(), QStringLiteral("> nil"));
    EXPECT_EQ(UndoTime(42).description(), QStringLiteral("> 42"));
    EXPECT_EQ(UndoTime(-7).description(), QStringLiteral("> -7"));
}

TEST(UniqueId, FreshUpperCaseUuids)
{
    // The pattern admits neither lower case nor braces, both of which QUuid::toString() writes by
    // default.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString first = nextUniqueId();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(nextUniqueId(), first);
}
