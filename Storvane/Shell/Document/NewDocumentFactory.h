#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

class BaseItem;
class PackageManager;
class ObjectContext;
class Revision;
class Root;

// Fills the store of a new, untitled document with its first content: the placeholder location, the
// first revision (version 1) with its footer, the sixteen standard keys of the characters' tables, a
// title page when the template has titles, and the first scene with its empty heading. In a template
// with acts the title page and the act (holding its act information, then the first scene) go under the
// root instead.
//
// The package must be open with its template, and its context must have no undo manager while the
// factory works, so that nothing of this can be undone or counts as an edit. Main thread only.
class DocumentFactory
{
public:
    // The date and author written on the title page; tests give their own.
    struct TitleFacts
    {
        QDate date = QDate::currentDate();
        QLocale locale;
        // Empty: the "author" preference (the account's full name when unset).
        QString author;
    };

    explicit DocumentFactory(PackageManager &packageManager);

    // Makes the content; once per document. A package without a context, or a template without page
    // geometry, is a fault of the caller.
    void createData(const TitleFacts &facts);
    void createData() { createData(TitleFacts()); }

    // The title page's date line: "dd MMMM yyyy" for French, "MMM dd, yyyy" in every other language, in
    // the locale's words.
    static QString dateText(const QDate &date, const QLocale &locale);

    Revision *revision() const { return m_revision; }
    BaseItem *act() const { return m_act; }
    Root *root() const { return m_root; }

private:
    BaseItem *makeTitlePage(ObjectContext &context, const TitleFacts &facts);

    PackageManager &m_packageManager;
    Revision *m_revision = nullptr;
    BaseItem *m_act = nullptr;
    Root *m_root = nullptr;
};
