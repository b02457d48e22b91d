#pragma once

#include <QLocale>
#include <QString>

// The texts of the maker's services, from their own tables beside this code: "CQNewsletter" for the
// newsletter sheet, "CQAds" for the campaign window and "MakerStrings" for the start window's note and
// the Preferences switch, each in English and German. A German locale reads German; every other reads English; a key missing from a
// table reads as the key, so a gap shows.
namespace MakerStrings {

QString text(const QString &table, const QString &key, const QLocale &locale = QLocale());
// The keys a table holds, for checking that the translations are complete.
QStringList keys(const QString &table, const QString &language);

} // namespace MakerStrings
