/*
 * Runs a page's picture gallery: fills the grid from the delegate's media, adds a placeholder cell
 * at the end, and turns clicks, deletions and drops into named edits. The constructor connects the
 * grid's callbacks to the methods here; until controller, package manager and delegate are all
 * set, the media list reads as empty. A reload asks the cache for the pictures in view first and
 * hands the rest to the thumbnail loader, whose results come back through thumbnailArrived.
 * Dropped picture data without a local file is written to a temporary file on a work queue, then
 * added on the main thread.
 */
#include "Kit/Media/GMediaViewController.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ImageCacheStore.h"
#include "Kit/Media/BorderedBoundTextField.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GMediaDelegate.h"
#include "Kit/Media/GMediaViewItem.h"
#include "Kit/Media/GenericMediaView.h"
#include "Kit/Media/MediaOrder.h"
#include "Kit/Media/MediaPanels.h"
#include "Kit/Media/MediaPictures.h"
#include "Kit/Media/MediaThumbnails.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Foundation/MainQueue.h"
#include "Model/Media.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/AssetReader.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QThreadPool>
#include <QMimeData>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

const QString GMediaViewController::ptype = QStringLiteral("application/x-storvane-gallery-item");

namespace {

constexpr qint64 refocusDelayMs = 100;

// The picture of a local file, within the decoding limits; none for anything else.
std::optional<QImage> pictureOfFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    const auto bytes = AssetReader::readFile(path, path);
    if (!bytes.ok())
        return std::nullopt;
    return ImageAdapter::image(bytes.value());
}

bool allLocalFiles(const QList<QUrl> &urls)
{
    // all_of is true for an empty list, so without the first test a drag with no addresses would
    // pass as local files.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

// The first format of the data that names a picture type ("image/png", ...); empty when there is none.
QString pictureFormat(const QMimeData &data)
{
    for (const QString &format : data.formats())
        if (format.startsWith(QStringLiteral("image/")))
            return format;
    return QString();
}

// Picture data that comes without a local file: the bytes of a picture type, or a picture of the toolkit.
bool promisesPicture(const QMimeData &data)
{
    return !pictureFormat(data).isEmpty() || data.hasImage();
}

// The notice of a file the gallery cannot take, in the words the idea board uses for the same file.
void noticeUnusablePicture(QWidget *window, const QString &path)
{
    Alerts::showNotice(window, QObject::tr("The picture cannot be used."),
                       QObject::tr("“%1” is not a picture this program can read, or it is too large.")
                           .arg(QFileInfo(path).fileName()),
                       QObject::tr("OK"), std::nullopt);
}

bool hasFocusInside(const QWidget *focus, const QWidget *view)
{
    // isAncestorOf is false for the widget itself, hence the separate comparison.
    return focus && view && (focus == view || view->isAncestorOf(focus));
}

} // namespace

// The callbacks can capture this directly: the grid is a child widget and the thumbnail loader a
// member, so both go with the gallery.
GMediaViewController::GMediaViewController(QWidget *parent)
    : QWidget(parent)
    , m_mediaCV(new GMediaCollectionView(this))
    , m_identity(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_thumbnails(std::make_unique<MediaThumbnails>(
          [this](const QString &file, const QImage &picture) { thumbnailArrived(file, picture); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mediaCV);
    m_mediaCV->deleteAction = [this] { deleteSelection(); };
    m_mediaCV->placeHolderAction = [this] { addToMedia(); };
    m_mediaCV->doubleClickAction = [this](GMediaViewItem &item) { doubleClicked(item); };
    // The extra item is the placeholder: 3 media give 4 items, and configure draws index 3 as the
    // placeholder.
    m_mediaCV->numberOfItems = [this] { return int(mediaArray().size()) + 1; };
    m_mediaCV->configureItem = [this](GMediaViewItem &item, int index) { configure(item, index); };
    m_mediaCV->pasteboardWriter = [this](int index) { return pasteboardWriter(index); };
    m_mediaCV->validateDrop = [this](const QMimeData &data, const QObject *source, int position) {
        return validateDrop(data, source, position);
    };
    m_mediaCV->acceptDrop = [this](const QMimeData &data, int position) { return acceptDrop(data, position); };
    m_mediaCV->enabled = true;
}

GMediaViewController::~GMediaViewController()
{
    // Waits for pictures still being written. What they have posted to the main thread then finds
    // the gallery gone and only removes the temporary file.
    if (m_workQueue)
        m_workQueue->waitForDone();
}

void GMediaViewController::setGalleryEnabled(bool enabled)
{
    // Kept in two places: the grid's flag stops its input, while this one guards deleteSelection,
    // addToMedia and validateDrop when they are called another way.
    m_enabled = enabled;
    m_mediaCV->enabled = enabled;
}

void GMediaViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reloadData();
}

bool GMediaViewController::wired() const
{
    return controller && packageManager && delegate;
}

std::vector<Media *> GMediaViewController::mediaArray() const
{
    return wired() ? delegate->mediaArray() : std::vector<Media *>();
}

MediaPanels &GMediaViewController::activePanels() const
{
    return panels ? *panels : MediaPanels::standard();
}

void GMediaViewController::edit(const QString &name, const std::function<void()> &change)
{
    if (controller)
        controller->structuralEdit(name, change);
    else
        change();
}

// Rebuilds the grid in a fixed order: remember the focused label, unbind the items, stop the
// loader, list the files, prefetch, fill the grid, restart the loader. configure reads
// m_shownFiles and the cache, so both must be ready before the grid reloads.
void GMediaViewController::reloadData()
{
    const QWidget *focus = window() ? window()->focusWidget() : nullptr;
    // Remembers the media rather than its position, so the focus follows a picture that has moved.
    // The pointer is only compared later, so it does no harm if that media has been deleted.
    m_keepSelected = nullptr;
    for (GMediaViewItem *item : m_mediaCV->visibleItems()) {
        if (hasFocusInside(focus, item->textField()))
            m_keepSelected = item->media;
        // Labels let go of their media before the list is read again, as some of those media may
        // be gone.
        item->unbind();
        if (item->showWheel) {
            item->menuImage()->hide();
            item->textField()->viewport()->update();
        }
    }
    m_thumbnails->stop();
    const std::vector<Media *> media = mediaArray();
    // Runs parallel to the media list; a picture without a file keeps an empty string, so the
    // indexes still match. packageManager can be dereferenced in the loop because the list is
    // empty unless the gallery is wired.
    m_shownFiles.assign(media.size(), QString());
    for (std::size_t index = 0; index < media.size(); ++index)
        m_shownFiles[index] = CacheLoaders::assetFile(*packageManager, media[index]->path()).value_or(QString());
    if (wired()) {
        std::vector<Media *> inView;
        // Takes the new count, because the grid still holds the items of the previous load.
        for (const int index : m_mediaCV->indexesInView(int(media.size())))
            inView.push_back(media[std::size_t(index)]);
        ImageCache::of(*packageManager).prefetch(*packageManager, inView);
    }
    m_mediaCV->reloadData();
    // What the window does not show yet is decoded while it paints.
    std::vector<QString> later;
    // Leaves out empty names, pictures already cached and repeats: with b cached, the files a, b,
    // a and an empty one give just a.
    for (const QString &file : m_shownFiles)
        if (!file.isEmpty() && !cachedPicture(file) && std::find(later.begin(), later.end(), file) == later.end())
            later.push_back(file);
    m_thumbnails->start(later);
}

void GMediaViewController::finishThumbnails()
{
    m_thumbnails->finish();
}

bool GMediaViewController::loadsThumbnails() const
{
    return m_thumbnails->busy();
}

std::optional<QImage> GMediaViewController::cachedPicture(const QString &file) const
{
    if (!packageManager)
        return std::nullopt;
    // The loader passed here yields nothing, so a miss comes back empty instead of decoding the
    // file on the spot.
    return ImageCache::of(*packageManager).cache(file, CacheVersion::normal,
                                                 []() -> std::optional<QImage> { return std::nullopt; });
}

void GMediaViewController::thumbnailArrived(const QString &file, const QImage &picture)
{
    if (!packageManager)
        return;
    // Here the loader hands over the picture already decoded, which puts it in the cache. The
    // items show what the cache returns.
    const std::optional<QImage> stored = ImageCache::of(*packageManager).cache(
        file, CacheVersion::normal, [&picture] { return std::optional<QImage>(picture); });
    if (!stored)
        return;
    // Several media may share one file, so the search goes on after the first match.
    for (std::size_t index = 0; index < m_shownFiles.size(); ++index)
        if (m_shownFiles[index] == file)
            if (GMediaViewItem *item = m_mediaCV->item(int(index)))
                item->imageView()->setImage(*stored);
}

// Items are reused between reloads and may change from picture to placeholder or back, so each
// branch sets again what the other changes: visibility, read-only state, actions and flags.
void GMediaViewController::configure(GMediaViewItem &item, int index)
{
    const std::vector<Media *> media = mediaArray();
    BorderedBoundTextField &label = *item.textField();
    item.controller = this;
    // Unbound before the text is set below, so that the new text is not put into a label still
    // tied to the previous media.
    item.unbind();
    item.menuImage()->hide();
    if (index >= int(media.size())) {
        // Drawn once: every gallery of every page shows the same placeholder, and a page reloads its
        // gallery on each selection.
        static const QImage placeholder = MediaPictures::emptyCollection();
        item.imageView()->setImage(placeholder);
        item.showWheel = false;
        item.weAreTheLast = true;
        item.media = nullptr;
        // Emptied because the item may have shown a picture before, and its old actions would
        // still hold that media or its position.
        item.setMainAction = item.viewAction = item.saveAction = item.deleteAction = [] {};
        label.setStringValue(QString());
        label.setReadOnly(true);
        label.hide();
        QFont small = QApplication::font();
        small.setPointSizeF(10);
        item.dropHere()->setFont(small);
        item.dropHere()->setText(loc(LocalizedString::MEDIA_VIEWER_DROP_IMAGE));
        item.dropHere()->show();
        item.imageView()->setBorderWidth(0);
        return;
    }
    Media *shown = media[index];
    item.dropHere()->hide();
    label.show();
    label.setStringValue(shown->label());
    // Pictures not decoded yet arrive later (thumbnailArrived).
    const QString file = index < int(m_shownFiles.size()) ? m_shownFiles[std::size_t(index)] : QString();
    item.imageView()->setImage(file.isEmpty() ? QImage() : cachedPicture(file).value_or(QImage()));
    label.setReadOnly(false);
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    label.setFont(font);
    item.weAreTheLast = false;
    item.showWheel = true;
    item.media = shown;
    label.runEdit = [this](const QString &name, const std::function<void()> &change) { edit(name, change); };
    label.bind(shown, QStringLiteral("label"), packageManager, {}, false);
    // Deleting goes by position and saving by the media itself; both captures last until the item
    // is configured again.
    item.deleteAction = [this, index] { destroy(index); };
    item.saveAction = [this, shown] { save(fullPicture(*shown)); };
    item.viewAction = [this, &item] { doubleClicked(item); };
    item.setMainAction = [this, &item] { setAsMain(item); };
    if (shown == m_keepSelected) {
        QPointer<QWidget> field = &label;
        // The label takes the keyboard back only after a short delay. By then its view may have
        // been deleted or hidden, hence the guarded pointer and the test for visibility.
        MainQueue::shared().postAfter(refocusDelayMs, [field] {
            if (field && field->window() && field->isVisible())
                field->setFocus(Qt::OtherFocusReason);
        });
    }
}

void GMediaViewController::handle(const CoreDataNotificationObject &info)
{
    auto isMedia = [](const ManagedObject *object) { return dynamic_cast<const Media *>(object) != nullptr; };
    bool reload = std::any_of(info.inserted().begin(), info.inserted().end(), isMedia)
        || std::any_of(info.deleted().begin(), info.deleted().end(), isMedia);
    // Of the updates only a new order reloads. A changed label does not, so naming a picture does
    // not rebuild the grid under the caret.
    for (const ManagedObject *object : info.updated())
        if (isMedia(object) && info.changes().value(object).contains(QStringLiteral("order")))
            reload = true;
    if (reload)
        reloadData();
}

void GMediaViewController::deleteSelection()
{
    if (!wired() || !m_enabled)
        return;
    // A copy, because selectionIndexes returns a reference to the grid's own set, which a reload
    // during the edit could change.
    const std::set<int> selected = m_mediaCV->selectionIndexes();
    // Lives until the method returns, so it spans the edit and the reload after it.
    const UndoStep step(*controller, QStringLiteral("Delete Pictures"));
    edit(QStringLiteral("Delete Pictures"), [this, &selected] {
        MediaOrder::removeAt(mediaArray(), selected, [](Media &media) { media.context()->deleteObject(&media); });
    });
    // Cleared before the reload, which keeps selected positions. After deleting {0, 1} of 4
    // pictures, the two that remain would otherwise show as selected.
    m_mediaCV->setSelectionIndexes({});
    reloadData();
}

void GMediaViewController::destroy(int index)
{
    if (!wired())
        return;
    const std::vector<Media *> media = mediaArray();
    // The index was captured when the item was configured, so it is checked against the present
    // list.
    if (index < 0 || index >= int(media.size()))
        return;
    edit(QStringLiteral("Delete Picture"), [&media, index] {
        MediaOrder::removeAt(media, {index}, [](Media &gone) { gone.context()->deleteObject(&gone); });
    });
}

void GMediaViewController::setAsMain(GMediaViewItem &item)
{
    if (!wired() || !item.media)
        return;
    // Taken out of the item first, since a reload during the edit could give the item another
    // media.
    Media *main = item.media;
    edit(QStringLiteral("Set Main Picture"), [this, main] { MediaOrder::setMain(mediaArray(), *main); });
}

std::optional<QImage> GMediaViewController::fullPicture(const Media &media) const
{
    if (!packageManager)
        return std::nullopt;
    // Reads the asset file itself instead of the cached picture the grid shows, for viewing and
    // saving.
    const auto picture = AssetReader::readPicture(media.path(), [this](const QString &file) {
        return packageManager->assets().assetsUrl(file);
    });
    if (!picture.ok())
        return std::nullopt;
    return picture.value().image;
}

void GMediaViewController::doubleClicked(GMediaViewItem &item)
{
    if (!wired() || !item.media)
        return;
    if (const std::optional<QImage> picture = fullPicture(*item.media))
        delegate->doubleClicked(*picture, item.imageView());
}

void GMediaViewController::save(const std::optional<QImage> &image)
{
    if (!image)
        return;
    // The panel may answer after the gallery is gone, hence the guarded pointer. The picture is
    // captured by value, so the media may go in the meantime too.
    QPointer<GMediaViewController> self = this;
    activePanels().chooseSaveFile(window(), [self, picture = *image](std::optional<QString> file) {
        if (!file || !self)
            return;
        // Written as PNG whatever suffix the chosen name has.
        if (!ImageAdapter::writeToFile(picture, *file, ImageAdapter::ImageFileType::Png))
            Alerts::showNotice(self->window(), loc(LocalizedString::MEDIA_VIEWER_SAVE),
                               QObject::tr("The picture could not be written to %1.").arg(*file), QObject::tr("OK"),
                               std::nullopt);
    });
}

void GMediaViewController::addToMedia()
{
    if (!wired() || !m_enabled)
        return;
    QPointer<GMediaViewController> self = this;
    activePanels().chooseImage(window(), [self](std::optional<QString> file) {
        // No file means the choice was cancelled. The wiring is tested again because it may have
        // changed while the panel was open.
        if (!file || !self || !self->wired())
            return;
        const std::optional<QImage> picture = pictureOfFile(QUrl::fromLocalFile(*file));
        if (!picture) {
            noticeUnusablePicture(self->window(), *file);
            return;
        }
        // Stored before the edit begins, so a failure here leaves no empty edit behind.
        const auto stored = self->packageManager->assets().addImage(*picture);
        if (!stored.ok())
            return;
        self->edit(QStringLiteral("Add Picture"), [&self, &stored] {
            if (Media *added = self->delegate->createMedia(stored.value()))
                MediaOrder::append(self->mediaArray(), *added);
        });
        self->reloadData();
    });
}

int GMediaViewController::imagesToGMedia(const QList<QUrl> &urls, int position)
{
    if (!wired())
        return 0;
    int inserted = 0;
    // One edit covers the whole batch. A file that cannot be read or stored is skipped, and the
    // result counts only the media inserted.
    edit(QStringLiteral("Add Pictures"), [this, &urls, position, &inserted] {
        for (const QUrl &url : urls) {
            const std::optional<QImage> picture = pictureOfFile(url);
            if (!picture)
                continue;
            const auto stored = packageManager->assets().addImage(*picture);
            if (!stored.ok())
                continue;
            Media *added = delegate->createMedia(stored.value());
            if (!added)
                continue;
            // The list is asked for again in each round, because the round before may have added
            // to it.
            MediaOrder::insert(mediaArray(), *added, position);
            ++inserted;
        }
    });
    return inserted;
}

QString GMediaViewController::destinationFolder()
{
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("Drops"));
    QDir().mkpath(folder);
    return folder;
}

void GMediaViewController::finishPromisedPictures()
{
    // Waits for the files to be written only; adding them is posted to the main queue and may
    // still be pending on return.
    if (m_workQueue)
        m_workQueue->waitForDone();
}

bool GMediaViewController::receivePromisedPicture(const QMimeData &data, int position)
{
    if (!wired())
        return false;
    // The bytes are read here, where the drag's data lives; writing them waits on the work queue.
    const QString format = pictureFormat(data);
    const QByteArray bytes = format.isEmpty() ? QByteArray() : data.data(format);
    // The original bytes come first, which keeps the picture's own encoding; a decoded image is
    // fetched only when there are none.
    const QImage image = bytes.isEmpty() && data.hasImage() ? qvariant_cast<QImage>(data.imageData()) : QImage();
    if (bytes.isEmpty() && image.isNull())
        return false;
    // The picture's own kind names the file; a picture of the toolkit is written as PNG.
    QString suffix = bytes.isEmpty() ? QString() : QMimeDatabase().mimeTypeForName(format).preferredSuffix();
    if (suffix.isEmpty())
        suffix = QStringLiteral("png");
    const QString file =
        QDir(destinationFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + suffix);
    if (!m_workQueue) {
        m_workQueue = std::make_unique<QThreadPool>();
        // A single thread writes the pictures one after another in the order they were dropped.
        m_workQueue->setMaxThreadCount(1);
    }
    QPointer<GMediaViewController> self = this;
    // The task works on copies. The gallery pointer is merely passed through and is tested on the
    // main thread, where the gallery lives.
    m_workQueue->start([self, bytes, image, file, position] {
        bool written = false;
        if (!bytes.isEmpty()) {
            QSaveFile out(file);
            // Counts as written only if the full length went out and the commit succeeded;
            // QSaveFile puts nothing under the final name before that.
            written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
        } else {
            written = image.save(file, "PNG");
        }
        if (!written) {
            QFile::remove(file);
            return; // a picture that could not be received is skipped
        }
        MainQueue::shared().post([self, file, position] {
            if (self && self->wired()) {
                // Pictures may have been removed while the file was being written, so the position
                // is limited: 5 with 3 media left becomes 3.
                self->imagesToGMedia({QUrl::fromLocalFile(file)}, std::min(position, int(self->mediaArray().size())));
                self->reloadData();
            }
            // Removed even when the gallery is gone. Otherwise the picture has been copied into
            // the assets by now.
            QFile::remove(file);
        });
    });
    // True means the data was taken over; writing or adding it can still fail later.
    return true;
}

QMimeData *GMediaViewController::pasteboardWriter(int index) const
{
    // The placeholder's index equals the number of media, so it gets no data and the grid starts
    // no drag.
    if (index < 0 || index >= int(mediaArray().size()))
        return nullptr;
    auto *data = new QMimeData;
    data->setData(ptype, (m_identity + u' ' + QString::number(index)).toUtf8());
    return data;
}

std::optional<int> GMediaViewController::draggedItem(const QMimeData &data) const
{
    const QStringList parts = QString::fromUtf8(data.data(ptype)).split(u' ');
    // The identity contains no space, so a valid entry splits into exactly two parts. Data without
    // this format gives one empty part and is refused.
    if (parts.size() != 2 || parts[0] != m_identity)
        return std::nullopt;
    bool number = false;
    const int index = parts[1].toInt(&number);
    return number ? std::optional<int>(index) : std::optional<int>(0);
}

std::optional<Qt::DropAction> GMediaViewController::validateDrop(const QMimeData &data, const QObject *source,
                                                                 int position) const
{
    if (!m_enabled || !wired())
        return std::nullopt;
    // A position equal to the number of media is valid: it inserts after the last one.
    if (position < 0 || position > int(mediaArray().size()))
        return std::nullopt;
    // A drag from inside the application comes from this gallery or is refused; one from another process
    // of the application carries another gallery's identity.
    if (source && source != m_mediaCV)
        return std::nullopt;
    // Tested before files and pictures, so an item of another gallery is refused here and not
    // tried as something else.
    if (data.hasFormat(ptype))
        return draggedItem(data) ? std::optional(Qt::MoveAction) : std::nullopt;
    // Local files, or picture data whose file exists elsewhere only (a remote address, or none).
    if (allLocalFiles(data.urls()) || promisesPicture(data))
        return Qt::CopyAction;
    return std::nullopt;
}

bool GMediaViewController::acceptDrop(const QMimeData &data, int position)
{
    // No source is passed, so the test of where the drag began is left to the grid's own
    // validateDrop call before the drop.
    if (!validateDrop(data, nullptr, position))
        return false;
    if (data.hasFormat(ptype)) {
        const std::optional<int> from = draggedItem(data);
        const std::vector<Media *> media = mediaArray();
        // The positions are checked against the list as it is now, and dropping an item on its own
        // place changes nothing, so no edit is made.
        if (!from || *from == position || *from < 0 || *from >= int(media.size()))
            return false;
        bool moved = false;
        edit(QStringLiteral("Move Picture"), [&media, &from, position, &moved] { moved = MediaOrder::move(media, *from, position); });
        return moved;
    }
    const QList<QUrl> urls = data.urls();
    if (!allLocalFiles(urls))
        return receivePromisedPicture(data, position);
    // Local files only, and every one a picture: otherwise nothing at all is added.
    for (const QUrl &url : urls) {
        // This pass only tests the files and stops at the first unusable one; imagesToGMedia reads
        // them again to add them.
        if (!pictureOfFile(url)) {
            noticeUnusablePicture(window(), url.toLocalFile());
            return false;
        }
    }
    imagesToGMedia(urls, position);
    return true;
}
