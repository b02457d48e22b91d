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
    setText(QStringLiteral("%1 <a href=\"preferences\">%2</a>")
                .arg(MakerStrings::text(makerNoteTable, QStringLiteral("MakerNote"), locale).toHtmlEscaped(),
                     MakerStrings::text(makerNoteTable, QStringLiteral("MakerNoteLink"), locale).toHtmlEscaped()));
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, [this] { activateLink(); });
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
    setChecked(MakerConsent::isAllowed(defaults));
    connect(this, &QCheckBox::toggled, this, [&defaults](bool on) {
        MakerConsent::setAllowed(defaults, on);
        defaults.synchronize();
    });
}
