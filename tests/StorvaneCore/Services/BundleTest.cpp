/*
 * Checks two things: bundles, found by identifier and asked for resource paths and texts, and the
 * loading of named interfaces through a Nibbler. The first tests talk to bundle objects directly.
 * The fixture tests register builder functions in an application bundle and in the framework's
 * bundle, load them by name, and tell from the objects' names which bundle answered. Registrations
 * and the application identifier outlast a single test, so the fixture sets them up before each of
 * its tests and replaces its builders afterwards.
 */
#include "Services/Bundle.h"
#include "Services/Nibbler.h"

#include "support/FatalErrors.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(Bundle, TheFrameworkBundleIsFoundByItsIdentifierWithItsResources)
{
    const auto bundle = BundleHelper::coreFrameworkBundle();
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->identifier(), QStringLiteral("com.corlansoftware.StorvaneCore"));
    EXPECT_EQ(cachedBundle().identifier(), bundle->identifier());
    // Name and type are joined with a dot: "Localizable.en" and "strings" give
    // "Localizable.en.strings" below the bundle's root.
    EXPECT_EQ(bundle->pathForResource(QStringLiteral("Localizable.en"), QStringLiteral("strings")),
              QStringLiteral(":/com.corlansoftware.StorvaneCore/Localizable.en.strings"));
    EXPECT_FALSE(bundle->pathForResource(QStringLiteral("StorvaneModel"), QStringLiteral("momd")).has_value());
    // These parts join to "Localizable.en", which is just the front of an existing file name, so a
    // partial match must not count as found.
    EXPECT_FALSE(bundle->pathForResource(QStringLiteral("Localizable"), QStringLiteral("en")).has_value());
    // A name that steps up to a parent directory yields no path, and neither does an empty name
    // with an empty type.
    EXPECT_FALSE(bundle->pathForResource(QStringLiteral("../StorvaneCore/Localizable.en"), QStringLiteral("strings")).has_value());
    EXPECT_FALSE(bundle->pathForResource(QString(), QString()).has_value());
    EXPECT_EQ(bundle->localizedString(QStringLiteral("WRITE_ALERT_OK"), QStringLiteral("?NF?")), QStringLiteral("OK"));
    // For an unknown key the second argument comes back unchanged, which lets a caller recognise a
    // missing text.
    EXPECT_EQ(bundle->localizedString(QStringLiteral("NO_SUCH_KEY"), QStringLiteral("?NF?")), QStringLiteral("?NF?"));
}

TEST(Bundle, BundlesAreRegisteredByIdentifier)
{
    EXPECT_FALSE(Bundle::withIdentifier(QStringLiteral("com.example.unknown")).has_value());
    // Registering succeeds although this root offers no tables; the gap shows up later, when a
    // text lookup returns its fallback.
    const Bundle made = Bundle::registerBundle(QStringLiteral("com.example.registered"), QStringLiteral(":/Nowhere"));
    const auto found = Bundle::withIdentifier(QStringLiteral("com.example.registered"));
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(*found == made);
    EXPECT_EQ(found->resourceRoot(), QStringLiteral(":/Nowhere"));
    EXPECT_EQ(found->localizedString(QStringLiteral("WRITE_ALERT_OK"), QStringLiteral("fallback")), QStringLiteral("fallback"))
        << "a bundle without tables has no texts";
}

namespace {

// An application bundle and the framework's bundle with interfaces built in code. The objects the builders
// make belong to the fixture.
class Interfaces : public testing::Test
{
protected:
    // "Both" exists in the two bundles with different origins and "FrameworkOnly" in one, so a
    // loaded object's name reveals the bundle it came from. The application identifier has to be
    // set before a Nibbler loads.
    void SetUp() override
    {
        m_application = Bundle::registerBundle(applicationIdentifier, QStringLiteral(":/com.corlansoftware.Storvane.tests"));
        setBundleIdentifier(applicationIdentifier);
        registerIn(*m_application, QStringLiteral("Both"), QStringLiteral("application"));
        registerIn(cachedBundle(), QStringLiteral("Both"), QStringLiteral("framework"));
        registerIn(cachedBundle(), QStringLiteral("FrameworkOnly"), QStringLiteral("framework"));
    }

    // The bundles outlive the fixture: leave them builders that touch nothing of it.
    void TearDown() override
    {
        // Captures nothing, unlike the builders from registerIn, which hold a pointer to this
        // fixture. Registering under the same name must replace the earlier builder, or a later
        // load would write into a destroyed fixture.
        const auto nothing = [](QObject *) { return QList<QObject *>(); };
        m_application->registerInterface(QStringLiteral("Both"), nothing);
        cachedBundle().registerInterface(QStringLiteral("Both"), nothing);
        cachedBundle().registerInterface(QStringLiteral("FrameworkOnly"), nothing);
    }

    void registerIn(const Bundle &bundle, const QString &name, const QString &origin)
    {
        // The origin is captured by value because the builder runs long after registerIn has
        // returned.
        bundle.registerInterface(name, [this, origin](QObject *owner) {
            m_owners.push_back(owner);
            auto window = std::make_unique<QObject>();
            window->setObjectName(origin);
            auto panel = std::make_unique<QObject>();
            panel->setObjectName(origin + QStringLiteral(" panel"));
            // The raw pointers have to be collected before the moves below, which leave both
            // unique_ptrs empty. The objects themselves stay at the same address.
            QList<QObject *> topLevel{window.get(), panel.get()};
            m_made.push_back(std::move(window));
            m_made.push_back(std::move(panel));
            return topLevel;
        });
    }

    static inline const QString applicationIdentifier = QStringLiteral("com.corlansoftware.Storvane.tests");
    std::optional<Bundle> m_application;
    // Owns what the builders make. Clearing it deletes the objects while a Nibbler may still list
    // them.
    std::vector<std::unique_ptr<QObject>> m_made;
    // One entry per builder call, in call order, null when the load was given no owner.
    std::vector<QObject *> m_owners;
};

} // namespace

TEST_F(Interfaces, TheApplicationBundleComesFirst)
{
    Nibbler nibbler;
    QObject owner;
    ASSERT_TRUE(nibbler.newNibForName(QStringLiteral("Both"), &owner));
    ASSERT_EQ(nibbler.strongReferenceToTopLevelObjects().size(), 1);
    const auto &objects = nibbler.strongReferenceToTopLevelObjects().first();
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[0]->objectName(), QStringLiteral("application"));
    // A single recorded owner also proves that the framework's builder for "Both" did not run as
    // well.
    EXPECT_EQ(m_owners, std::vector<QObject *>{&owner});

    // The application bundle has no such interface, so the search goes on to the framework's
    // bundle. The result is appended as entry 1 behind the first load, and a null owner is passed
    // through as it is.
    ASSERT_TRUE(nibbler.newNibForName(QStringLiteral("FrameworkOnly"), nullptr));
    ASSERT_EQ(nibbler.strongReferenceToTopLevelObjects().size(), 2);
    EXPECT_EQ(nibbler.strongReferenceToTopLevelObjects()[1][0]->objectName(), QStringLiteral("framework"));
    EXPECT_EQ(m_owners.back(), nullptr);
}

TEST_F(Interfaces, EveryLoadAddsAnEntryAndAMissingInterfaceNone)
{
    Nibbler nibbler;
    EXPECT_FALSE(nibbler.newNibForName(QStringLiteral("Nowhere"), nullptr));
    EXPECT_TRUE(nibbler.strongReferenceToTopLevelObjects().isEmpty());
    EXPECT_TRUE(nibbler.newNibForName(QStringLiteral("Both"), nullptr));
    EXPECT_TRUE(nibbler.newNibForName(QStringLiteral("Both"), nullptr));
    ASSERT_EQ(nibbler.strongReferenceToTopLevelObjects().size(), 2);
    EXPECT_NE(nibbler.strongReferenceToTopLevelObjects()[0][0], nibbler.strongReferenceToTopLevelObjects()[1][0])
        << "each load builds anew";
    // Two loads made two objects each, so this deletes four. The Nibbler keeps its entries, but
    // their pointers notice the deletion.
    m_made.clear();
    EXPECT_TRUE(nibbler.strongReferenceToTopLevelObjects()[0][0].isNull()) << "a deleted object reads null";
}

TEST_F(Interfaces, AnUnknownApplicationBundleIsABrokenInvariant)
{
    setBundleIdentifier(QStringLiteral("com.example.never.registered"));
    Nibbler nibbler;
    {
        // While this object lives, a fatal error arrives as an exception, so the test can go on
        // and check that the failed load recorded nothing.
        FatalErrorsThrow fatalErrors;
        EXPECT_THROW(nibbler.newNibForName(QStringLiteral("Both"), nullptr), FatalErrorThrown);
    }
    EXPECT_TRUE(nibbler.strongReferenceToTopLevelObjects().isEmpty());
}

TEST(InterfacesDeathTest, LoadingBeforeTheApplicationSetItsIdentifierEndsTheProgram)
{
    // In this style the child starts the test binary again. A plain fork would inherit the
    // identifier that earlier fixture tests had set, and the expected error would not occur.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test alone, in a fresh process, where no identifier has been set.
    EXPECT_DEATH(Nibbler::shared().newNibForName(QStringLiteral("Both"), nullptr),
                 "Fatal error: Nibbler.cpp: .*bundle identifier");
}
