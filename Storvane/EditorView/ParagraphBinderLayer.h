#pragma once

#include "BinderHitArea.h"
#include "PageView.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class BaseItem;
class EditorController;
class EditorView;
class Page;
class QMenu;

// The paragraph binder of a book document's page editor: a 20-point icon in the editor's overlay, 50 page
// points right of the paper's left edge and centred on the caret's line, shown while a binding is possible
// (the caret in a scene heading, or in general text outside a table of contents) and the editor has the
// keyboard in the active window. A click on it opens the bind menu (BindMenu). It keeps its size at every
// zoom and redraws when the appearance changes.
//
// The editor view makes it for book documents and owns it through its overlay; it leaves DarkMode's
// clients when it goes. Main thread only.
class ParagraphBinderLayer final : public QWidget, public BinderHitArea
{
public:
    // The side of the square, in view points (not zoomed).
    static constexpr int side = 20;
    // The centre's distance from the paper's left edge, in page points.
    static constexpr double leftOfPaper = 50;

    ParagraphBinderLayer(EditorView &editorView, QWidget &overlay);
    ~ParagraphBinderLayer() override;

    EditorController *controller() const;
    void setController(EditorController &controller);
    bool shouldShow = true;

    // Moves the binder to the caret's line on the caret's page, then updates its opacity. Without a caret
    // rectangle nothing happens; on a page the editor does not show it stays where it was. The place is
    // kept in page points, so that it follows the editor's zoom.
    void updatePosition();
    // Shows (opacity 1) or hides (0) it after the rules above.
    void updateOpacity();
    double opacity() const { return m_opacity; }
    // Whether a binding can be made at the start item: a scene heading, or general text in no table of
    // contents.
    static bool bindable(const BaseItem *startItem);

    // The page view it stands on (null before its first placing, or while that page has no view) and its
    // centre there, in the page's coordinates (page points times the zoom, truncated).
    PageView *pageView() const;
    QPoint centreInPageView() const;
    // What it draws: "WriteLink", or "WriteLinkDark" on dark paper in dark mode; on a page of its own
    // colour the light picture tinted with that colour's inverse.
    QString imageName() const;
    QImage image() const;

    // --- BinderHitArea

    std::optional<QRectF> hitArea() const override;
    // Nothing while the window shows a sheet or the binder is hidden; otherwise the menu pops up there.
    void showBindDialog(const QPoint &globalPosition) override;
    // The menu shown last while it is open; null otherwise.
    QMenu *shownMenu() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    EditorView &m_editorView;
    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
    // Compared and looked up in the editor's frames only, never read: it may be gone.
    const Page *m_page = nullptr;
    QPointF m_centreInPage;
    double m_opacity = 1;
    QPointer<QMenu> m_shownMenu;
};
