#include "ManualMaker.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// ManualGenerator <manual text source> <help folder to write>
int main(int argc, char **argv)
{
    // The PDF writer lays out text with the fonts of a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <manual source> <help folder>\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const ManualMaker::Manual manual =
        ManualMaker::make(ManualMaker::parse(QString::fromUtf8(source.readAll())));
    const QString error = ManualMaker::write(manual, QString::fromLocal8Bit(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    return 0;
}
