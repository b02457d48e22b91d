#pragma once

#include "Shell/MakerServices/NewsletterSubscription.h"

#include <QDialog>
#include <QLocale>
#include <QUrl>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the system knows of the user for the form: on Linux the full name from the account's GECOS field,
// never an e-mail address. Tests give their own.
class MeCardSource
{
public:
    struct Card
    {
        QString givenName;
        QString familyName;
        QString email;
    };
    virtual ~MeCardSource() = default;
    virtual Card card() const = 0;
};

class GecosMeCardSource final : public MeCardSource
{
public:
    Card card() const override;
    // The full name of a GECOS field ("Jo Writer,Room 1,..."): the last word is the family name.
    static Card fromGecos(const QString &gecos);
};

// The newsletter sheet: first and last name, e-mail address and newsletter language, sent only when the
// user presses Subscribe. Window-modal on the start window, 500 × 260. While the request runs both buttons
// are disabled and the spinner turns; a failure shows an alert and gives the form back unchanged; a
// subscription closes the sheet. It deletes itself when closed.
class NewsletterSheet final : public QDialog
{
    Q_OBJECT

public:
    struct Options
    {
        UserDefaults *defaults = nullptr;            // the standard defaults when null
        QNetworkAccessManager *network = nullptr;    // its own when null
        const MeCardSource *meCard = nullptr;        // the account's name when null
        QLocale locale;
        QString source;                              // the "source" field
        QUrl linkURL;                                // the link button exists only when set
        std::function<void(const QUrl &)> openLink;  // the desktop's opener when empty
        // Shows an alert (title, message); a window-modal message box when empty.
        std::function<void(const QString &, const QString &)> presentAlert;
    };

    NewsletterSheet(QWidget *parent, Options options);
    ~NewsletterSheet() override;

    // Opens a new sheet on `parent`; the sheet deletes itself when it closes.
    static NewsletterSheet *openAsSheet(QWidget *parent, Options options);

    QLineEdit *firstNameField() const { return m_firstName; }
    QLineEdit *lastNameField() const { return m_lastName; }
    QLineEdit *emailField() const { return m_email; }
    QComboBox *languagePopUp() const { return m_language; }
    QPushButton *subscribeButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *linkButton() const { return m_link; }
    QProgressBar *spinner() const { return m_spinner; }

    void subscribe();

private:
    QString text(const QString &key) const;
    void alert(const QString &titleKey, const QString &message);
    void setBusy(bool busy);
    void prefill(const MeCardSource &source);

    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    NewsletterSubscription *m_subscription = nullptr;
    QLabel *m_description = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QLineEdit *m_email = nullptr;
    QComboBox *m_language = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_link = nullptr;
    QProgressBar *m_spinner = nullptr;
};
