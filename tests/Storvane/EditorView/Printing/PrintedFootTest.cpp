/*
 * Exports a whole script to PDF and compares the numbers printed at the foot of its pages with the
 * labels the model gives those pages. The labels are checked first, then the footer is set and the
 * layout settled, and the PDF is written to a temporary folder. A run of pdftotext turns that file
 * back into words with boxes, grouped by page, so the final check rests on the finished file and
 * not on the drawing code.
 */
#include "PrintingTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/Page.h"
#include "Services/Constants.h"
#include "EditorView/Printing/WriterPrinting.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The page numbers of a script opened in a window and exported as PDF from it, read back with pdftotext
// -bbox (poppler-utils): the words of each page with their boxes in points.

class PrintedFootTest : public QObject
{
    Q_OBJECT

    struct Word
    {
        QString text;
        QRectF box;
    };

    static std::vector<std::vector<Word>> wordsOf(const QString &pdf)
    {
        QProcess process;
        process.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
        // A tool that cannot be started, runs past 60 seconds or exits with an error gives an
        // empty list, which the caller's comparison of page counts then reports.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        // Matches either the start of a page, with no group captured, or a word with its box in
        // groups 1 to 4 and its text in group 5.
        static const QRegularExpression tag(
            uR"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
        std::vector<std::vector<Word>> pages;
        const QString html = QString::fromUtf8(process.readAllStandardOutput());
        for (const QRegularExpressionMatch &match : tag.globalMatch(html)) {
            if (match.captured(0).startsWith(u"<page"_s)) {
                pages.emplace_back();
            } else if (!pages.empty()) {
                pages.back().push_back({match.captured(5),
                                        QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                               QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
            }
        }
        return pages;
    }

private Q_SLOTS:
    // The window's first layout numbers the pages, and its PDF prints each page's number alone at the
    // foot, below every word of the body.
    void theWindowsPdfNumbersEveryPageBelowItsText()
    {
        PrintingWorld world(12);
        const std::vector<Page *> chain = world.chain();
        QVERIFY(chain.size() >= 10);
        const auto titlePages =
            std::count_if(chain.begin(), chain.end(), [](Page *page) { return page->isTitle() > 0; });
        for (std::size_t index = 0; index < chain.size(); ++index) {
            // Title pages take no number: with one of them at the front, the page at index 1 must
            // be labelled 1 + 1 - 1 = 1.
            if (chain[index]->isTitle() <= 0)
                QCOMPARE(chain[index]->label(), QString::number(qsizetype(index) + 1 - titlePages));
        }
        world.controller().revisions().setPageFooter(defaultFooter, true);
        world.settle();

        QTemporaryDir folder;
        const QString file = folder.filePath(u"script.pdf"_s);
        const Result<void, Failure> written = world.printing->exportPDF(file);
        QVERIFY2(written.ok(), written.ok() ? "" : qPrintable(written.error().message()));
        const std::vector<std::vector<Word>> pages = wordsOf(file);
        QCOMPARE(pages.size(), chain.size());
        for (std::size_t index = 1; index < pages.size(); ++index) {
            if (chain[index]->isTitle() > 0)
                continue;
            const std::vector<Word> &words = pages[index];
            QVERIFY(!words.empty());
            // pdftotext measures y downwards from the top of the page, so the largest top belongs
            // to the lowest word.
            const auto lowest = std::max_element(words.begin(), words.end(), [](const Word &a, const Word &b) {
                return a.box.top() < b.box.top();
            });
            QCOMPARE(lowest->text, chain[index]->label());
            for (const Word &word : words) {
                // A second word on the footer's line would end below the footer's top, so this
                // also shows that the number stands alone.
                if (&word != &*lowest)
                    QVERIFY2(word.box.bottom() <= lowest->box.top(),
                             qPrintable(u"page %1: \"%2\" reaches the footer"_s.arg(index + 1).arg(word.text)));
            }
        }
    }
};

STORVANE_QTEST(PrintedFootTest)

#include "PrintedFootTest.moc"
