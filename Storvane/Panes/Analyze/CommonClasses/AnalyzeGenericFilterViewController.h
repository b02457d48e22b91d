#pragma once

#include "Reports/FilterObject.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

class PackageManager;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

// The filter panel at the right of an analysis group: the controls most groups share (text size, paper,
// page breaks, media, footnote, pictures, cards, grey rows, scenes with three detail levels), the print
// button, and the two callbacks through which the group learns of changes and print requests. A group's
// panel picks its shared controls (Controls), adds its own, and overrides filters() and restore();
// the base's filters() is empty and its restore() does nothing.
//
// Every change of a control re-enables the scene details (on exactly while "scenes" is on) and then calls
// whenUpdated. Main thread only.
class AnalyzeGenericFilterViewController : public QWidget
{
    Q_OBJECT

public:
    // Which of the shared controls the panel has; a panel with scene details must have scenes.
    struct Controls
    {
        bool fontSize = false;
        bool newPageAfterEachElement = false;
        bool showMedia = false;
        bool footnote = false;
        bool characterPicture = false;
        bool paper = false; // the paper label and its set-up button
        bool showCards = false;
        bool showGray = false;
        bool scenes = false;
        bool sceneDetails = false; // only chapters, also sections, all details
    };

    // Without controls but the print button.
    explicit AnalyzeGenericFilterViewController(QWidget *parent = nullptr);
    explicit AnalyzeGenericFilterViewController(const Controls &controls, QWidget *parent = nullptr);
    ~AnalyzeGenericFilterViewController() override;

    // The controls; null where the panel has none.
    QComboBox *fontSize() const { return m_fontSize; }
    QCheckBox *newPageAfterEachElement() const { return m_newPage; }
    QCheckBox *showMedia() const { return m_showMedia; }
    QCheckBox *footnote() const { return m_footnote; }
    QCheckBox *characterPicture() const { return m_characterPicture; }
    QPushButton *changePS() const { return m_changePS; }
    QLabel *statePS() const { return m_statePS; }
    QCheckBox *showCards() const { return m_showCards; }
    QCheckBox *showGray() const { return m_showGray; }
    QCheckBox *scenes() const { return m_scenes; }
    QRadioButton *onlyChapters() const { return m_onlyChapters; }
    QRadioButton *alsoSections() const { return m_alsoSections; }
    QRadioButton *maxDetails() const { return m_maxDetails; }
    QPushButton *printButton() const { return m_print; }

    // The group's print action, and what runs after every change; both do nothing until the group sets them.
    std::function<void()> printFunction = [] {};
    std::function<void()> whenUpdated = [] {};
    void setPackageManager(PackageManager *packageManager) { m_packageManager = packageManager; }
    PackageManager *packageManager() const { return m_packageManager; }

    // The panel's settings. Base: none.
    virtual FilterObject filters() const;
    // Sets the controls from the JSON form of FilterObject::serialize(). Base: nothing.
    virtual void restore(const QByteArray &configuration);

    // A control changed.
    void updated();
    // The print button.
    void print();
    // Shows the report paper before the group is shown: a paper narrower than 300 points (or none that
    // is finite) becomes US Letter in the shared print settings (not stored), and the label shows the
    // paper's name, or "-" without one. Needs the package manager.
    void beforeSelected();
    // The paper button: the page set-up panel on the analysis print settings; a chosen paper is stored
    // (setAnalyzeSize), shown, and reported as a change.
    void changePaper();
    // The page set-up panel; answers whether the user chose. Replaced by tests.
    std::function<bool(QPrinter &printer, QWidget *window)> pageSetupPanel;

    // Turns the control on exactly when the stored value reads as the integer 1 (true does; "1", 2 and a
    // missing key do not). Nothing without a control.
    static void restoreControl(QAbstractButton *control, const QJsonObject &json, FilterNames filterName);
    // Selects the stored size index when it is 0, 1 or 2; any other value, or none, selects the middle size.
    void restoreFontSize(const QJsonObject &json);
    // The stored configuration as the JSON object restore() reads; none for anything else (not JSON, or
    // JSON that is no object), which then changes nothing.
    static std::optional<QJsonObject> configurationObject(const QByteArray &configuration);

protected:
    // The shared controls the panel has, as filter values: each check box as a Boolean, the text size as
    // its index. For the groups' filters().
    FilterObject::Names sharedFilterValues() const;
    // restoreControl for every shared control the panel has, and the text size.
    void restoreSharedControls(const QJsonObject &json);
    // Adds a group's own check box below the shared ones; its changes call updated().
    QCheckBox *addCheckBox(const QString &title);

private:
    QCheckBox *makeCheckBox(const QString &title);

    QComboBox *m_fontSize = nullptr;
    QCheckBox *m_newPage = nullptr;
    QCheckBox *m_showMedia = nullptr;
    QCheckBox *m_footnote = nullptr;
    QCheckBox *m_characterPicture = nullptr;
    QPushButton *m_changePS = nullptr;
    QLabel *m_statePS = nullptr;
    QCheckBox *m_showCards = nullptr;
    QCheckBox *m_showGray = nullptr;
    QCheckBox *m_scenes = nullptr;
    QRadioButton *m_onlyChapters = nullptr;
    QRadioButton *m_alsoSections = nullptr;
    QRadioButton *m_maxDetails = nullptr;
    QPushButton *m_print = nullptr;
    class QVBoxLayout *m_ownControls = nullptr;
    PackageManager *m_packageManager = nullptr;
};

// A filter panel without any options, for a group without them: its filters are empty.
class RightEmptyViewController : public AnalyzeGenericFilterViewController
{
    Q_OBJECT

public:
    explicit RightEmptyViewController(QWidget *parent = nullptr) : AnalyzeGenericFilterViewController(parent) {}
};
