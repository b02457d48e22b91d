/*
 * Builds the preferences window and ties each control to its key in the user defaults. The
 * constructor makes the window, fills in missing defaults and connects the controls; show() then
 * reads the stored values into the controls each time before the window appears. Changes are
 * written as they are made, and those to the unit and the dark paper are also announced, so that
 * listeners can follow at once. Outline images and the maker switch go through helpers of their
 * own.
 */
#include "Shell/Document/PreferencesController.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Preferences/PreferenceAnnouncement.h"
#include "Shell/MakerServices/MakerConsent.h"
#include "Shell/MakerServices/MakerNote.h"

#include "Services/Constants.h"
#include "Services/Preferences.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

namespace {

const QString fastKey = QStringLiteral("fast");
const QString autolayoutKey = QStringLiteral("keyAutoLayout");
const QString autosaveKey = QStringLiteral("keyAutosave");
const QString animatePopupKey = QStringLiteral("animatePopup");
const QString darkPaperKey = QStringLiteral("darkPaper");
const QString inchesKey = QStringLiteral("inches");
const QString authorKey = QStringLiteral("author");

using PreferenceAnnouncement::announce;

// Both imperial systems count as not metric, so a British locale starts with inches just as a US
// one does.
bool usesMetricSystem(const QLocale &locale)
{
    const QLocale::MeasurementSystem system = locale.measurementSystem();
    return system != QLocale::ImperialUSSystem && system != QLocale::ImperialUKSystem;
}

QString onOff(Qt::CheckState state)
{
    return state == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
}

void setChecked(SVCheckbox &box, bool on)
{
    box.setCheckState(Qt::Unchecked);
    if (on)
        box.setCheckState(Qt::Checked);
}

} // namespace

// Takes the application's default locale; the other constructor lets the caller choose the one
// that decides the initial unit.
PreferencesController::PreferencesController(UserDefaults &defaults) : PreferencesController(defaults, QLocale())
{
}

PreferencesController::PreferencesController(UserDefaults &defaults, const QLocale &locale) : m_defaults(defaults)
{
    buildWindow(locale);
    m_window->hide();
    // Defaults are written only where the key is missing, so a stored choice survives. The
    // "inches" key holds the index of the pop-up's entry, not a yes or no: a German locale stores
    // 1 and shows "Centimetres", a US one stores 0 and shows "Inches".
    if (!m_defaults.contains(inchesKey))
        m_defaults.setInteger(inchesKey, usesMetricSystem(locale) ? 1 : 0);
    if (!m_defaults.contains(autolayoutKey))
        m_defaults.setString(autolayoutKey, QStringLiteral("1"));
    if (!m_defaults.contains(autosaveKey))
        m_defaults.setString(autosaveKey, QStringLiteral("0"));
    connectControls();
    // The author is read here and not in show(), which refreshes the other controls. An unset
    // author gives an empty field.
    m_author->setText(m_defaults.string(authorKey).value_or(QString()));
}

PreferencesController::~PreferencesController() = default;

QWidget *PreferencesController::window() const
{
    return m_window.get();
}

void PreferencesController::buildWindow(const QLocale &locale)
{
    // Without a parent the window belongs to m_window alone. Closing it merely hides it, as it is
    // not set to be deleted on close, so show() can bring the same window back.
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(tr("Preferences"));
    auto *form = new QFormLayout(m_window.get());
    m_fastMode = new SVCheckbox;
    m_fastMode->setText(tr("Suggest the next paragraph from the current one"));
    m_autolayout = new SVCheckbox;
    m_autolayout->setText(tr("Lay out sociograms automatically"));
    m_autosaveEvery5Minutes = new SVCheckbox;
    m_autosaveEvery5Minutes->setText(tr("Save open documents every five minutes"));
    m_animatePopup = new SVCheckbox;
    m_animatePopup->setText(tr("Animate pop-ups"));
    m_darkModePaper = new SVCheckbox;
    m_darkModePaper->setText(tr("Dark paper in dark mode"));
    m_inches = new SVPopUpButton;
    // The order matters: the index is what gets stored, and show() selects 1 for anything but
    // inches.
    m_inches->addItems({tr("Inches"), tr("Centimetres")});
    m_outlineImages = new SVPopUpButton;
    m_outlineImages->addItems({tr("Text only"), tr("Text and image"), tr("Image only")});
    m_author = new SVTextField;
    form->addRow(tr("Author:"), m_author);
    form->addRow(tr("Unit:"), m_inches);
    form->addRow(tr("Outline shows:"), m_outlineImages);
    form->addRow(QString(), m_fastMode);
    form->addRow(QString(), m_autolayout);
    form->addRow(QString(), m_autosaveEvery5Minutes);
    form->addRow(QString(), m_animatePopup);
    form->addRow(QString(), m_darkModePaper);
    m_makerSwitch = new MakerSwitch(m_defaults, locale);
    form->addRow(QString(), m_makerSwitch);
    // Every control writes its key at once, so closing is all that is left to do: the Close button and
    // Escape both close the window.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, m_window.get(), &QWidget::close);
    m_closeButton = buttons->button(QDialogButtonBox::Close);
    form->addRow(buttons);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window.get());
    // Escape works whichever control of the window has the focus.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, m_window.get(), &QWidget::close);
    m_window->adjustSize();
}

void PreferencesController::connectControls()
{
    m_inches->mainAction = [this](int index) {
        m_defaults.setInteger(inchesKey, index);
        announce(inchesNotification);
    };
    m_outlineImages->mainAction = [this](int index) { setOutlineImage(m_defaults, index); };
    // These four only store "1" or "0". The dark paper box is left out because its change must
    // also be announced; it gets its handler in show().
    const std::pair<SVCheckbox *, QString> switches[] = {
        {m_fastMode, fastKey}, {m_autolayout, autolayoutKey}, {m_autosaveEvery5Minutes, autosaveKey},
        {m_animatePopup, animatePopupKey}};
    // The key is copied into the handler, which outlives the local array.
    for (const auto &[box, boxKey] : switches)
        box->mainAction = [this, key = boxKey](Qt::CheckState state) { m_defaults.setString(key, onOff(state)); };
    m_author->mainAction = [this](const QString &text) { m_defaults.setString(authorKey, text); };
}

void PreferencesController::show()
{
    // Values are read through Preferences rather than from the keys, so the boxes show what its
    // accessors answer.
    const Preferences preferences(m_defaults);
    setChecked(*m_autosaveEvery5Minutes, preferences.doAutosave());
    setChecked(*m_autolayout, preferences.doAutolayout());
    setChecked(*m_fastMode, preferences.smartInsert());
    setChecked(*m_animatePopup, preferences.animatePopup());
    m_inches->setCurrentIndex(0);
    if (!preferences.inches())
        m_inches->setCurrentIndex(1);
    // Keeps a stored number within the three entries: 7 selects "Image only", -1 selects "Text
    // only".
    m_outlineImages->setCurrentIndex(std::clamp(shown(m_defaults), 0, 2));
    m_darkModePaper->mainAction = [this](Qt::CheckState state) {
        if (state == Qt::Checked) {
            setDarkPaper();
            return;
        }
        m_defaults.setString(darkPaperKey, QStringLiteral("0"));
        announce(darkModeRelatedNotification);
    };
    // Dark paper may have no value at all, unlike the other switches; the box then shows
    // unchecked.
    setChecked(*m_darkModePaper, preferences.darkPaper().value_or(false));
    m_makerSwitch->setChecked(MakerConsent::isAllowed(m_defaults));
    // Centred on the part of the screen that panels and docks leave free. Without a primary screen
    // the window keeps its position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    m_window->show();
    // The window may be open already behind others, where show() alone would change nothing.
    m_window->raise();
    m_window->activateWindow();
}

// Stores and announces the choice but leaves the checkbox alone; the next show() picks up the new
// value.
void PreferencesController::setDarkPaper()
{
    m_defaults.setString(darkPaperKey, QStringLiteral("1"));
    announce(darkModeRelatedNotification);
}

void PreferencesController::setOutlineImage(UserDefaults &defaults, int mode)
{
    PreferenceAnnouncement::setOutlineImage(defaults, mode);
}

int PreferencesController::shown(UserDefaults &defaults)
{
    return PreferenceAnnouncement::outlineImage(defaults);
}

QString PreferencesController::autosaveDefaultsKey()
{
    return autosaveKey;
}
