/*
 * Shows a board as it will look on paper, in one of three page layouts, and prints it. Preview and
 * printer share one path: printOn puts the live board into a printable state, lets the printable
 * view draw its pages and undoes the changes on return. That state is held by scoped objects, so
 * it is also undone when printing fails. Choosing a layout changes the printable view's settings
 * and refreshes the preview, which calls printOn again.
 */
#include "Panes/CreativeCorner/IdeaCollection/BoardPrintDialog.h"

#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Controls/DialogButtons.h"
#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Layers/Layer.h"

#include "Services/DarkMode.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Cards and arrow bodies count as the board's picture. The same test picks the layers for the
// printable view and decides what BoardPrintEditingHidden hides, so the two agree.
bool boardPrintIsElement(const Layer &layer)
{
    return dynamic_cast<const IdeaComponent *>(&layer) || dynamic_cast<const ArrowBody *>(&layer);
}

// Hides what belongs to editing, not to the board's picture, while it lives; the paper stays white
// rather than take the board's colour.
class BoardPrintEditingHidden
{
public:
    explicit BoardPrintEditingHidden(Layer &root)
        : m_root(root)
        , m_background(root.backgroundColor())
    {
        m_root.setBackgroundColor(std::nullopt);
        for (const auto &sublayer : root.sublayers())
            if (!sublayer->isHidden() && !boardPrintIsElement(*sublayer)) {
                // Only layers that were visible are hidden and remembered, so one that was already
                // hidden stays so afterwards. The list holds plain pointers: the root's sublayers
                // must not be deleted while this object lives.
                sublayer->setHidden(true);
                m_hidden.push_back(sublayer.get());
            }
    }
    ~BoardPrintEditingHidden()
    {
        for (Layer *layer : m_hidden)
            layer->setHidden(false);
        m_root.setBackgroundColor(m_background);
    }
    // A copy would restore the layers a second time, possibly while the other object still needs
    // them hidden.
    BoardPrintEditingHidden(const BoardPrintEditingHidden &) = delete;
    BoardPrintEditingHidden &operator=(const BoardPrintEditingHidden &) = delete;

private:
    Layer &m_root;
    std::optional<QColor> m_background;
    std::vector<Layer *> m_hidden;
};

// Lays the board out at zoom 1 while it lives: the printing of layers places them by their frames but
// applies none of their transforms, so zoomed cards would print at full size on zoomed places.
class BoardPrintNaturalSize
{
public:
    explicit BoardPrintNaturalSize(IdeaView &board)
        : m_board(board)
        , m_zoom(board.infiniteViewZoom())
    {
        // A board already at zoom 1 is left untouched here and in the destructor. At zoom 2 it is
        // laid out at 1 for printing and at 2 again afterwards, followed by its resize handles.
        if (m_zoom != 1)
            apply(1);
    }
    ~BoardPrintNaturalSize()
    {
        if (m_zoom != 1) {
            apply(m_zoom);
            m_board.refreshResizeHandles();
        }
    }
    BoardPrintNaturalSize(const BoardPrintNaturalSize &) = delete;
    BoardPrintNaturalSize &operator=(const BoardPrintNaturalSize &) = delete;

private:
    void apply(qreal zoom)
    {
        // The board's zoom comes first, then the zoom of each card, then the cards' positions. The
        // arrows join the cards, so they are refreshed last, when the cards are in place.
        m_board.setInfiniteViewZoom(zoom);
        Layer::t([&] {
            for (IdeaComponent *layer : m_board.cardViews())
                layer->zoom(zoom);
        });
        m_board.moveCardViewsToTheirPositions();
        m_board.refreshArrows();
    }

    IdeaView &m_board;
    qreal m_zoom;
};


// The cards and arrows in the colours of the appearance in force: paper is printed in the light one whatever
// the application shows, as the card pictures of reports are.
void boardPrintRecolour(IdeaView &board)
{
    const qreal scale = board.devicePixelRatioF();
    for (IdeaComponent *layer : board.cardViews())
        layer->refresh(scale);
    for (const auto &arrow : board.arrows())
        arrow->refresh(arrow->cardRelation(), scale);
}

} // namespace

BoardPrintDialog::BoardPrintDialog(IdeaView &board, QWidget *parent)
    : QDialog(parent)
    , m_board(&board)
    , m_master(std::make_unique<PrintableViewWithLayers>(board.rootLayer(), std::nullopt, boardPrintIsElement))
    , m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("BoardPrintDialog"));
    setWindowTitle(tr("Print Board"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 600);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 12);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setViewMode(QPrintPreviewWidget::AllPagesView);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    row->addWidget(m_preview, 1);

    auto *side = new QVBoxLayout;
    side->setSpacing(8);
    auto *heading = new QLabel(tr("Lay the board out:"), this);
    side->addWidget(heading);
    m_options = new QButtonGroup(this);
    const std::pair<Option, QString> options[] = {{Option::overlap, tr("On several pages, overlapping")},
                                                  {Option::onePage, tr("On one page")},
                                                  {Option::raw, tr("On several pages, edge to edge")}};
    for (const auto &[option, title] : options) {
        auto *radio = new QRadioButton(title, this);
        radio->setObjectName(option == Option::overlap ? QStringLiteral("overlap")
                             : option == Option::onePage ? QStringLiteral("onePage")
                                                         : QStringLiteral("raw"));
        m_options->addButton(radio, int(option));
        side->addWidget(radio);
    }
    side->addStretch(1);
    row->addLayout(side);
    outer->addLayout(row, 1);

    m_print = addDialogButtons(*this, *outer, tr("Print…"), QStringLiteral("print")).confirm;

    // Checking a button in code does not emit idClicked, so radioButton does not run and the
    // view's one-page setting is made by hand to match.
    button(Option::onePage)->setChecked(true);
    m_master->setOnePage(true);
    // The button ids are the Option values, so the id can be cast straight back.
    connect(m_options, &QButtonGroup::idClicked, this, [this](int id) { radioButton(Option(id)); });
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        ++m_refreshes;
        (void)printOn(*printer);
    });
    connect(m_print, &QPushButton::clicked, this, [this] { choosePrinterAndPrint(); });
    // The printable view reads the board's layers: without the board there is nothing to show.
    connect(&board, &QObject::destroyed, this, &QDialog::reject);
}

BoardPrintDialog::~BoardPrintDialog() = default;

QRadioButton *BoardPrintDialog::button(Option option) const
{
    // The cast holds because the constructor puts nothing but radio buttons into the group, one
    // for each option it lists.
    return static_cast<QRadioButton *>(m_options->button(int(option)));
}

void BoardPrintDialog::radioButton(Option option)
{
    // Both settings are reset first so that nothing of the previous choice remains. Option::raw is
    // exactly this state: no overlap and not on one page.
    m_master->setOverlap(0);
    m_master->setOnePage(false);
    if (option == Option::overlap)
        m_master->setOverlap(1);
    else if (option == Option::onePage)
        m_master->setOnePage(true);
    ++m_changed;
    // The preview answers with paintRequested, which draws the pages again through printOn.
    m_preview->updatePreview();
}

bool BoardPrintDialog::printOn(QPagedPaintDevice &device)
{
    // The printable view was built on the board's root layer and must not be used once the board
    // is gone.
    if (!m_board)
        return false;
    // These three objects are undone in reverse order: the editing layers and the background
    // return first, then the appearance, and the zoom last. The mask's callback refers to the
    // local board reference, which is declared before it and so outlives it.
    const BoardPrintNaturalSize naturalSize(*m_board);
    IdeaView &board = *m_board;
    const DarkModeMask light([&board] { boardPrintRecolour(board); });
    const BoardPrintEditingHidden hidden(m_board->rootLayer());
    return printPages(*m_master, device);
}

void BoardPrintDialog::choosePrinterAndPrint()
{
    // The print dialog sets up the same printer object that the preview was given, and the pages
    // are then printed on it.
    QPrintDialog dialog(&m_printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog closes only after a successful print. If the user cancels or printing fails, it
    // stays open with the chosen layout.
    if (printOn(m_printer))
        accept();
}
