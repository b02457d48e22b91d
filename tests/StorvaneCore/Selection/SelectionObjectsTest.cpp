/*
 * Checks SelectionObjects, which keeps a list of selected objects for each pair of category and
 * kind and tells its delegates when a list changes. Tests change the lists through pick() or
 * select(), read them back as text, and compare the delegate calls written to log. activate() has
 * to come first, because changes made before it are dropped, and as it writes to log too, most
 * tests clear log afterwards.
 */
#include "Selection/SelectionObjects.h"

#include "Model/BaseItem.h"
#include "ObjectStore/ObjectChanges.h"
#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// Strings and numbers are shown by value. Anything else becomes "object", so two different model
// items can't be told apart in this form.
QString text(const SelectedObject &object)
{
    if (const QString *string = std::get_if<QString>(&object))
        return *string;
    if (const qint64 *number = std::get_if<qint64>(&object))
        return QString::number(*number);
    return QStringLiteral("object");
}

// Order and repeats are kept, so "[x,y]" and "[x,y,x]" compare as different lists.
QString text(const SelectedObjects &objects)
{
    QStringList parts;
    for (const SelectedObject &object : objects)
        parts.append(text(object));
    return QStringLiteral("[") + parts.join(QLatin1Char(',')) + QStringLiteral("]");
}

// Delegates given the same log write into it in turn, so its order also shows which of them was
// told first.
class RecordingDelegate : public SelectionObjectsDelegate
{
public:
    RecordingDelegate(QString name, QStringList &log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    void selectionObjectsActivated() override { m_log.append(m_name + QStringLiteral(" activated")); }
    void selectionObjectsDidChange(Category category, Kind kind, const SelectedObjects &objects, bool user) override
    {
        // Category and kind are written as their enumerator values: search with searchString reads
        // 0/23, and select with scene reads 1/13. Reordering either enum changes the strings
        // expected in the tests.
        m_log.append(QStringLiteral("%1 %2/%3 %4%5")
                         .arg(m_name)
                         .arg(int(category))
                         .arg(int(kind))
                         .arg(text(objects), user ? QStringLiteral(" user") : QString()));
    }
    void selectionObjectsWillUnselect(Category category, Kind kind, const SelectedObject &) override
    {
        m_log.append(QStringLiteral("%1 unselect %2/%3").arg(m_name).arg(int(category)).arg(int(kind)));
    }

private:
    QString m_name;
    // A reference, so the list must outlive the delegate; the members and locals below are
    // declared in that order.
    QStringList &m_log;
};

class PlanningSelection : public ::testing::Test
{
public:
    PlanningSelection()
    {
        // A is added before B, and the expected logs list their calls in that order.
        objects.add(first);
        objects.add(second);
    }
    // The declaration order matters: the delegates hold a reference to log, and objects, declared
    // last, is destroyed while the delegates it was given still exist.
    QStringList log;
    RecordingDelegate first{QStringLiteral("A"), log};
    RecordingDelegate second{QStringLiteral("B"), log};
    SelectionObjects objects;

    QString search(Kind kind = Kind::searchString) const { return text(objects.objectsFor(Category::search, kind)); }
    // Passes true for the user flag, which is why lists told through pick() end in " user" in the
    // log.
    void pick(const SelectedObjects &given, SelectionMode mode, bool force = false)
    {
        objects.select(Category::search, Kind::searchString, given, true, mode, force);
    }
};

const QString x = QStringLiteral("x");
const QString y = QStringLiteral("y");
const QString z = QStringLiteral("z");

// A change made while inactive is dropped, not saved up: the list stays empty, and activating
// tells the delegates of the activation alone.
TEST_F(PlanningSelection, WhileInactiveChangesAreIgnored)
{
    pick({x}, SelectionMode::set);
    EXPECT_EQ(search(), QStringLiteral("[]"));
    EXPECT_TRUE(log.isEmpty());
    objects.activate();
    EXPECT_EQ(log, (QStringList{QStringLiteral("A activated"), QStringLiteral("B activated")}));
}

// One row for Modes: the objects given in a mode to a list that already holds [x,y], and the list
// that must come out.
struct ModeCase
{
    const char *name;
    SelectionMode mode;
    std::vector<QString> given;
    const char *result;
};

void PrintTo(const ModeCase &row, std::ostream *out)
{
    *out << row.name;
}

class Modes : public PlanningSelection, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(Modes, BuildTheNewListFromTheOld)
{
    objects.activate();
    pick({x, y}, SelectionMode::set);
    log.clear();
    const ModeCase &row = GetParam();
    SelectedObjects given(row.given.begin(), row.given.end());
    pick(given, row.mode);
    EXPECT_EQ(search(), QLatin1String(row.result));
    // Names the results that hold just x and y, whatever their order or repeats; for them the log
    // must stay empty. A new row with the same set in another spelling has to be added here.
    const bool sameSet = QLatin1String(row.result) == QLatin1String("[x,y]") || QLatin1String(row.result) == QLatin1String("[y,x]")
        || QLatin1String(row.result) == QLatin1String("[x,y,x]");
    // Each delegate hears of a new set of objects once; the same objects in another order or repeated
    // are not told again.
    EXPECT_EQ(log.size(), sameSet ? 0 : 2) << log.join(QLatin1Char('\n')).toStdString();
}

// From [x,y], or_ with x appends a second x, and xor_ with x and z drops x and adds z, giving
// [y,z]. remove with x and z takes out x and passes over z, which isn't there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Modes,
    ::testing::Values(ModeCase{"setReplaces", SelectionMode::set, {z}, "[z]"},
                      ModeCase{"setInAnotherOrderIsNotTold", SelectionMode::set, {y, x}, "[y,x]"},
                      ModeCase{"orAppendsAndRepeats", SelectionMode::or_, {x}, "[x,y,x]"},
                      ModeCase{"orNew", SelectionMode::or_, {z}, "[x,y,z]"},
                      ModeCase{"removeFirstOccurrence", SelectionMode::remove, {x, z}, "[y]"},
                      ModeCase{"xorTogglesEach", SelectionMode::xor_, {x, z}, "[y,z]"}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

TEST_F(PlanningSelection, DelegatesAreToldOncePerNewListUnlessForced)
{
    objects.activate();
    log.clear();
    pick({}, SelectionMode::set); // the first news of a category and kind is told, also when empty
    EXPECT_EQ(log, (QStringList{QStringLiteral("A 0/23 [] user"), QStringLiteral("B 0/23 [] user")}));
    pick({}, SelectionMode::set);
    EXPECT_EQ(log.size(), 2);
    // Forced picks reach both delegates even when repeated, so two of them add four lines to the
    // two already there.
    pick({x}, SelectionMode::set, true);
    pick({x}, SelectionMode::set, true);
    EXPECT_EQ(log.size(), 6);
    // Forced delivery leaves the history as it was: [] was the last list told through it.
    pick({x}, SelectionMode::set);
    EXPECT_EQ(log.size(), 8);
}

TEST_F(PlanningSelection, ReadingAcrossCategoriesAndKinds)
{
    objects.activate();
    objects.select(Category::select, Kind::scene, SelectedObjects{x, y}, true);
    objects.select(Category::select, Kind::ideaCard, std::optional<SelectedObject>(z), false);
    objects.select(Category::stateCategory, Kind::aggregation, std::optional<SelectedObject>(qint64(3)), false);
    // Within a category the lists come in the order of their kinds, not of selection: ideaCard's z
    // stands before scene's x and y though it was picked later.
    EXPECT_EQ(text(objects.selected(Category::select)), QStringLiteral("[z,x,y]"));
    // Asked by kinds, the result follows the order given in the call, so scene comes first.
    EXPECT_EQ(text(objects.selected({Kind::scene, Kind::ideaCard})), QStringLiteral("[x,y,z]"));
    EXPECT_EQ(text(objects.allSelectedObjects()), QStringLiteral("[z,x,y,3]"));
    EXPECT_TRUE(objects.isSelected(SelectedObject(qint64(3))));
    EXPECT_FALSE(objects.isSelected(Category::select, SelectedObject(qint64(3))));
    // The number must be less than the count of selected objects: with two scenes 1 passes and 2
    // fails, and with no kinds at all even 0 fails.
    EXPECT_TRUE(objects.isSelected({Kind::scene}, 1));
    EXPECT_FALSE(objects.isSelected({Kind::scene}, 2));
    EXPECT_FALSE(objects.isSelected(std::vector<Kind>{}, 0));
    EXPECT_TRUE(objects.isSelected(Category::stateCategory));
    EXPECT_FALSE(objects.isSelected(Category::search));
    const auto places = objects.serialisation().placesOf(x);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places.front().second, Kind::scene);

    log.clear();
    // The kinds passed to unselectAll() are the ones spared, so z remains. unselect() below works
    // the other way and clears the kinds it is given.
    objects.unselectAll(Category::select, {Kind::ideaCard});
    EXPECT_EQ(text(objects.selected(Category::select)), QStringLiteral("[z]"));
    objects.unselect({Kind::ideaCard});
    EXPECT_FALSE(objects.isSelected(Category::select));
}

// refire() brings a delegate up to date with what it has not yet been told. A and B know the lists
// already and hear nothing, while the latecomer C gets the scene list but not the empty character
// list.
TEST_F(PlanningSelection, RefireTellsANewDelegateEveryNonEmptyList)
{
    objects.activate();
    objects.select(Category::select, Kind::scene, SelectedObjects{x}, true);
    objects.select(Category::select, Kind::character, SelectedObjects{}, true);
    QStringList late;
    RecordingDelegate third{QStringLiteral("C"), late};
    objects.add(third);
    log.clear();
    // refire() works while inactive too, as C is still told afterwards.
    objects.deactivate();
    objects.refire();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(late, QStringList{QStringLiteral("C 1/13 [x]")});
    objects.refire();
    EXPECT_EQ(late.size(), 1);
    // third is a local and dies before objects does, so it has to be taken out here.
    objects.remove(third);
}

// The history is kept per delegate and goes when the delegate is removed. Added again, B counts as
// new and is told [x], while A hears nothing. kill() drops the delegates but leaves the lists.
TEST_F(PlanningSelection, RemovingADelegateForgetsWhatItWasTold)
{
    objects.activate();
    pick({x}, SelectionMode::set);
    objects.remove(second);
    EXPECT_EQ(objects.delegateCount(), 1);
    objects.add(second);
    log.clear();
    objects.refire();
    EXPECT_EQ(log, QStringList{QStringLiteral("B 0/23 [x]")});
    objects.kill();
    EXPECT_EQ(objects.delegateCount(), 0);
    EXPECT_EQ(search(), QStringLiteral("[x]"));
}

// The item sits in two lists, and each is handled in full before the next: both delegates hear of
// the unselecting, then of the shortened list. search comes before select although it was filled
// later, and x stays. The lines lack " user" because the change comes from the store.
TEST_F(PlanningSelection, DeletedObjectsLeaveEveryList)
{
    TestDocument document;
    BaseItem *item = document.item(ItemType::general, QStringLiteral("a"));
    objects.activate();
    objects.select(Category::select, Kind::noteScript, SelectedObjects{item, x}, true);
    objects.select(Category::search, Kind::noteScript, SelectedObjects{item}, true);
    log.clear();
    ObjectChanges changes;
    changes.deleted = {item};
    objects.coreDataNotification(changes);
    EXPECT_EQ(log, (QStringList{QStringLiteral("A unselect 0/20"), QStringLiteral("B unselect 0/20"),
                                QStringLiteral("A 0/20 []"), QStringLiteral("B 0/20 []"),
                                QStringLiteral("A unselect 1/20"), QStringLiteral("B unselect 1/20"),
                                QStringLiteral("A 1/20 [x]"), QStringLiteral("B 1/20 [x]")}));
}

TEST_F(PlanningSelection, ACloneCopiesTheListsOnly)
{
    objects.activate();
    pick({x}, SelectionMode::set);
    const std::unique_ptr<SelectionObjects> copy = objects.clone();
    EXPECT_TRUE(copy->active());
    EXPECT_EQ(copy->delegateCount(), 0);
    EXPECT_EQ(text(copy->objectsFor(Category::search, Kind::searchString)), QStringLiteral("[x]"));
    // Instance numbers go up by one per object, so this holds as long as nothing else creates a
    // SelectionObjects between the fixture and the clone.
    EXPECT_EQ(copy->instanceNumber(), objects.instanceNumber() + 1);
    EXPECT_EQ(copy->description(), QStringLiteral("SO %1\n").arg(copy->instanceNumber()));
    // Has to be raised when a kind is added.
    EXPECT_EQ(allSelectionObjectsKinds().size(), 24u);
}

} // namespace
