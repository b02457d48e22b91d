/*
 * Numbers, renumbers or removes scene numbers, and for a book applies a numbering style instead.
 * show() registers and loads one of two interfaces, depending on whether the document is book
 * based, then resets the shared controls. The two mode buttons fold the options away or bring them
 * back through animateTo(), with oldHeight carrying the height from a collapse to the next
 * expansion. ok() reads the controls, passes them to the controller's numbering and ends the
 * sheet.
 */
#include "SceneNumbersDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPages.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString sceneNumbersName = QStringLiteral("SceneNumbers");
const QString sectionNumbersName = QStringLiteral("SectionNumbers");

// Mode radio buttons on top, the options in the container, the buttons at the bottom. The container
// is the only part that may grow or shrink, so a collapsed panel keeps the modes and the buttons.
QList<QObject *> buildSceneNumbersInterface(QObject *owner)
{
    // makeControls() comes first because it supplies the controls that the rest of this function
    // only labels, hides and lays out.
    QDialog &panel = NumbersSheetInterfaces::makeControls(owner, sceneNumbersName);
    auto &sheet = *static_cast<NumbersSheet *>(owner);
    panel.setWindowTitle(QStringLiteral("Scene Numbers"));
    sheet.numberRenumber->setText(QStringLiteral("Number or renumber scenes"));
    sheet.removeNumbers->setText(QStringLiteral("Remove scene numbers"));
    sheet.fromCurrent->setText(QStringLiteral("From the current scene on"));
    sheet.keepExisting->setText(QStringLiteral("Keep existing numbers"));
    // The styles' meaning lies with the controller, which takes only whether the first is chosen.
    int style = 0;
    for (QRadioButton *button : {sheet.radio1A1.data(), sheet.radio1A2.data(), sheet.radio1A3.data(), sheet.radio1A4.data()})
        button->setText(QStringLiteral("Style %1").arg(++style));
    // The second group carries nothing in a screenplay.
    for (QRadioButton *unused : {sheet.radio1B1.data(), sheet.radio1B2.data(), sheet.radio1B3.data(), sheet.radio1B4.data()})
        unused->hide();

    auto *options = new QGridLayout(sheet.container);
    options->setContentsMargins(20, 4, 0, 4);
    options->addWidget(new QLabel(QStringLiteral("Start with:"), sheet.container), 0, 0, Qt::AlignRight);
    // The field is limited to the width of six digits plus 16 pixels for its frame and margins.
    sheet.startingNumber->setMaximumWidth(sheet.startingNumber->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    options->addWidget(sheet.startingNumber, 0, 1, 1, 2, Qt::AlignLeft);
    options->addWidget(new QLabel(QStringLiteral("Numbering:"), sheet.container), 1, 0, Qt::AlignRight);
    options->addWidget(sheet.radio1A1, 1, 1);
    options->addWidget(sheet.radio1A2, 1, 2);
    options->addWidget(sheet.radio1A3, 2, 1);
    options->addWidget(sheet.radio1A4, 2, 2);
    options->addWidget(sheet.fromCurrent, 3, 1, 1, 2);
    options->addWidget(sheet.keepExisting, 4, 1, 1, 2);

    auto *layout = new QVBoxLayout(&panel);
    layout->addWidget(sheet.numberRenumber);
    layout->addWidget(sheet.removeNumbers);
    layout->addWidget(sheet.container);
    NumbersSheetInterfaces::addButtonRow(*layout, sheet);
    return {&panel};
}

} // namespace

// The builder is local to this file, so registering it under its name is what lets show() load the
// interface by name alone.
void NumbersSheetInterfaces::registerSceneNumbers()
{
    PageSheetBase::registerInterface(sceneNumbersName, buildSceneNumbersInterface);
}

SceneNumbersDialog::SceneNumbersDialog(QWidget &mainWindow, EditorController &controller)
    : NumbersSheet(mainWindow, controller)
{
}

SceneNumbersDialog::~SceneNumbersDialog() = default;

// The whole text must be an integer that fits an int: "12" gives 12, while "12a", an empty text
// and a number too large for an int give 1. Negative numbers pass unchanged.
int SceneNumbersDialog::firstNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 1;
}

void SceneNumbersDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    const bool book = controller->pageQueries().bookBased();
    if (book) {
        // Registration has to precede the load, which finds the builder by its name. The book
        // branch borrows the interface that SectionNumbersDialog also uses.
        NumbersSheetInterfaces::registerSectionNumbers();
        loadInterface(sectionNumbersName);
    } else {
        NumbersSheetInterfaces::registerSceneNumbers();
        loadInterface(sceneNumbersName);
    }
    numberRenumber->setChecked(true);
    fromCurrent->setChecked(false);
    keepExisting->setChecked(false);
    radio1A1->setChecked(true);
    startingNumber->setText(QStringLiteral("1"));
    beginSheet();
    checkStyle({radio1A1, radio1A2, radio1A3, radio1A4}, controller->sceneNumbering().numbering());
}

QAbstractAnimation *SceneNumbersDialog::animation() const
{
    return m_animation;
}

// Any sender other than numberRenumber counts as a choice to remove. The height is noted before
// the collapse starts, since afterwards the window no longer has it.
void SceneNumbersDialog::numberRenumberAction(QAbstractButton *sender)
{
    if (!window || !container)
        return;
    if (sender == numberRenumber) {
        container->setEnabled(true);
        animateTo(oldHeight, 1);
    } else {
        oldHeight = window->height();
        container->setEnabled(false);
        animateTo(collapsedHeight, 0);
    }
}

// Moves the panel to the given height and the options to the given opacity, both starting from
// their present values, so a change of mode halfway through continues from what is on screen. The
// top left corner and the width stay as they are.
void SceneNumbersDialog::animateTo(int height, qreal opacity)
{
    // An animation stopped before its end does not emit finished, so the end state of the
    // abandoned one is not applied over the new one.
    if (m_animation)
        m_animation->stop();
    // The effect is made once and then reused, as it holds the current opacity from which the next
    // fade starts.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(container->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(container);
        effect->setOpacity(1);
        container->setGraphicsEffect(effect);
    }
    // The container yields its room while the panel changes height; the other parts keep theirs.
    container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    const QRect from = window->geometry();
    const QRect to(from.topLeft(), QSize(from.width(), height));
    // The previous run left the height fixed, which would hold the window still. The limits are
    // opened to span both ends: going from 400 to 150 allows 150 to 400.
    window->setMinimumHeight(std::min(from.height(), height));
    window->setMaximumHeight(std::max(from.height(), height));

    auto *group = new QParallelAnimationGroup(this);
    auto *frame = new QPropertyAnimation(window, "geometry", group);
    frame->setDuration(animationDuration);
    frame->setStartValue(from);
    frame->setEndValue(to);
    auto *fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(animationDuration);
    fade->setStartValue(effect->opacity());
    fade->setEndValue(opacity);
    // Sets the end state outright, in case the animated steps did not take effect, and fixes the
    // height there. The container gets its normal size policy back only after an expansion; when
    // collapsed it must go on yielding its room, or its options would demand more height than the
    // panel has.
    connect(group, &QAbstractAnimation::finished, this, [this, to, opacity] {
        if (!window || !container)
            return;
        window->setGeometry(to);
        window->setFixedHeight(to.height());
        if (opacity > 0)
            container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    });
    m_animation = group;
    // The group deletes itself when it stops, and its two child animations go with it. m_animation
    // is a QPointer and turns null by itself then.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SceneNumbersDialog::ok()
{
    EditorController *controller = this->controller();
    if (!controller || !window)
        return;
    const bool current = fromCurrent->isChecked();
    const bool keep = keepExisting->isChecked();
    const int begin = firstNumber(startingNumber->text());
    const bool remove = removeNumbers->isChecked();
    const bool seq1A = radio1A1->isChecked();
    // A book uses only the style buttons; the starting number and the check boxes matter for a
    // screenplay alone.
    if (controller->pageQueries().bookBased()) {
        controller->sceneNumbering().setNumbering(checkedStyle({radio1A1, radio1A2, radio1A3, radio1A4}));
        controller->sceneNumbering().updateSectionNumbers();
    } else {
        // Removal goes through the same call as numbering, told apart only by the remove flag.
        controller->sceneNumbering().numberScenes(begin, {.fromCurrent = current, .keepExisting = keep, .remove = remove, .seq1A = seq1A});
    }
    endSheet();
}
