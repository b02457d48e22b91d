#pragma once

#include <QWidget>

#include <functional>

class QProgressBar;

// The small window shown while a manual is fetched: a bar from 0 to 1, or a moving bar when the amount
// is not known. One per process (shared()); main thread only.
class CQMacHelpProgressController : public QWidget
{
    Q_OBJECT

public:
    static CQMacHelpProgressController &shared();
    explicit CQMacHelpProgressController(QWidget *parent = nullptr);

    // Centres the window on the screen and shows it.
    void showCentred();
    // Closes the window, then calls `completion` when one is given.
    void hideWithCompletionHandler(const std::function<void()> &completion = {});

    // A value of 0 or more is the fraction done (the bar is determinate); a negative value makes the bar
    // indeterminate.
    void setCurrentProgress(double progress);
    // The bar's value: the fraction last set, or a negative value while the bar is indeterminate.
    double currentProgress() const;
    bool isIndeterminate() const;

    QProgressBar &progressIndicator() const { return *m_progressIndicator; }

private:
    QProgressBar *m_progressIndicator;
};
