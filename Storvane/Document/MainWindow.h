#pragma once

#include <QMainWindow>

// The application's window until the document windows exist: empty, titled "Storvane".
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
};
