#include "Shell/Document/DocumentController.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Panes/HelpSections.h"
#include "Shell/Document/Document.h"
#include "Shell/Document/FileChooser.h"
#include "Shell/Document/FileManagerReveal.h"
#include "Shell/Document/ImportProgressDialog.h"
#include "Shell/Document/PreferencesController.h"
#include "Shell/MakerServices/AdsViewer.h"
#include "Shell/MakerServices/FirstLaunchNotice.h"
#include "Shell/MakerServices/HelpDelegate.h"
#include "Shell/MakerServices/MakerConsent.h"
#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/MakerNote.h"
#include "Shell/MakerServices/NewsletterSheet.h"
#include "Shell/MakerServices/NewsletterSubscription.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/TemplateFirstPage.h"
#include "Kit/Toolbar/SVToolbar.h"

#include "Import/ImportError.h"
#include "Package/PackageManager.h"
#include "Services/Bundle.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/Log.h"
#include "Services/PrintInfo.h"
#include "Services/Reviewer.h"
#include "Templates/ShippedTemplates.h"
#include "Templates/Template.h"
#include "Templates/TemplateParser.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"

#include "CQHelp.h"

#include <QCborArray>
#include <QCborValue>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QSysInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

DocumentController *sharedController = nullptr;

const QString launchCountKey = QStringLiteral("LaunchCount");
const QString newsletterDateKey = QStringLiteral("Newsletter_LastAskDate");
constexpr qint64 newsletterDelayMs = 2000;
constexpr qint64 newsletterIntervalSeconds = 15552000;

// The document types the Open panel can offer, with the extension each stands for.
const QList<std::pair<QString, QString>> openableTypes = {
    {DocumentController::packageType, QStringLiteral("storvane")},
    {DocumentController::fdxType, QStringLiteral("fdx")},
    {QStringLiteral("fountain"), QStringLiteral("fountain")},
};

bool isScreenplayPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QStringLiteral("fdx"), Qt::CaseInsensitive) == 0
        || suffix.compare(QStringLiteral("fountain"), Qt::CaseInsensitive) == 0;
}

QString absolute(const QString &path)
{
    QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return cleaned;
}

} // namespace

namespace {

// The panes' help port: every request goes to the launch services, which know whether help has started.
class LaunchHelpSections final : public HelpSections
{
public:
    explicit LaunchHelpSections(LaunchServices &services) : m_services(services) { }
    void showSection(const QString &section) override { m_services.showHelpSection(section); }

private:
    LaunchServices &m_services;
};

} // namespace

// LaunchServices ----------------------------------------------------------------------------------------

LaunchServices::LaunchServices() = default;

LaunchServices::~LaunchServices()
{
    if (!m_helpDelegate)
        return;
    if (CQHelp::shared().delegate() == m_helpDelegate.get())
        CQHelp::shared().startWithDelegate(nullptr);
}

void LaunchServices::startReviewer()
{
    Reviewer::shared().appHasStartedUp();
    Reviewer::shared().startAndAskWhenAppropriate();
}

QNetworkAccessManager &LaunchServices::makerNetwork()
{
    if (!m_makerNetwork)
        m_makerNetwork = std::make_unique<QNetworkAccessManager>();
    return *m_makerNetwork;
}

void LaunchServices::checkFirstLaunch(const QString &preferenceKey, const QString &productIdentifier)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (!MakerConsent::mayContactMaker(defaults))
        return;
    if (!m_firstLaunchNotice)
        m_firstLaunchNotice = std::make_unique<FirstLaunchNotice>(defaults, makerNetwork());
    FirstLaunchNotice::Settings settings;
    settings.preferenceKey = preferenceKey;
    settings.identifier = productIdentifier;
    settings.applicationName = QCoreApplication::applicationName();
    settings.applicationVersion = QCoreApplication::applicationVersion();
    settings.systemVersion = FirstLaunchNotice::systemVersion(QSysInfo::kernelVersion());
    settings.language = QLocale::system().uiLanguages().value(0);
    m_firstLaunchNotice->check(settings, MakerEndpoints::baseURL(defaults));
}

void LaunchServices::startHelp()
{
    m_helpDelegate = std::make_unique<StorvaneHelpDelegate>(UserDefaults::standard(),
                                                            [this] { return bundledManualFolder(); });
    CQHelp::shared().startWithDelegate(m_helpDelegate.get());
    m_helpSections = std::make_unique<ManualHelpSections>(CQHelp::shared());
}

void LaunchServices::showHelpSection(const QString &section)
{
    if (m_helpSections)
        m_helpSections->showSection(section);
    else
        logw(QStringLiteral("help asked for section %1").arg(section));
}

void LaunchServices::showManual()
{
    // Started here too, for a route that shows the manual before the launch has finished.
    if (!m_helpDelegate)
        startHelp();
    CQHelp::shared().openManual();
}

std::optional<QString> LaunchServices::bundledManualFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{program + QStringLiteral("/manual"), program + QStringLiteral("/../share/storvane/manual")};
    // The installed copy, for a program that is only linked into the installation's "bin".
    folders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("storvane/manual"),
                                         QStandardPaths::LocateDirectory);
    return manualIn(folders);
}

std::optional<QString> LaunchServices::manualIn(const QStringList &folders)
{
    for (const QString &folder : folders)
        if (QFileInfo(folder + QStringLiteral("/manual.pdf")).isFile())
            return absolute(folder);
    return std::nullopt;
}

bool LaunchServices::hasAlreadySubscribedToNewsletter()
{
    return NewsletterSubscription::hasAlreadySubscribed(UserDefaults::standard());
}

void LaunchServices::showNewsletterSheet(QWidget *window)
{
    NewsletterSheet::Options options;
    options.source = NewsletterSubscription::source(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion());
    NewsletterSheet *sheet = NewsletterSheet::openAsSheet(window, std::move(options));
    // On the dark start window, a dark sheet.
    if (sheet && qobject_cast<ChooserMainView *>(window))
        sheet->setPalette(ChooserMainView::companionPalette());
}

AdsQuery::Parameters LaunchServices::adsParameters()
{
    AdsQuery::Parameters parameters;
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        parameters.version = version;
    parameters.appIdentifier = QStringLiteral("Storvane");
    const QStringList languages = QLocale::system().uiLanguages();
    if (!languages.isEmpty())
        parameters.language = languages.first();
    parameters.systemVersion = FirstLaunchNotice::systemVersion(QSysInfo::kernelVersion());
    return parameters;
}

void LaunchServices::checkAds()
{
    UserDefaults &defaults = UserDefaults::standard();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The first launch is remembered even while nothing may be sent: it is kept here, not sent.
    if (!m_ads)
        m_ads = std::make_unique<Ads>(defaults, makerNetwork(), [](const AdsCampaign &campaign) {
            auto *viewer = new AdsViewer(campaign, AdsViewer::Options{});
            viewer->display();
        }, now);
    if (!MakerConsent::mayContactMaker(defaults))
        return;
    m_ads->check(adsParameters(), MakerEndpoints::baseURL(defaults), now);
}

void LaunchServices::removeStaleWorkingCopies()
{
    PackageManager::removeEverythingInsideTmp();
}

void LaunchServices::initialisePrintInfo()
{
    // A new document takes its paper from these settings: the locale's paper, never an empty sheet.
    PackageManager::doPrintInfoInit(PrintInfo::defaultPrintInfo());
}

std::optional<QString> LaunchServices::templatesText()
{
    return shippedTemplatesText();
}

std::optional<QString> LaunchServices::exampleUrl(const QString &name)
{
    const QString program = QCoreApplication::applicationDirPath();
    return exampleIn({program + QStringLiteral("/examples"), program + QStringLiteral("/../share/storvane/examples")},
                     name);
}

std::optional<QString> LaunchServices::exampleIn(const QStringList &folders, const QString &name)
{
    const QString file = name + QStringLiteral(".storvane");
    for (const QString &folder : folders)
        if (QFileInfo(folder + QLatin1Char('/') + file).isDir())
            return absolute(folder + QLatin1Char('/') + file);
    return std::nullopt;
}

void LaunchServices::showTemplateError(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Template Error"), QStringLiteral("Template Error"));
    box.setInformativeText(message);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void LaunchServices::showInFileManager(const QString &path)
{
    FileManagerReveal::reveal(path);
}

void LaunchServices::gracefulExit()
{
    Reviewer::shared().appIsAboutToGracefullyExit();
}

void LaunchServices::terminate()
{
    // Quit has asked every document already. A plain quit() would now ask each window to close and stop
    // at the start window, which refuses closing (it hides instead), so the application never ended.
    QCoreApplication::exit(0);
}

// Creation ---------------------------------------------------------------------------------------------------

DocumentController::DocumentController() : DocumentController(Options{})
{
}

DocumentController::DocumentController(Options options)
    : m_services(options.services ? std::move(options.services) : std::make_unique<LaunchServices>())
    , m_helpSections(std::make_unique<LaunchHelpSections>(*m_services))
    , m_fileChooser(options.fileChooser ? std::move(options.fileChooser) : std::make_unique<FileDialogChooser>())
    , m_defaults(options.defaults ? options.defaults : &UserDefaults::standard())
{
    if (sharedController)
        qFatal("Fatal error: a second DocumentController (DocumentController.cpp)");
    sharedController = this;
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &DocumentController::applicationStateChanged);
    }
}

DocumentController::~DocumentController()
{
    if (m_newsletterHint)
        MainQueue::shared().cancel(m_newsletterHint);
    delete m_chooser.data();
    sharedController = nullptr;
}

DocumentController *DocumentController::shared()
{
    return sharedController;
}

// Launch --------------------------------------------------------------------------------------------------

void DocumentController::applicationWillFinishLaunching()
{
    setBundleIdentifier(QStringLiteral("com.corlansoftware.storvane"));
    m_preferencesController = std::make_unique<PreferencesController>(*m_defaults);
}

void DocumentController::showManual()
{
    m_services->showManual();
}

void DocumentController::showPreferences()
{
    if (!m_preferencesController)
        m_preferencesController = std::make_unique<PreferencesController>(*m_defaults);
    // Over the dark start window, the window takes its colours; over a document, the application's.
    if (QWidget *window = m_preferencesController->window())
        window->setPalette(m_chooser && m_chooser->isVisible() ? ChooserMainView::companionPalette() : QPalette());
    m_preferencesController->show();
}

void DocumentController::applicationDidFinishLaunching()
{
    m_services->startReviewer();
    m_services->checkFirstLaunch(QStringLiteral("StorvaneFirstLaunch"), QStringLiteral("storvane"));
    m_services->startHelp();
    showNewsletterHint();
    incrementAskCount();
    m_services->checkAds();
    m_services->removeStaleWorkingCopies();
    if (!Document::documents().empty())
        oneTimeInitialisation();
    else
        showChooser(!m_openedFromOutside);
}

bool DocumentController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        showChooser(true);
    return hasVisibleWindows;
}

void DocumentController::applicationWillTerminate()
{
    m_services->gracefulExit();
}

void DocumentController::applicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        applicationWillBecomeActive();
    else
        applicationWillResignActive();
}

void DocumentController::applicationWillResignActive()
{
    m_resignedActive = true;
    updateTitleAlpha();
    for (Document *document : Document::documents())
        if (SVWindow *window = document->mainWindow(); window && window->svToolbar())
            window->svToolbar()->resignActive();
}

void DocumentController::applicationWillBecomeActive()
{
    for (Document *document : Document::documents())
        if (SVWindow *window = document->mainWindow(); window && window->svToolbar())
            window->svToolbar()->willBecomeActive();
}

void DocumentController::showNewsletterHint()
{
    const qint64 count = m_defaults->integer(launchCountKey).value_or(0);
    if (count > 3)
        m_newsletterHint = MainQueue::shared().postAfter(newsletterDelayMs, [this] {
            m_newsletterHint = 0;
            delayedShowNewsletterHint();
        });
}

void DocumentController::delayedShowNewsletterHint()
{
    if (m_services->hasAlreadySubscribedToNewsletter())
        return;
    const auto last = m_defaults->date(newsletterDateKey);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (last && last->secsTo(now) <= newsletterIntervalSeconds)
        return;
    m_services->showNewsletterSheet(m_chooser);
    m_defaults->setDate(newsletterDateKey, now);
}

void DocumentController::addMakerNote(QWidget *chooser)
{
    // With the switch off nothing is sent, so there is nothing to tell.
    if (!MakerConsent::isAllowed(*m_defaults))
        return;
    auto *note = new MakerNote([this] { showPreferences(); }, QLocale(), chooser);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    note->setFont(small);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, QColor(216, 221, 230));
    note->setPalette(palette);
    note->setLinkColor(QColor(150, 196, 255));
    note->setAlignment(Qt::AlignCenter);
    // The foot of the title band, below the name and above the grids.
    note->setGeometry(8, 58, ChooserMainView::windowWidth - 16, 20);
    m_makerNote = note;
}

void DocumentController::incrementAskCount()
{
    m_defaults->setInteger(launchCountKey, m_defaults->integer(launchCountKey).value_or(0) + 1);
}

// Start window ----------------------------------------------------------------------------------------------

std::optional<QList<std::shared_ptr<Template>>> DocumentController::allTemplates()
{
    if (!m_templateParser)
        m_templateParser = std::make_unique<TemplateParser>();
    m_templateError.clear();
    const auto text = m_services->templatesText();
    if (!text)
        return std::nullopt;
    TemplateParser parser;
    parser.setDiagnostics([](const QString &) {});
    const auto parsed = parser.parse(*text);
    if (!parsed.ok()) {
        m_templateError = parsed.error().message();
        return std::nullopt;
    }
    return parser.templates();
}

void DocumentController::oneTimeInitialisation()
{
    if (m_alreadyInitialised)
        return;
    m_services->initialisePrintInfo();
    m_alreadyInitialised = true;
    m_templates = allTemplates().value_or(QList<std::shared_ptr<Template>>());
    if (m_templates.isEmpty()) {
        m_services->showTemplateError(m_templateError);
        m_quitting = true;
        m_services->terminate();
        return;
    }
    auto *chooser = new ChooserMainView(&m_clickMutex);
    m_chooser = chooser;
    addMakerNote(chooser);
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    chooser->closeRequested = [this] {
        if (Document::documents().empty())
            quit();
        else if (m_chooser)
            m_chooser->hide();
    };
    connect(chooser->buttonOpen(), &QPushButton::clicked, this, [this] { openFile(); });
    connect(chooser->buttonImport(), &QPushButton::clicked, this, [this] { importFile(); });
    chooser->recentDocumentsPageChooser()->showInFileManager = [this](const QString &path) {
        m_services->showInFileManager(path);
    };
    m_openedFromOutside = false;
    updateTitleAlpha();
    // The appearance: every window hears of the change, and the title dims in dark mode.
    chooser->appearanceChanged = [this] {
        NotificationCenter::defaultCenter().post(darkModeByUserNotification, nullptr);
        updateTitleAlpha();
    };
}

double DocumentController::titleAlpha() const
{
    return m_resignedActive || DarkMode::shared().dark() ? 0.5 : 1.0;
}

void DocumentController::updateTitleAlpha()
{
    if (!m_chooser)
        return;
    auto *effect = m_chooser->chooserTitle();
    effect->setStyleSheet(titleAlpha() < 1 ? QStringLiteral("color: rgba(255, 255, 255, 128);")
                                           : QStringLiteral("color: white;"));
}

bool DocumentController::isChooserVisible() const
{
    return m_chooser && m_chooser->isVisible();
}

void DocumentController::showChooser(bool really)
{
    oneTimeInitialisation();
    if (!m_chooser)
        return;
    m_clickMutex.locked = false;
    refreshDocs();
    m_chooser->recentDocumentsPageChooser()->scrollToTop();
    m_chooser->templatesPageChooser()->scrollToTop();
    if (QScreen *screen = m_chooser->screen()) {
        const QRect available = screen->availableGeometry();
        m_chooser->move(available.x() + (available.width() - m_chooser->width()) / 2,
                        available.y() + (available.height() - m_chooser->height()) / 2);
    }
    if (!really) {
        m_chooser->hide();
        return;
    }
    m_chooser->show();
    if (m_makerNote)
        MakerConsent::recordNoteShown(*m_defaults, QDateTime::currentDateTimeUtc());
    m_chooser->raise();
    m_chooser->activateWindow();
    m_chooser->setFocus();
}

void DocumentController::refreshDocs()
{
    ChooserPageContainer &recent = *m_chooser->recentDocumentsPageChooser();
    ChooserPageContainer &templates = *m_chooser->templatesPageChooser();
    templates.clean();
    recent.clean();
    recent.title = loc(LocalizedString::SPLASH_SCREEN_RECENT_DOCUMENTS);
    templates.title = loc(LocalizedString::SPLASH_SCREEN_CREATE);

    for (const QString &path : recentDocumentURLs()) {
        if (QFileInfo(path).suffix() != QStringLiteral("storvane"))
            continue;
        recent.add(path, QFileInfo(path).fileName(), false, TilePicture::pdf(path + QStringLiteral("/assets/portrait.pdf")),
                   [this, path] { openRecent(path); });
    }
    m_temporarySourceForImages.reset();

    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    const QString suffix = language == QStringLiteral("fr") ? QStringLiteral("FR")
                         : language == QStringLiteral("de") ? QStringLiteral("DE")
                                                            : QString();
    const std::pair<QString, LocalizedString> examples[] = {
        {QStringLiteral("Small Example"), LocalizedString::EXAMPLE_DOCUMENT_NAME},
        {QStringLiteral("Book Example"), LocalizedString::EXAMPLE_BOOK_DOCUMENT_NAME},
    };
    for (const auto &[name, label] : examples) {
        const std::optional<QString> base = m_services->exampleUrl(name);
        const std::optional<QString> chosen = m_services->exampleUrl(name + suffix);
        if (!chosen)
            continue;
        recent.add(*chosen, loc(label), true, TilePicture::pdf(*chosen + QStringLiteral("/assets/portrait.pdf")),
                   [this, base, chosen] { openExample(base, *chosen); });
    }
    recent.commit();

    for (const auto &candidate : std::as_const(m_templates)) {
        if (candidate->name == QStringLiteral("Youtube"))
            continue;
        const QImage cover(QStringLiteral("images:%1.png").arg(candidate->coverFile()));
        TilePicture page(cover);
        if (cover.isNull()) {
            // No cover of its own: the first page of a new document of the template, as a recent document
            // shows its own first page.
            const QString name = candidate->name;
            auto [kept, made] = m_templatePages.try_emplace(name);
            if (made) {
                const QSizeF paper = PrintInfo::defaultPrintInfo().paperSize.value_or(QSizeF(612, 792));
                kept->second = TilePicture::drawnLater(paper, [name] { return templateFirstPage(name); });
            }
            page = kept->second;
        }
        QString key = candidate->name;
        key.remove(QLatin1Char(' '));
        templates.add(std::nullopt, locDirectly(QStringLiteral("TEMPLATE_") + key.toUpper()), false, page,
                      [this, candidate] { openTemplate(candidate); });
    }
    templates.commit();
}

// Recent documents -------------------------------------------------------------------------------------------

QStringList DocumentController::recentDocumentURLs() const
{
    QStringList paths;
    const auto stored = m_defaults->data(recentDocumentsKey);
    if (!stored)
        return paths;
    const QCborValue value = QCborValue::fromCbor(*stored);
    if (!value.isArray())
        return paths;
    for (const QCborValue &entry : value.toArray())
        if (entry.isString())
            paths << entry.toString();
    return paths;
}

void DocumentController::noteNewRecentDocumentURL(const QString &path)
{
    QStringList paths = recentDocumentURLs();
    const QString entry = absolute(path);
    paths.removeAll(entry);
    paths.prepend(entry);
    while (paths.size() > maximumRecentDocuments)
        paths.removeLast();
    QCborArray array;
    for (const QString &each : std::as_const(paths))
        array.append(each);
    m_defaults->setData(recentDocumentsKey, QCborValue(array).toCbor());
}

void DocumentController::clearRecentDocuments()
{
    m_defaults->remove(recentDocumentsKey);
}

// Documents joining and leaving ------------------------------------------------------------------------------

void DocumentController::wireMenus(SVWindow &window)
{
    const auto serve = [&window, this](MenuItemId item, void (DocumentController::*command)()) {
        connect(&window.menuAction(item), &QAction::triggered, this, command);
    };
    serve(MenuItemId::newDocument, &DocumentController::newDocument);
    serve(MenuItemId::openDocument, &DocumentController::openDocumentCommand);
    serve(MenuItemId::importFile, &DocumentController::importFileFromMenu);
    serve(MenuItemId::quit, &DocumentController::quit);
    // Never registered with the window's menu entries: the item always works.
    serve(MenuItemId::menuPreferencces, &DocumentController::showPreferences);
    serve(MenuItemId::showManual, &DocumentController::showManual);
    // Help ▸ Newsletter: the sign-up offered on request, whether or not the launch hint was declined, over
    // the window the writer asked from.
    connect(&window.menuAction(MenuItemId::showNewsletter), &QAction::triggered, &window,
            [this, target = &window] { m_services->showNewsletterSheet(target); });
    // Open Recent, below Open in the window's File menu, filled afresh each time it opens.
    QAction &open = window.menuAction(MenuItemId::openDocument);
    const auto menus = open.associatedObjects();
    for (QObject *object : menus) {
        auto *fileMenu = qobject_cast<QMenu *>(object);
        if (!fileMenu)
            continue;
        auto *recent = new QMenu(tr("Open &Recent"), fileMenu);
        recent->setObjectName(QStringLiteral("openRecentMenu"));
        const auto actions = fileMenu->actions();
        const qsizetype at = actions.indexOf(&open);
        fileMenu->insertMenu(at + 1 < actions.size() ? actions[at + 1] : nullptr, recent);
        connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillOpenRecentMenu(*recent); });
        fillOpenRecentMenu(*recent);
        break;
    }
}

void DocumentController::fillOpenRecentMenu(QMenu &menu)
{
    menu.clear();
    for (const QString &path : recentDocumentURLs())
        connect(menu.addAction(QFileInfo(path).fileName()), &QAction::triggered, this,
                [this, path] { (void)openDocument(path); });
    menu.addSeparator();
    QAction *clear = menu.addAction(tr("Clear Menu"));
    clear->setEnabled(!recentDocumentURLs().isEmpty());
    connect(clear, &QAction::triggered, this, [this] { clearRecentDocuments(); });
}

void DocumentController::addDocument(Document *document)
{
    document->showWindow();
    if (SVWindow *window = document->mainWindow())
        wireMenus(*window);
    if (document->fileUrl())
        noteNewRecentDocumentURL(*document->fileUrl());
    QPointer<Document> guard(document);
    connect(document, &Document::documentClosed, this, [this, guard] {
        if (guard)
            documentLeft(guard);
    });
    connect(document, &Document::duplicateMade, this, [this](Document *copy) { addDocument(copy); });
    if (m_chooser)
        m_chooser->hide();
    Q_EMIT documentAdded(document);
}

void DocumentController::documentLeft(Document *document)
{
    // A package saved under a new place is remembered under that place.
    if (document->fileUrl())
        noteNewRecentDocumentURL(*document->fileUrl());
    // The document leaves the list right after it has told of its closing.
    MainQueue::shared().post([this] {
        if (!m_quitting && Document::documents().empty())
            showChooser(true);
    });
}

// Routes ---------------------------------------------------------------------------------------------------------

Result<Document *, Failure> DocumentController::openDocument(const QString &path)
{
    m_openedFromOutside = true;
    if (isScreenplayPath(path)) {
        m_isImporting = true;
        m_url = absolute(path);
        auto made = makeUntitledDocument();
        if (!made.ok())
            reportFailure(made.error().message());
        return made;
    }
    if (Document *open = Document::forUrl(path)) {
        (void)Document::open(path); // raises its window
        if (m_chooser)
            m_chooser->hide();
        return open;
    }
    auto opened = Document::read(absolute(path));
    if (!opened.ok()) {
        reportOpenFailure(opened.error().message());
        return opened;
    }
    addDocument(opened.value());
    return opened;
}

void DocumentController::openPaths(const QStringList &paths)
{
    if (paths.isEmpty()) {
        const std::vector<Document *> documents = Document::documents();
        const bool visible = isChooserVisible()
                          || std::any_of(documents.begin(), documents.end(), [](Document *document) {
                                 return document->mainWindow() && document->mainWindow()->isVisible();
                             });
        applicationShouldHandleReopen(visible);
        return;
    }
    for (const QString &path : paths)
        (void)openDocument(path);
}

Result<Document *, Failure> DocumentController::makeUntitledDocument()
{
    // The progress dialog of an import runs the event loop: a file handed over by a second instance then
    // must wait for no import, it is refused.
    if (m_importRunning) {
        m_isImporting = false;
        m_url.reset();
        return Failure(QStringLiteral("Another screenplay is being imported."));
    }
    Document::NewRequest request;
    std::optional<ImportProgressDialog> progress;
    if (m_isImporting) {
        if (m_url) {
            request.importUrl = *m_url;
            QWidget *parent = isChooserVisible() ? static_cast<QWidget *>(m_chooser.data()) : QApplication::activeWindow();
            progress.emplace(parent, QStringLiteral("Importing “%1”…").arg(QFileInfo(*m_url).fileName()));
            request.importProgress = &*progress;
        } else {
            request.templateName = QStringLiteral("Screenplay");
        }
    } else {
        request.templateName = m_theTemplate ? m_theTemplate->name : QStringLiteral("Screenplay");
    }
    // The flags describe this one document.
    m_isImporting = false;
    m_url.reset();
    m_importRunning = progress.has_value();
    auto made = Document::makeNew(request);
    // The import's progress goes on through the new window's first layout.
    if (made.ok() && !(progress && progress->isCancelled()))
        addDocument(made.value());
    m_importRunning = false;
    // A cancelled import is what the user asked for: no failure to tell of.
    m_importCancelled = progress && progress->isCancelled();
    if (made.ok() && m_importCancelled) {
        made.value()->discardUnshown();
        return Failure(ImportError(ImportError::Kind::cancelled).message());
    }
    return made;
}

void DocumentController::reportFailure(const QString &message)
{
    if (std::exchange(m_importCancelled, false)) {
        // No failure to tell of; but a script given on the command line leaves nothing open when its
        // import is cancelled, and the start window comes back as after a failure.
        if (Document::documents().empty() && !isChooserVisible())
            showChooser(true);
        return;
    }
    if (!m_chooser || (!m_chooser->isVisible() && Document::documents().empty()))
        showChooser(true);
    QWidget *window = m_chooser ? static_cast<QWidget *>(m_chooser) : nullptr;
    Alerts::showNotice(window, QStringLiteral("The document could not be opened."), message, QStringLiteral("OK"),
                       std::nullopt);
}

void DocumentController::reportOpenFailure(const QString &message)
{
    if (!m_chooser || (!m_chooser->isVisible() && Document::documents().empty()))
        showChooser(true);
    QWidget *window = m_chooser ? static_cast<QWidget *>(m_chooser) : nullptr;
    Alerts::showNotice(window, message, QString(), QStringLiteral("OK"), std::nullopt);
}

void DocumentController::openDocumentCommand()
{
    if (Document::documents().empty() && !isChooserVisible()) {
        showChooser(true);
        return;
    }
    runOpenPanel();
}

void DocumentController::newDocument()
{
    if (const auto fresh = allTemplates(); fresh && defaultTemplate < fresh->size())
        m_theTemplate = fresh->at(defaultTemplate);
    if (!isChooserVisible()) {
        showChooser(true);
        return;
    }
    if (auto made = makeUntitledDocument(); !made.ok())
        reportFailure(made.error().message());
}

void DocumentController::newFromPanel()
{
    m_isImporting = false;
    m_url.reset();
    runOpenPanel();
}

void DocumentController::openFile()
{
    m_isImporting = false;
    m_url.reset();
    m_forbiddenType = {QStringLiteral("fountain"), QStringLiteral("fdx"), fdxType};
    runOpenPanel();
}

void DocumentController::runOpenPanel()
{
    FileChooser::Request request;
    for (const auto &[type, extension] : openableTypes)
        if (!m_forbiddenType.contains(type) && !m_forbiddenType.contains(extension))
            request.extensions << extension;
    QWidget *parent = isChooserVisible() ? m_chooser.data() : nullptr;
    m_fileChooser->chooseFile(parent, request, [this](std::optional<QString> path) {
        if (path)
            (void)openDocument(*path);
    });
}

void DocumentController::runImportPanel(std::function<void(std::optional<QString>)> chosen)
{
    m_isImporting = true;
    m_forbiddenType = {QStringLiteral("storvane"), packageType};
    FileChooser::Request request;
    request.message = loc(LocalizedString::WRITE_EXPORT_SELECT_FILE);
    request.extensions = {QStringLiteral("fdx"), QStringLiteral("fountain")};
    QWidget *parent = isChooserVisible() ? m_chooser.data() : nullptr;
    m_fileChooser->chooseFile(parent, request, [this, chosen = std::move(chosen)](std::optional<QString> path) {
        if (!path) {
            // Nothing to import: a later New makes a document of a template again.
            m_isImporting = false;
            m_url.reset();
        } else {
            m_url = absolute(*path);
        }
        // The file panel answers from inside its own closing, and the panel is deleted once it has closed;
        // an import, whose progress dialog runs the event loop, must not run in there: it runs next.
        MainQueue::shared().post([controller = QPointer<DocumentController>(this), chosen, path] {
            if (controller)
                chosen(path);
        });
    });
}

void DocumentController::importFile()
{
    if (m_chooser)
        m_chooser->buttonImport()->setEnabled(false);
    runImportPanel([this](std::optional<QString> path) {
        if (m_chooser)
            m_chooser->buttonImport()->setEnabled(true);
        if (path)
            newDocument();
    });
}

void DocumentController::importFileFromMenu()
{
    runImportPanel([this](std::optional<QString> path) {
        if (!path)
            return;
        if (auto made = makeUntitledDocument(); !made.ok())
            reportFailure(made.error().message());
    });
}

void DocumentController::quit()
{
    m_quitting = true;
    Document::closeAll([this](bool allClosed) {
        if (!allClosed) {
            m_quitting = false;
            return;
        }
        MainQueue::shared().post([this] {
            applicationWillTerminate();
            m_services->terminate();
        });
    });
}

// Tiles -------------------------------------------------------------------------------------------------------------

void DocumentController::openRecent(const QString &path)
{
    if (!openDocument(path).ok())
        m_clickMutex.locked = false;
}

void DocumentController::openExample(const std::optional<QString> &baseUrl, const QString &chosenUrl)
{
    m_temporarySourceForImages = baseUrl;
    auto made = Document::openExample(chosenUrl, baseUrl);
    if (!made.ok()) {
        reportOpenFailure(made.error().message());
        m_clickMutex.locked = false;
        return;
    }
    m_example = true;
    addDocument(made.value());
    m_clickMutex.locked = false;
}

void DocumentController::openTemplate(const std::shared_ptr<Template> &chosen)
{
    m_isImporting = false;
    m_url.reset();
    m_theTemplate = chosen;
    if (auto made = makeUntitledDocument(); !made.ok())
        reportFailure(made.error().message());
    if (m_chooser)
        m_chooser->hide();
}
