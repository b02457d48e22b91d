/*
 * Lays out the newsletter form by hand, fills in what is known of the user and hands the entries
 * to a NewsletterSubscription. The constructor settles missing options first, since widgets, texts
 * and submission depend on them. subscribe() checks the address, locks the buttons and submits;
 * the outcome comes later as a signal, which unlocks them and either closes the sheet or shows an
 * alert.
 */
#include "Shell/MakerServices/NewsletterSheet.h"

#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/MakerStrings.h"

#include "Foundation/UserDefaults.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int newsletterSheetWidth = 500;
constexpr int newsletterSheetHeight = 260;
const QString newsletterTable = QStringLiteral("CQNewsletter");

// The frames are laid out from the bottom up, as the form reads best that way; this turns a bottom-left
// frame into the widget's top-left one.
QRect newsletterFrame(int x, int yUp, int width, int height)
{
    // The Subscribe button, 24 high at yUp 16, gets the top 260 - 16 - 24 = 220.
    return QRect(x, newsletterSheetHeight - yUp - height, width, height);
}

} // namespace

// Takes the text before the first comma and splits it at its last blank: "Jo Ann Writer,Room 1"
// gives "Jo Ann" and "Writer". A single word becomes the given name alone, and an empty field
// gives an empty card.
MeCardSource::Card GecosMeCardSource::fromGecos(const QString &gecos)
{
    const QString fullName = gecos.section(QLatin1Char(','), 0, 0).simplified();
    Card card;
    const qsizetype blank = fullName.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
        card.givenName = fullName;
    } else {
        card.givenName = fullName.left(blank);
        card.familyName = fullName.mid(blank + 1);
    }
    return card;
}

MeCardSource::Card GecosMeCardSource::card() const
{
    // The entry is null when the account is not found. It lies in storage of the C library that a
    // later call may overwrite, so its text is turned into a QString straight away.
    const passwd *entry = getpwuid(getuid());
    if (!entry || !entry->pw_gecos)
        return {};
    return fromGecos(QString::fromLocal8Bit(entry->pw_gecos));
}

NewsletterSheet::NewsletterSheet(QWidget *parent, Options options)
    : QDialog(parent)
    , m_options(std::move(options))
{
    // Defaults and network are settled before the subscription is made, because it keeps
    // references to both.
    if (!m_options.defaults)
        m_options.defaults = &UserDefaults::standard();
    if (!m_options.network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_options.network = m_ownNetwork.get();
    }
    m_subscription = new NewsletterSubscription(*m_options.defaults, *m_options.network, this);
    setWindowModality(Qt::WindowModal);
    setFixedSize(newsletterSheetWidth, newsletterSheetHeight);
    setWindowTitle(text(QStringLiteral("_NewsletterSubscription_SubscribeButton")));

    m_spinner = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator without an end.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setGeometry(newsletterFrame(24, 24, 24, 24));
    m_spinner->hide();

    // Counts up from the bottom edge: 16 for the buttons, 70 for the language, 100, 130 and 160
    // for the three fields, and 190 for the description.
    int y = 16;
    m_ok = new QPushButton(text(QStringLiteral("_NewsletterSubscription_SubscribeButton")), this);
    m_ok->setGeometry(newsletterFrame(newsletterSheetWidth - 170, y, 150, 24));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(text(QStringLiteral("_CANCEL")), this);
    m_cancel->setGeometry(newsletterFrame(newsletterSheetWidth - 290, y, 120, 24));
    if (m_options.linkURL.isValid()) {
        m_link = new QPushButton(text(QStringLiteral("_VISIT_ON_FACEBOOK")), this);
        // Fills the space left of Cancel, which must therefore be placed first: its x is 500 - 290
        // = 210, so the link is 190 wide.
        m_link->setGeometry(newsletterFrame(20, y, m_cancel->x() - 20, 24));
        connect(m_link, &QPushButton::clicked, this, [this] {
            if (m_options.openLink)
                m_options.openLink(m_options.linkURL);
            else
                QDesktopServices::openUrl(m_options.linkURL);
        });
    }

    const auto label = [this](const QString &key, int yUp) {
        auto *label = new QLabel(text(key), this);
        label->setGeometry(newsletterFrame(24, yUp - 2, 190, 20));
        return label;
    };
    const auto field = [this](QLabel *label, int yUp) {
        auto *field = new QLineEdit(this);
        field->setGeometry(newsletterFrame(210, yUp, 266, 22));
        label->setBuddy(field);
        field->setAccessibleName(label->text());
        return field;
    };

    y += 54;
    QLabel *languageLabel = label(QStringLiteral("_NewsletterSubscription_LanguageSelectionLabel"), y);
    m_language = new QComboBox(this);
    // The data values 0 and 1 are what subscribe() reads back, and the index chosen below relies
    // on this same order.
    m_language->addItem(text(QStringLiteral("_ENGLISH")), 0);
    m_language->addItem(text(QStringLiteral("_GERMAN")), 1);
    m_language->setGeometry(newsletterFrame(207, y, 272, 22));
    m_language->setCurrentIndex(
        NewsletterSubscription::preselectedLanguage(m_options.locale.name()) == NewsletterSubscription::Language::German
            ? 1
            : 0);
    languageLabel->setBuddy(m_language);
    y += 30;
    m_email = field(label(QStringLiteral("_NewsletterSubscription_EmailLabel"), y), y);
    y += 30;
    m_lastName = field(label(QStringLiteral("_NewsletterSubscription_LastNameLabel"), y), y);
    y += 30;
    m_firstName = field(label(QStringLiteral("_NewsletterSubscription_FirstNameLabel"), y), y);
    y += 30;
    m_description = new QLabel(text(QStringLiteral("_NewsletterSubscription_DescriptionLabel")), this);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_description->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_description->setFont(small);
    m_description->setGeometry(newsletterFrame(24, y, 476 - 24, 50));
    // The rows were created from the bottom up, and Qt tabs in order of creation by default. This
    // chain makes the key go from first name down to the language, then to Cancel and Subscribe.
    setTabOrder(m_firstName, m_lastName);
    setTabOrder(m_lastName, m_email);
    setTabOrder(m_email, m_language);
    setTabOrder(m_language, m_cancel);
    setTabOrder(m_cancel, m_ok);

    connect(m_ok, &QPushButton::clicked, this, &NewsletterSheet::subscribe);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is waited for here: the slots run from the event loop when the reply has finished.
    connect(m_subscription, &NewsletterSubscription::subscribed, this, [this] {
        setBusy(false);
        accept();
    });
    connect(m_subscription, &NewsletterSubscription::failed, this, [this] {
        setBusy(false);
        alert(QStringLiteral("_NewsletterSubscription_SubscriptionFailedMessage"),
              text(QStringLiteral("_NewsletterSubscription_SubscriptionFailedInformative")));
    });

    if (m_options.meCard) {
        prefill(*m_options.meCard);
    } else {
        // prefill() copies the card into the fields and keeps no pointer, so a local source is
        // enough; likewise a given meCard is needed only during construction.
        const GecosMeCardSource account;
        prefill(account);
    }
}

// Defined here, where QNetworkAccessManager is complete, as unique_ptr needs that to delete it.
// The owned manager is a member and goes before m_subscription, a child object deleted by the base
// class, so the subscription's destructor must not use its network reference.
NewsletterSheet::~NewsletterSheet() = default;

NewsletterSheet *NewsletterSheet::openAsSheet(QWidget *parent, Options options)
{
    auto *sheet = new NewsletterSheet(parent, std::move(options));
    // Only this path sets the flag; a sheet made with the constructor stays with its owner. The
    // pointer returned here is dangling once the sheet has closed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QString NewsletterSheet::text(const QString &key) const
{
    return MakerStrings::text(newsletterTable, key, m_options.locale);
}

void NewsletterSheet::prefill(const MeCardSource &source)
{
    const MeCardSource::Card card = source.card();
    m_firstName->setText(card.givenName);
    m_lastName->setText(card.familyName);
    m_email->setText(card.email);
}

void NewsletterSheet::alert(const QString &titleKey, const QString &message)
{
    const QString title = text(titleKey);
    if (m_options.presentAlert) {
        m_options.presentAlert(title, message);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
    box->setInformativeText(message);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so the caller goes on while the box is still showing.
    box->open();
}

void NewsletterSheet::setBusy(bool busy)
{
    m_ok->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_spinner->setVisible(busy);
}

void NewsletterSheet::subscribe()
{
    // The disabled button stops clicks, but subscribe() is public and can be called while a
    // request is running.
    if (m_subscription->isSubmitting())
        return;
    NewsletterSubscription::Form form;
    form.firstName = m_firstName->text();
    form.lastName = m_lastName->text();
    // Blanks around the address, as pasting often leaves them, are removed before the check; the
    // names go out as typed.
    form.email = m_email->text().trimmed();
    form.language = m_language->currentData().toInt() == 1 ? NewsletterSubscription::Language::German
                                                           : NewsletterSubscription::Language::English;
    if (!NewsletterSubscription::isAcceptableAddress(form.email)) {
        alert(QStringLiteral("_EMAIL_INVALID"), text(QStringLiteral("_EMAIL_INVALID_INFO")));
        return;
    }
    // Locked before the request starts, because unlocking is left to the subscribed and failed
    // handlers. The result of submit() can be ignored, as the test at the top has ruled out a
    // running request.
    setBusy(true);
    m_subscription->submit(form, m_options.source, MakerEndpoints::baseURL(*m_options.defaults));
}
