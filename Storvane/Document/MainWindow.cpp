/*
 * Gives the main window its title and its starting size.
 */
#include "Document/MainWindow.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Storvane"));
    resize(1024, 768);
}
