#pragma once

#include "Kit/Panes/OneScreenPane.h"

#include <QPointer>
#include <QWidget>

class CreativeCornerCardsViewController;
class CreativeCornerDescription;
class EditorController;
class PackageManager;
class PaneDescription;

// The root screen of the Creative Corner: one content area (mainView) with one child screen, the cards
// screen "CreativeCornerCards". The description keeps the position of the child shown under
// "ccViewController" (always 0). A switch runs within one call, while ignoreClick refuses another; the
// child is owned by the content area. Main thread only.
class CreativeCornerViewController final : public QWidget
{
    Q_OBJECT

public:
    static const QString childKey;  // "ccViewController"
    static const QString cardsName; // "CreativeCornerCards"

    // The description must outlive the screen.
    explicit CreativeCornerViewController(PaneDescription &description, QWidget *parent = nullptr);
    ~CreativeCornerViewController() override;

    QWidget *mainView() const { return m_mainView; }
    CreativeCornerCardsViewController *currentViewController() const;
    const QString &currentChild() const { return m_currentChild; }
    bool ignoreClick() const { return m_ignoreClick; }

    // Shows the child screen of that name; nothing for the name shown, another name or during a switch.
    void setViewController(const QString &name);
    // Shows the cards screen and stores its position; the index is not used.
    void simpleToolbarSelect(int index);

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    QString description() const { return QStringLiteral("CreativeCornerVC"); }

private:
    PaneDescription &m_description;
    QWidget *m_mainView = nullptr;
    QPointer<CreativeCornerCardsViewController> m_current;
    QString m_currentChild;
    bool m_ignoreClick = false;
};

// The Creative Corner pane, registered as "Storvane.CreativeCornerPane". The pane object lives for the
// window; every showing builds a new root screen, and with it new outline, board and inspector. What
// survives a showing lives in the description (the outline's expansion and search), its selection and
// the document. Main thread only.
class CreativeCornerPane final : public OneScreenPane<CreativeCornerViewController>
{
public:
    static QString className();
    // Registers the pane in place of its stand-in.
    static void registerPane();

    CreativeCornerPane();
    ~CreativeCornerPane() override;

    void updatePaneDescription() override;
    // The manual at "Create".
    void showHelp() override;

protected:
    CreativeCornerViewController *makeScreen(PaneDescription &description, QWidget &parent) override;

private:
    CreativeCornerDescription *m_paneDescription = nullptr;
};
