#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

// A fatal error names the source file it comes from, as fatalError takes it from the caller: the name
// of a file that exists, not one written by hand.
namespace {

struct Reported
{
    QString message;
    QString file;
};

// Runs `action`, which must end in a fatal error, and answers what the error reported.
std::optional<Reported> fatalErrorOf(const std::function<void()> &action)
{
    setFatalErrorHandler([](const QString &message, const QString &file) { throw Reported{message, file}; });
    std::optional<Reported> reported;
    try {
        action();
    } catch (const Reported &caught) {
        reported = caught;
    }
    setFatalErrorHandler({});
    return reported;
}

} // namespace

TEST(FatalErrorText, NamesTheSourceFileOfTheBrokenInvariant)
{
    TestDocument document;
    BaseItem *scene = document.item(ItemType::scene);
    ObjectContext withoutTemplate(documentModel());
    const struct
    {
        const char *name;
        std::function<void()> action;
    } cases[] = {
        {"item text", [scene] { (void)scene->offset(0, 0); }},
        {"linking", [scene] { scene->appendSibling(*scene); }},
        {"document template", [&withoutTemplate] { (void)documentTemplate(withoutTemplate); }},
    };
    const QRegularExpression sourceFileName(QStringLiteral("^[A-Za-z]+\\.cpp$"));
    for (const auto &[name, action] : cases) {
        SCOPED_TRACE(name);
        const std::optional<Reported> reported = fatalErrorOf(action);
        ASSERT_TRUE(reported.has_value());
        EXPECT_FALSE(reported->message.isEmpty());
        EXPECT_TRUE(sourceFileName.match(reported->file).hasMatch()) << reported->file.toStdString();
    }
}
