#pragma once

class QCoreApplication;

// What every start of the program does before the first window: the application's names (which
// decide its folders) and the font substitution.
void prepareApplication(QCoreApplication &app);
