// A program that ends with a document window still open and never runs the event loop to its end, as the
// tests and benchmarks do: the document must be torn down while the application still exists, and the
// process must end normally. (Left to the end of the process, the documents were torn down after the
// menus' state and the program crashed on its way out.)

#include "Shell/Document/Document.h"

#include "support/TestEnvironment.h"

#include "Editor/EditingEnvironment.h"
#include "Package/PackageEnvironment.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication();
    int status = 1;
    {
        QApplication app(argc, argv);
        TestEnvironment::prepareAfterApplication();
        PackageEnvironment::setCurrent(editingEnvironment());
        Document::setEnvironment({});
        Document::NewRequest request;
        request.templateName = QStringLiteral("Screenplay");
        auto made = Document::makeNew(request);
        if (!made.ok()) {
            std::fprintf(stderr, "The document was not made: %s\n", qPrintable(made.error().message()));
            return 1;
        }
        made.value()->showWindow();
        QApplication::processEvents();
        if (Document::documents().size() != 1) {
            std::fprintf(stderr, "The document is not among the open ones.\n");
            return 1;
        }
        status = 0;
    }
    // The application object is gone: its documents went with it.
    if (!Document::documents().empty()) {
        std::fprintf(stderr, "A document outlived the application.\n");
        return 1;
    }
    return status;
}
