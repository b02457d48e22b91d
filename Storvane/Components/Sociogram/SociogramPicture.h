#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class Layer;
class LabView;
class LabViewController;
class PackageManager;
class Sociogram;

// Where a sociogram's picture is kept: the document package's assets, with the undo registration and the
// dispatcher around the first store. A seam so that every storing step can be made to fail in tests.
class SociogramPictureStore
{
public:
    virtual ~SociogramPictureStore() = default;

    // The new asset's name, none when it could not be written.
    virtual std::optional<QString> addImage(const QImage &image) = 0;
    // Whether the asset of that name now holds the picture.
    virtual bool saveImage(const QImage &image, const QString &name) = 0;
    // The file of an asset that exists; none otherwise.
    virtual std::optional<QString> existingFile(const QString &name) const = 0;
    // The same two for a picture encoded as PNG already. By default decoded and handed to the two above; a
    // store that keeps files writes the bytes as they are.
    virtual std::optional<QString> addPng(const QByteArray &png);
    virtual bool savePng(const QByteArray &png, const QString &name);
    virtual void disableUndo() = 0;
    virtual void enableUndo() = 0;
    virtual void processPendingChanges() = 0;
};

// The store of a document package.
class PackageSociogramPictureStore final : public SociogramPictureStore
{
public:
    explicit PackageSociogramPictureStore(PackageManager &packageManager) : m_packageManager(packageManager) {}

    std::optional<QString> addImage(const QImage &image) override;
    bool saveImage(const QImage &image, const QString &name) override;
    std::optional<QString> addPng(const QByteArray &png) override;
    bool savePng(const QByteArray &png, const QString &name) override;
    std::optional<QString> existingFile(const QString &name) const override;
    void disableUndo() override;
    void enableUndo() override;
    void processPendingChanges() override;

private:
    PackageManager &m_packageManager;
};

// The picture of a sociogram: its node layers and arrows on white, three pixels per canvas pixel, always
// in the light appearance and without selection marks.
namespace SociogramPicture {

inline constexpr qreal scale = 3;
// The picture is at least this many canvas pixels wide.
inline constexpr qreal minimumWidth = 400;
// The largest side of a picture in pixels; a larger one is scaled down to fit.
inline constexpr int maximumSide = 16384;

// The rendered picture; a null image when the canvas shows no node or its box is not finite.
QImage render(const LabView &canvas);
// The canvas's layer tree as the picture shows it (light appearance, no grid, rubber band, temporary
// arrow, selection borders or shadows), for printing; null when the canvas shows no node. The copy
// shares nothing with the canvas.
std::unique_ptr<Layer> printableTree(const LabView &canvas);
// The same picture as a PNG file, rendered and encoded a band of rows at a time so that the picture never
// exists whole (at three pixels a point it is easily 15 million pixels); none where render() gives a null
// image or encoding fails.
std::optional<QByteArray> renderPng(const LabView &canvas);

// Renders the canvas and stores the picture as the sociogram's hugeThumbnail: overwriting the asset it
// names, or adding a new asset outside the undo history. A failed overwrite forgets the name; a failed add
// leaves it empty. Undo registration is on again on every path.
void generateSociogramPNG(const LabView &canvas, Sociogram *sociogram, SociogramPictureStore &store);

struct Options
{
    // Use the stored picture when its file exists instead of rendering.
    bool reuseStoredPicture = true;
};

// The file of the sociogram's picture, rendered off screen from the nodes' stored positions when needed
// (no layout step runs); none when the sociogram gives no picture. The controller draws the node pictures.
std::optional<QString> offscreenSociogram(Sociogram &sociogram, LabViewController &controller,
                                          SociogramPictureStore &store, Options options);

} // namespace SociogramPicture
