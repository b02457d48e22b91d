#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <set>

class CoreDataNotificationObject;
class EditorController;
class GMediaCollectionView;
class GMediaDelegate;
class GMediaViewItem;
class Media;
class MediaPanels;
class MediaThumbnails;
class PackageManager;
class QMimeData;
class QThreadPool;

// The media gallery of one character, location or prop: its pictures in ascending order, then a
// placeholder that invites a new one. The user adds pictures (open panel, or dropping image files),
// reorders them by dragging, renames them in place, views one large, saves one as PNG, deletes them and
// makes one the main picture (the lowest order, the owner's portrait everywhere).
//
// The owning page sets controller, packageManager and delegate before the gallery is shown, reloads it
// when its object changes, hands it the object store's changes (handle) and sets `enabled` only while
// the last revision is shown. Without all three set the gallery shows the placeholder alone and changes
// nothing. Every change runs as one undo step through the controller. Main thread only.
class GMediaViewController : public QWidget
{
    Q_OBJECT
public:
    // The drag data of an item: "<gallery identity> <item number>".
    static const QString ptype;

    explicit GMediaViewController(QWidget *parent = nullptr);
    ~GMediaViewController() override;

    GMediaCollectionView *mediaCV() const { return m_mediaCV; }
    Media *keepSelected() const { return m_keepSelected; }
    // Distinguishes galleries in drag data, even across windows and processes of the application.
    const QString &identity() const { return m_identity; }

    // Whether edits are allowed (the last revision is shown); sets the collection view's as well.
    bool galleryEnabled() const { return m_enabled; }
    void setGalleryEnabled(bool enabled);

    EditorController *controller = nullptr;
    PackageManager *packageManager = nullptr;
    GMediaDelegate *delegate = nullptr;
    // The open and save panels; the application's unless a test sets its own.
    MediaPanels *panels = nullptr;

    // Configures every item again. The pictures of the items in view are decoded (on all cores) before
    // it returns; the others follow from the background, each shown as it arrives.
    void reloadData();
    // Waits for the pictures still being decoded in the background and shows them.
    void finishThumbnails();
    // Whether pictures are still being decoded in the background.
    bool loadsThumbnails() const;
    // Reloads when media were inserted or deleted or their order changed; a changed label alone does not,
    // so that an edit in progress goes on.
    void handle(const CoreDataNotificationObject &info);

    // Deletes the selected media (the placeholder skipped) as one undo step, then reloads.
    void deleteSelection();
    // Deletes one media, from its item's menu; a position no longer in the list deletes nothing.
    void destroy(int index);
    void setAsMain(GMediaViewItem &item);
    void doubleClicked(GMediaViewItem &item);
    // Asks for a file and writes the picture there as PNG; an alert says when it could not be written.
    void save(const std::optional<QImage> &image);
    // Asks for a picture and appends it.
    void addToMedia();
    // Stores each picture file in the package and inserts its media at the position, in the order of the
    // list (so that they end up there in reverse). A file that is no picture or cannot be stored is
    // skipped. Answers how many were inserted.
    int imagesToGMedia(const QList<QUrl> &urls, int position);

    // Picture data dropped without a file of its own (dragged from a browser, or from an archive whose file
    // exists only as a promise): written into the "Drops" folder of the temporary folder on the gallery's
    // work queue, then inserted at the position as a dropped file is, and the written file removed. Data
    // that holds no picture adds nothing. Answers whether a picture was asked for.
    bool receivePromisedPicture(const QMimeData &data, int position);
    // Waits until every promised picture asked for has been written; each is inserted in a later pass of
    // the main queue.
    void finishPromisedPictures();
    // The folder promised pictures are written into, made (with its parents) on first use.
    static QString destinationFolder();

    // The drag data of the item, none for the placeholder.
    QMimeData *pasteboardWriter(int index) const;
    // What a drop at the position would do; none when refused. `source` is the drag's source inside the
    // application, null for a drag from elsewhere.
    std::optional<Qt::DropAction> validateDrop(const QMimeData &data, const QObject *source, int position) const;
    bool acceptDrop(const QMimeData &data, int position);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::vector<Media *> mediaArray() const;
    bool wired() const;
    void configure(GMediaViewItem &item, int index);
    void edit(const QString &name, const std::function<void()> &change);
    std::optional<QImage> fullPicture(const Media &media) const;
    // The item number of drag data of this gallery; none for other data or another gallery's.
    std::optional<int> draggedItem(const QMimeData &data) const;
    MediaPanels &activePanels() const;
    // The media picture of the file when the cache holds it; never decodes.
    std::optional<QImage> cachedPicture(const QString &file) const;
    void thumbnailArrived(const QString &file, const QImage &picture);

    GMediaCollectionView *m_mediaCV;
    QPointer<QWidget> m_refocus;
    Media *m_keepSelected = nullptr;
    bool m_enabled = true;
    QString m_identity;
    std::unique_ptr<MediaThumbnails> m_thumbnails;
    // Writes promised pictures, one at a time; made on the first such drop.
    std::unique_ptr<QThreadPool> m_workQueue;
    // The asset file each item shows, by position; empty for none.
    std::vector<QString> m_shownFiles;
};
