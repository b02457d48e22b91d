#pragma once

#include "Kit/Panes/PaneDescription.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class CardStripLayers;
class Charakter;
class EditorController;
class LinkOpener;
class OrganizerViewController;
class PackageManager;
class PaneDescription;
class Sociogram;
class SociogramPrinterChooser;
class SociogramSaveChooser;

// What the Organize pane hands to a page it shows. Each page takes what its kind needs: the sociogram
// split the character jump, the characters page the organizer and the arc-beat jump, the locations and
// props pages only the three references. The references outlive the page (the pane deletes its pages
// before its description and controller go). The window's services come with it: a test that makes a
// page puts its own in the context.
struct OrganizePageContext
{
    PaneDescription *paneDescription = nullptr;
    PackageManager *packageManager = nullptr;
    EditorController *controller = nullptr;
    OrganizerViewController *organizer = nullptr;
    // The maker of the idea-card layers in the pages' card strips; none shows no strip.
    CardStripLayers *cardStripLayers = nullptr;
    // Opens the props page's links; none opens nothing.
    LinkOpener *linkOpener = nullptr;
    // Ask where the sociogram is printed and where its picture is saved; none prints or saves nothing.
    SociogramPrinterChooser *printerChooser = nullptr;
    SociogramSaveChooser *saveChooser = nullptr;
    // The sociogram page asks to show a character on the characters page.
    std::function<void(Charakter &)> goToChar;
    // The arc-beat rows of the characters page ask to show a sociogram.
    std::function<void(Sociogram &)> sociogramSelectedInArcBeat;
};

// The Organize pages by name ("SociogramSplit", "Characters", "Locations", "Props"), in place of pages
// loaded from interface files. Every name starts with a titled stand-in page, which the page's own class
// replaces. Each Organize pane description keeps its own (of()), so that a test replaces a page of its
// own document's pane only. Main thread only.
class OrganizePages final : public PaneServices
{
public:
    // A new page for the context, unparented; null when it cannot be made.
    using Factory = std::function<QWidget *(const OrganizePageContext &)>;

    // The four pages of the pane.
    OrganizePages();

    // The pages of the description's pane, shared with its clones: the ones set in its pane services,
    // else new ones that are set there.
    static OrganizePages &of(PaneDescription &description);

    static QString sociogramSplit() { return QStringLiteral("SociogramSplit"); }
    static QString characters() { return QStringLiteral("Characters"); }
    static QString locations() { return QStringLiteral("Locations"); }
    static QString props() { return QStringLiteral("Props"); }

    // Registers the factory under the name, replacing the one before. Answers the one replaced (none for
    // a new name), so that a test can put it back.
    Factory add(const QString &name, Factory factory);
    // A new page of that name; null for an unknown name or when its factory makes none.
    QWidget *create(const QString &name, const OrganizePageContext &context) const;

private:
    std::map<QString, Factory> m_factories;
};

// The page shown on a tab whose page is not built yet: its title and a line saying so.
class OrganizeStandInPage final : public QWidget
{
    Q_OBJECT

public:
    OrganizeStandInPage(const QString &name, const QString &title, QWidget *parent = nullptr);

    const QString &pageName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};
