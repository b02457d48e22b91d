#pragma once

#include "PageSheetBase.h"

#include <QPointer>

#include <optional>

class SVTextField;

// The margins sheet: the top, bottom, header and footer margins of the shown revision's pages, in
// points. A field stores its margin when its editing ends; close() stores all four once more. Every
// stored margin is kept within 24 to 104 points. Built from the "Margins" interface.
class MarginsDialog final : public PageSheetBase
{
    Q_OBJECT

public:
    static constexpr double minimumMargin = 24;
    static constexpr double maximumMargin = 104;
    static constexpr double defaultTop = 70;
    static constexpr double defaultBottom = 70;
    static constexpr double defaultHeader = 54;
    static constexpr double defaultFooter = 54;

    MarginsDialog(QWidget &mainWindow, EditorController &controller);
    ~MarginsDialog() override;

    // Outlets.
    QPointer<SVTextField> top;
    QPointer<SVTextField> bottom;
    QPointer<SVTextField> footer;
    QPointer<SVTextField> header;

    // The text as a finite number; none for any other text.
    static std::optional<double> number(const QString &text);
    // The number kept within 24 to 104; `otherwise` for a text that is no number.
    static double clamped(const QString &text, double otherwise);
    // The text a field shows for a margin ("54.0").
    static QString text(double margin);

    void show();
    // Ends the sheet and stores the four fields.
    void close();
    // The fields show the default margins; nothing is stored until a field or close() stores it.
    void restoreDefaults();

private:
    void escaped() override;
    void storeAll();
};
