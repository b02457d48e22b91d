#pragma once

#include "../Lists/ListTestSupport.h"

#include "Kit/Lists/ImageCache.h"
#include "Kit/Media/GMediaDelegate.h"
#include "Kit/Media/GMediaViewController.h"
#include "Kit/Media/MediaOrder.h"
#include "Kit/Media/MediaPanels.h"

#include "Editor/EditorRevisions.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Package/PackageAssets.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <deque>

// A picture of one colour, or of two halves (left and right) when a second colour is given.
inline QImage mediaTestPicture(QSize size, const QColor &color, const QColor &right = QColor())
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    if (right.isValid()) {
        QPainter painter(&image);
        painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    }
    return image;
}

inline QByteArray mediaTestEncoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// Answers the gallery's panels from a queue, as a person would; records what was asked.
class ScriptedMediaPanels final : public MediaPanels
{
public:
    void chooseImage(QWidget *, Done done) override
    {
        asked << QStringLiteral("open");
        done(next());
    }
    void chooseSaveFile(QWidget *, Done done) override
    {
        asked << QStringLiteral("save");
        done(next());
    }
    std::deque<std::optional<QString>> answers;
    QStringList asked;

private:
    std::optional<QString> next()
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The page that owns a gallery in these tests: one character's media. It hands the gallery the object
// store's changes and keeps the cache true for its character, as the Organize pages do.
class CharacterGalleryOwner final : public GMediaDelegate, public EditorDelegate
{
public:
    CharacterGalleryOwner(ListDocument &document, Charakter *charakter) : document(document), charakter(charakter)
    {
        document.controller->delegates().add(*this, false);
    }
    ~CharacterGalleryOwner() override { document.controller->delegates().remove(*this); }

    Media *createMedia(const QString &path) override
    {
        if (!charakter)
            return nullptr;
        return newCharakterMedia(document.context(), &document.revision(), charakter, path, QString(), 1000);
    }
    std::vector<Media *> mediaArray() override
    {
        if (!charakter)
            return {};
        const std::vector<CharakterMedia *> media = charakter->mediaAsArray();
        return {media.begin(), media.end()};
    }
    void doubleClicked(const QImage &image, QWidget *anchor) override
    {
        shown.push_back(image);
        anchors.push_back(anchor);
    }

    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override
    {
        ++notifications;
        for (const ManagedObject *object : info.all())
            if (dynamic_cast<const Media *>(object)) {
                if (charakter)
                    ImageCache::of(document.packageManager()).clear(ImageCache::keyOf(*charakter));
                break;
            }
        if (gallery)
            gallery->handle(info);
    }

    // Wires the gallery as the owning page does.
    void own(GMediaViewController &shownGallery, ScriptedMediaPanels *panels = nullptr)
    {
        gallery = &shownGallery;
        shownGallery.controller = document.controller;
        shownGallery.packageManager = &document.packageManager();
        shownGallery.delegate = this;
        shownGallery.panels = panels;
        shownGallery.setGalleryEnabled(document.controller->revisions().isLastRevision());
    }

    // A picture stored in the package's assets and a media of the character naming it, last.
    CharakterMedia *addPicture(const QImage &image, const QString &label)
    {
        const auto stored = document.packageManager().assets().addImage(image);
        if (!stored.ok())
            return nullptr;
        const qint64 order = qint64(charakter->mediaAsArray().size());
        return newCharakterMedia(document.context(), &document.revision(), charakter, stored.value(), label, order);
    }

    QStringList labels()
    {
        QStringList names;
        for (Media *media : mediaArray())
            names << media->label();
        return names;
    }
    // The orders as shown, which must be 0…n−1.
    bool ordersArePositions()
    {
        const std::vector<Media *> media = mediaArray();
        for (int position = 0; position < int(media.size()); ++position)
            if (media[position]->order() != position)
                return false;
        return true;
    }

    ListDocument &document;
    Charakter *charakter;
    GMediaViewController *gallery = nullptr;
    std::vector<QImage> shown;
    std::vector<QWidget *> anchors;
    int notifications = 0;
};
