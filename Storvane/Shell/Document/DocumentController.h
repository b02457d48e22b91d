#pragma once

#include "Shell/Document/FileChooser.h"
#include "Shell/Document/StartWindow.h"
#include "Shell/MakerServices/Ads.h"

#include "Foundation/Result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class Document;
class HelpSections;
class PreferencesController;
class Template;
class TemplateParser;
class UserDefaults;
class QMenu;
class QNetworkAccessManager;
class QWidget;
class SVWindow;

// What the launch and the opening routes ask of the rest of the system, in one place: the review prompt,
// the maker's services (the first-launch notice, the newsletter sheet and the campaign check), the help
// manager, the working-copy clean-up, the templates text, the example packages, the error alert of the launch and the end of the process. Tests
// replace it to record the order and to answer for the system.
class LaunchServices
{
public:
    LaunchServices();
    virtual ~LaunchServices();

    virtual void startReviewer();
    virtual void checkFirstLaunch(const QString &preferenceKey, const QString &productIdentifier);
    // Starts the help manager with the application as its delegate and routes the panes' help to it.
    virtual void startHelp();
    // A pane's help: the manual at the section once the help manager has started; before, only logged.
    virtual void showHelpSection(const QString &section);
    // Help ▸ Storvane Help: the help manager opens the newest manual it can get: downloaded, cached, or
    // the bundled one; an alert when there is none.
    virtual void showManual();
    // The bundled manual's help folder: "manual" beside the program after a build, "share/storvane/manual"
    // beside the "bin" folder of an installation or "storvane/manual" in the user's or the system's data
    // folders. None when none holds a "manual.pdf".
    virtual std::optional<QString> bundledManualFolder();
    // The first of the folders that holds a "manual.pdf".
    static std::optional<QString> manualIn(const QStringList &folders);
    virtual bool hasAlreadySubscribedToNewsletter();
    virtual void showNewsletterSheet(QWidget *window);
    // Records the first launch for the campaigns' quiet days and, when the maker may be contacted, asks
    // for a campaign; one that is to be shown opens in its window 5 s after the reply.
    virtual void checkAds();
    // What the campaign query tells the maker about this program and system.
    static AdsQuery::Parameters adsParameters();
    virtual void removeStaleWorkingCopies();
    virtual void initialisePrintInfo();
    // The templates resource; none when it cannot be read.
    virtual std::optional<QString> templatesText();
    // The path of the example package of that name; none when the application has none. The build makes
    // the examples into "examples" beside the program; an installation keeps them in
    // "share/storvane/examples" beside its "bin" folder.
    virtual std::optional<QString> exampleUrl(const QString &name);
    // The package "<name>.storvane" in the first of the folders that has it.
    static std::optional<QString> exampleIn(const QStringList &folders, const QString &name);
    // Blocks until the user has read it.
    virtual void showTemplateError(const QString &message);
    virtual void showInFileManager(const QString &path);
    virtual void gracefulExit();
    virtual void terminate();

private:
    QNetworkAccessManager &makerNetwork();

    std::unique_ptr<class StorvaneHelpDelegate> m_helpDelegate;
    // Declared before the services that send through it, so it outlives their replies.
    std::unique_ptr<QNetworkAccessManager> m_makerNetwork;
    std::unique_ptr<class FirstLaunchNotice> m_firstLaunchNotice;
    std::unique_ptr<class Ads> m_ads;
    std::unique_ptr<class ManualHelpSections> m_helpSections;
};

// The application's central object: it launches, keeps the recent-document list, shows the start window
// whenever no document is open, and makes every document: opened from a path, new from a template, a
// copy of an example, or new from an imported screenplay. One per process. Main thread only.
class DocumentController final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        std::unique_ptr<LaunchServices> services;  // the real ones when null
        std::unique_ptr<FileChooser> fileChooser;  // the file dialog when null
        UserDefaults *defaults = nullptr;          // the standard defaults when null
    };

    DocumentController();
    explicit DocumentController(Options options);
    ~DocumentController() override;

    // The one controller, while it exists.
    static DocumentController *shared();
    // The port through which the panes of every document ask for help (LaunchServices::showHelpSection).
    HelpSections &helpSections() const { return *m_helpSections; }

    // The launch.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // A request to show the application again (a start without paths while it runs): the start window
    // when no window is visible. Answers hasVisibleWindows.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void applicationWillTerminate();
    // The application stops or starts being the active one: the start window's title dims (and stays
    // dim), and every document's toolbar band follows. The controller hears QGuiApplication's
    // applicationStateChanged and calls these on each change between active and not active.
    void applicationWillResignActive();
    void applicationWillBecomeActive();
    // The start window's title: 1, or 0.5 in a dark appearance and after the first deactivation.
    double titleAlpha() const;

    // Start window.
    void oneTimeInitialisation();
    // The templates resource parsed anew; none when it cannot be read or parsed (see templateError()).
    std::optional<QList<std::shared_ptr<Template>>> allTemplates();
    QString templateError() const { return m_templateError; }
    void showChooser(bool really);
    ChooserMainView *chooserWindow() const { return m_chooser; }
    // The start window's note about the maker; none while "Contact the maker" is off.
    QWidget *makerNote() const { return m_makerNote; }
    bool isChooserVisible() const;

    // Opening by path: a package opens (an open one is raised), an FDX or Fountain file (extension in
    // any case) becomes a new untitled document that imports it. A failure is reported on the start
    // window. Answers the document, or the failure.
    Result<Document *, Failure> openDocument(const QString &path);
    // Paths of the command line or of a second start; none shows the application again.
    void openPaths(const QStringList &paths);

    // Commands.
    void openDocumentCommand();   // Open
    void newDocument();           // New
    void newFromPanel();          // the Open panel without the start-window rule
    void openFile();              // Open panel for packages only
    void importFile();            // Import from the start window
    void importFileFromMenu();    // Import from the menu
    void quit();                  // closes every document (asking), then ends the process
    void showPreferences();
    void showManual();            // Help ▸ Storvane Help
    PreferencesController *preferencesController() const { return m_preferencesController.get(); }

    // Tile actions.
    void openRecent(const QString &path);
    void openExample(const std::optional<QString> &baseUrl, const QString &chosenUrl);
    void openTemplate(const std::shared_ptr<Template> &chosen);

    // The recent-document list, most recent first.
    QStringList recentDocumentURLs() const;
    void noteNewRecentDocumentURL(const QString &path);
    void clearRecentDocuments();
    static constexpr int maximumRecentDocuments = 10;

    // State the routes leave (see the routes).
    bool docClickMutex() const { return m_clickMutex.locked; }
    void setDocClickMutex(bool locked) { m_clickMutex.locked = locked; }
    bool isImporting() const { return m_isImporting; }
    // An import runs (its progress dialog may show): a second one is refused meanwhile.
    bool isImportRunning() const { return m_importRunning; }
    const std::optional<QString> &url() const { return m_url; }
    const QStringList &forbiddenType() const { return m_forbiddenType; }
    const QList<std::shared_ptr<Template>> &templates() const { return m_templates; }
    bool alreadyInitialised() const { return m_alreadyInitialised; }
    bool example() const { return m_example; }
    const std::optional<QString> &temporarySourceForImages() const { return m_temporarySourceForImages; }
    bool documentOpenedFromDesktopByDoubleClicking() const { return m_openedFromOutside; }

    static inline const QString packageType = QStringLiteral("com.corlansoftware.storvane");
    static inline const QString fdxType = QStringLiteral("com.finaldraft.fdx");
    static inline const QString recentDocumentsKey = QStringLiteral("RecentDocumentURLs");

Q_SIGNALS:
    // A document joined the list and shows its window.
    void documentAdded(Document *document);

private:
    void addDocument(Document *document);
    void wireMenus(SVWindow &window);
    void fillOpenRecentMenu(QMenu &menu);
    void documentLeft(Document *document);
    // A new untitled document from theTemplate, or importing url when isImporting (both consumed).
    Result<Document *, Failure> makeUntitledDocument();
    void runOpenPanel();
    void runImportPanel(std::function<void(std::optional<QString>)> chosen);
    void refreshDocs();
    void reportFailure(const QString &message);
    // A document that did not open: its message names it and says what to do, so it is the notice's text.
    void reportOpenFailure(const QString &message);
    void showNewsletterHint();
    void delayedShowNewsletterHint();
    void incrementAskCount();
    // The note on the start window that says what goes to the maker, while the switch is on.
    void addMakerNote(QWidget *chooser);
    void updateTitleAlpha();
    void applicationStateChanged(Qt::ApplicationState state);

    std::unique_ptr<LaunchServices> m_services;
    std::unique_ptr<HelpSections> m_helpSections;
    std::unique_ptr<FileChooser> m_fileChooser;
    UserDefaults *m_defaults;
    ClickMutex m_clickMutex;
    QPointer<ChooserMainView> m_chooser;
    QPointer<QWidget> m_makerNote;
    // The newsletter hint waiting for its delay; cancelled when the controller goes first.
    quint64 m_newsletterHint = 0;
    std::unique_ptr<PreferencesController> m_preferencesController;
    std::unique_ptr<TemplateParser> m_templateParser;
    QList<std::shared_ptr<Template>> m_templates;
    // The pictures of the template tiles without a cover image, by template name: each drawn once, when a
    // tile first shows it, and kept for every later showing of the start window.
    std::map<QString, TilePicture> m_templatePages;
    std::shared_ptr<Template> m_theTemplate;
    QString m_templateError;
    QStringList m_forbiddenType;
    std::optional<QString> m_url;
    std::optional<QString> m_temporarySourceForImages;
    bool m_openedFromOutside = false;
    bool m_alreadyInitialised = false;
    bool m_example = false;
    bool m_isImporting = false;
    // An import's progress dialog runs the event loop while the import holds the main thread.
    bool m_importRunning = false;
    // The last untitled document was an import the user cancelled; its failure is not reported.
    bool m_importCancelled = false;
    bool m_quitting = false;
    bool m_active = false;
    bool m_resignedActive = false;
};
