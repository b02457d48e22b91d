/*
 * Shows the start window's note with its link, and the Preferences switch that stores the consent.
 * The note's texts are read once in the constructor, and render() builds the rich text from them
 * again when the link colour changes. A click on the link and activateLink() end in the same
 * callback.
 */
#include "Shell/MakerServices/MakerNote.h"

#include "Shell/MakerServices/MakerConsent.h"
#include "Shell/MakerServices/MakerStrings.h"

#include "Foundation/UserDefaults.h"

namespace {
const QString makerNoteTable = QStringLiteral("MakerStrings");
}

MakerNote::MakerNote(std::function<void()> openPreferences, const QLocale &locale, QWidget *parent)
    : QLabel(parent)
    , m_openPreferences(std::move(openPreferences))
{
    setTextFormat(Qt::RichText);
    setWordWrap(false);
    m_note = MakerStrings::text(makerNoteTable, QStringLiteral("MakerNote"), locale);
    m_link = MakerStrings::text(makerNoteTable, QStringLiteral("MakerNoteLink"), locale);
    render();
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, [this] { activateLink(); });
}

void MakerNote::setLinkColor(const QColor &color)
{
    m_linkColor = color;
    render();
}

void MakerNote::render()
{
    // Until setLinkColor() has given a valid colour, no style is written and the label picks the
    // colour.
    const QString style = m_linkColor.isValid() ? QStringLiteral(" style=\"color:%1\"").arg(m_linkColor.name())
                                                : QString();
    // Both texts are escaped, so that "&" or "<" in a translation is shown and not read as markup.
    setText(QStringLiteral("%1 <a href=\"preferences\"%2>%3</a>")
                .arg(m_note.toHtmlEscaped(), style, m_link.toHtmlEscaped()));
}

void MakerNote::activateLink()
{
    if (m_openPreferences)
        m_openPreferences();
}

MakerSwitch::MakerSwitch(UserDefaults &defaults, const QLocale &locale, QWidget *parent)
    : QCheckBox(MakerStrings::text(makerNoteTable, QStringLiteral("MakerSwitch"), locale), parent)
{
    setToolTip(MakerStrings::text(makerNoteTable, QStringLiteral("MakerSwitchInfo"), locale));
    // Set before the signal is connected; otherwise merely building the switch would write "1"
    // into defaults that hold no value yet.
    setChecked(MakerConsent::isAllowed(defaults));
    connect(this, &QCheckBox::toggled, this, [&defaults](bool on) {
        MakerConsent::setAllowed(defaults, on);
        defaults.synchronize();
    });
}
