#pragma once

#include <QString>

class AssetLocator;
struct MediaPicture;

// The pictures that report pages show: file URLs that are safe inside the pages' markup, and the
// framed copies of media pictures in the cache folder.
namespace ReportPictures {

// The file URL of a local path, made safe to stand inside url('...') in a double-quoted HTML attribute:
// percent-encoded (quotes, parentheses and backslashes too), then escaped for the attribute.
QString attributeUrl(const QString &localPath);

// The path of the media's framed copy (analyzerCopyPath of its unique id), made first when it is missing
// or was made from another asset file, another version of that file or another framing. When the
// picture cannot be made (no asset, an unreadable file) an outdated copy is removed and the path is
// answered all the same. Empty without a unique id.
QString framedCopy(const MediaPicture &media, const AssetLocator *assets);

} // namespace ReportPictures
