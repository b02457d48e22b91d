/*
 * Supplies the general page-text dialog with what makes it the watermark one: its titles, a width
 * sample and two functions that carry the text and the switch between the sheet and the package
 * metadata. Both functions use the same pair of keys and capture nothing, working on the
 * controller they are handed.
 */
#include "WatermarkDialog.h"

#include "Editor/EditorController.h"
#include "Foundation/KeyedArchive.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

namespace {

const QString watermarkTextKey = QStringLiteral("watermark");
const QString watermarkEnabledKey = QStringLiteral("watermark-enabled");

} // namespace

WatermarkDialog::WatermarkDialog(QWidget &mainWindow, EditorController &controller)
    : PageTextDialog(mainWindow, controller,
                     {.interfaceName = QStringLiteral("Watermark"),
                      .title = QStringLiteral("Watermark"),
                      .switchTitle = QStringLiteral("Print the watermark across every page"),
                      .defaultText = loc(LocalizedString::WRITE_WATERMARK_TITLE),
                      // Room for a watermark of about 30 capitals.
                      .widthSample = QString(30, u'W'),
                      .widthPadding = 0,
                      .read = [](EditorController &controller) {
                          // A missing text is passed on as no value, which differs from a stored
                          // empty string.
                          const std::optional<ArchiveValue> text = controller.metadata(watermarkTextKey);
                          const std::optional<ArchiveValue> on = controller.metadata(watermarkEnabledKey);
                          return Stored{text ? text->toString() : std::nullopt,
                                        on && on->toBoolean().value_or(false)};
                      },
                      .write = [](EditorController &controller, const QString &text, bool enabled) {
                          // The text goes in before the switch, so whoever reacts to the switch's
                          // key already finds the new text.
                          controller.setMetadata(ArchiveValue(text), watermarkTextKey);
                          controller.setMetadata(ArchiveValue(enabled), watermarkEnabledKey);
                      }})
{
}
