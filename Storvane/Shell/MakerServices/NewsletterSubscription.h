#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

class UserDefaults;

// The newsletter form's submission: the form posted as multipart/form-data below the maker's base, sent
// only when the user presses Subscribe. A 200 reply, or a 302 (redirects are not followed), is a
// subscription and is remembered in "hasSubscribedToNewsletter"; anything else, a failed connection
// included, is a failure the sheet shows. Main thread; the reply is handled on the event loop.
class NewsletterSubscription final : public QObject
{
    Q_OBJECT

public:
    enum class Language { English, German };

    struct Form
    {
        QString firstName;
        QString lastName;
        QString email;
        Language language = Language::English;
    };

    using Fields = QList<QPair<QString, QString>>;

    static inline const QString subscribedKey = QStringLiteral("hasSubscribedToNewsletter");

    NewsletterSubscription(UserDefaults &defaults, QNetworkAccessManager &network, QObject *parent = nullptr);
    ~NewsletterSubscription() override;

    static bool hasAlreadySubscribed(const UserDefaults &defaults);
    // Five characters or more, with an at sign and a full stop.
    static bool isAcceptableAddress(const QString &email);
    // German is offered first only to a locale whose name ends in "DE".
    static Language preselectedLanguage(const QString &localeName);
    // "InAppNewsletter-<name>[_<version>]", blanks made underscores.
    static QString source(const QString &applicationName, const QString &applicationVersion);
    // The fields in the order they are sent.
    static Fields fields(const Form &form, const QString &source);
    // Each field a part of text in UTF-8, then the closing boundary.
    static QByteArray multipartBody(const Fields &fields, const QByteArray &boundary);

    // Posts the form; false (nothing sent) while one is on its way. `boundary` is a fresh one when empty.
    bool submit(const Form &form, const QString &source, const QUrl &base, QByteArray boundary = {});
    bool isSubmitting() const { return m_reply; }

Q_SIGNALS:
    void subscribed(const QString &email);
    void failed();

private:
    UserDefaults &m_defaults;
    QNetworkAccessManager &m_network;
    QPointer<QNetworkReply> m_reply;
};
