#pragma once

#include "Services/DarkMode.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

// Gives the application, for the fixture's lifetime, a palette of the wanted appearance (as a
// platform theme would) with the given highlight, and restores the previous palette afterwards.
class ApplicationAppearance
{
public:
    explicit ApplicationAppearance(Appearance appearance, const QColor &highlight = QColor(0, 122, 255))
        : m_saved(QGuiApplication::palette())
    {
        QGuiApplication::setPalette(paletteFor(appearance, highlight));
    }
    ~ApplicationAppearance() { QGuiApplication::setPalette(m_saved); }

    static QPalette paletteFor(Appearance appearance, const QColor &highlight = QColor(0, 122, 255))
    {
        const bool dark = appearance == Appearance::Dark;
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0));
        palette.setColor(QPalette::WindowText, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(0x10, 0x10, 0x10));
        palette.setColor(QPalette::Highlight, highlight);
        return palette;
    }

    ApplicationAppearance(const ApplicationAppearance &) = delete;
    ApplicationAppearance &operator=(const ApplicationAppearance &) = delete;

private:
    QPalette m_saved;
};
