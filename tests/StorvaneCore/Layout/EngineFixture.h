#pragma once

#include "Layout/CanvasContainer.h"
#include "Layout/LayoutDocumentServices.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageContainer.h"
#include "Layout/PageRect.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "StorvaneCore/support/TestDocument.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class BaseItem;
class Page;

// A document with the whole layout engine of one editor: text metrics, canvases, pages and proxies,
// over a shipped template (the "Screenplay" unless named). `layout()` rebuilds the proxy tree and lays
// it out; `relayout()` lays out again after an edit. Both check the item tree, the proxy maps and the
// pairing of proxies and items after the pass.
class EngineFixture : public LayoutHost
{
public:
    explicit EngineFixture(const QString &templateName = QStringLiteral("Screenplay"));
    ~EngineFixture() override;

    TestDocument document;
    TextMetrics metrics;
    CanvasContainer canvases{*this};
    PageContainer pages{*this};
    ProxyContainer proxies{*this, canvases, pages, metrics};
    // The pages drawn again whole, and the bands drawn again.
    QStringList redisplays;
    std::vector<PageRect> redisplayedBands;

    Revision *shownRevision() const override;
    std::vector<PageListener *> pageListeners() const override;

    // A new unlinked item; text kinds get the text.
    BaseItem *item(ItemType type, const QString &text = QString());
    // Appends a new item to the parent (the root when null) and answers it.
    BaseItem *add(BaseItem *parent, ItemType type, const QString &text = QString());
    // A statement of a cue and a speech (and a parenthetical when given), appended to the parent.
    BaseItem *speech(BaseItem *parent, const QString &cue, const QString &dialogue,
                     const QString &parenthetical = QString());
    // A statement of a cue and the given items in order, appended to the parent: a text in round
    // brackets is a parenthetical, any other dialogue.
    BaseItem *speech(BaseItem *parent, const QString &cue, const QStringList &items);

    RelayoutSummary layout();
    RelayoutSummary relayout();
    // The checks that run after every pass; a test may call them after an edit too.
    void check();

    std::vector<Page *> chain() const;
    int pageCount() const { return int(chain().size()); }
    // The pages and y positions of the item's text pieces, as "page:y" separated by blanks.
    QString placesOf(const BaseItem &item) const;

private:
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

// `count` lines of about sixty characters (one screenplay line each), joined by line feeds.
QString linesOfText(int count, const QString &word = QStringLiteral("line"));

// The page breaks of the layout as one text: per page its label, its first and last text piece (kind,
// the first words of the item, and the piece's first or last line) and its markers.
QString pageBreakDump(EngineFixture &fixture);

// Every canvas of the layout as one text, in page order and on each page from top to bottom: the page's
// number in the chain, the rectangle and the first characters of the text.
QString canvasDump(EngineFixture &fixture);

// What a page shows from top to bottom (left to right on one height): each text piece as its kind code,
// "+" when it continues its item, and its first line; each marker (MORE, the continuation line, a
// scene's continuation header) as its text in brackets.
QStringList pageContents(EngineFixture &fixture, const Page &page);

// The proxy that lays out the item; throws when it has none, so that a test fails rather than crashes.
Proxy &proxyOf(EngineFixture &fixture, const BaseItem &item);
