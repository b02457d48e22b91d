#pragma once

#include "EntityListDelegate.h"

#include "Model/Charakter.h"

#include <map>
#include <memory>
#include <tuple>

class Template;
class WriteCharaktersPaneController;

// The list of the characters pane: the characters of the shown revision, those of the caret's scene
// first. Each row offers the character's menu (insert its cue, link it to a book paragraph, highlight
// it, mark it as not speaking, jump to the other panes, find its scenes and sociograms); create, rename
// and delete go through the editor controller.
//
// The order is a tuple compared part by part: linked to the paragraph at the caret first; then in the
// caret's scene, then marked as not speaking there, then by upper-case full name, then by creation
// time, then by the store's identity, so that no two characters are ever equivalent. The sort key is
// worked out once per character and sort pass. Row views are kept for the delegate's life.
class WriteCharactersListDelegate final : public EntityListDelegate<Charakter>
{
public:
    WriteCharactersListDelegate(EditorController &controller, PackageManager &packageManager,
                                SelectionObjects *selectionObjects, WriteCharaktersPaneController &charaktersController,
                                QWidget *window);
    ~WriteCharactersListDelegate() override;

    WriteCharaktersPaneController &charaktersController;

    // (not linked, not in the caret's scene, not marked as not speaking there, upper-case name, creation
    // in ms, the store's identity): the smaller key sorts first.
    using SortKey = std::tuple<bool, bool, bool, QString, qint64, qint64>;
    SortKey sortKey(Charakter &charakter);

    // Inserts a cue of the character at the caret with the template's "Character" item, then a dialogue
    // paragraph with its "Dialogue" item; a missing item skips its step.
    void insertInDocument(Charakter &charakter, const Template &documentTemplate);
    // The same with the document's template.
    void insertInDocument(Charakter &charakter);
    // Puts the caret on the last cue of the character in the scene, or into the scene without one.
    void findInScene(Charakter &charakter, Scene &scene);

    // --- ListViewDelegate
    void beforeSorting() override { m_cache.clear(); }
    bool isSmaller(Charakter *element, Charakter *than) override;
    void destroy(ListView<Charakter> &listView, Charakter *element) override;
    std::shared_ptr<ListRowView> view(ListView<Charakter> &listView, Charakter *element, QSizeF bounds, int row) override;
    bool showActionsGear() override { return true; }
    std::vector<Action> actions(Charakter *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallCharacter"); }
    bool isEditable() override { return true; }
    void whenEdit(Charakter *element, const QString &string) override;
    bool emphasize(Charakter *element) override;
    std::optional<QImage> secondaryIcon(Charakter *element) override;
    QString toolTipOfSecondaryIcon(Charakter *element) override;
    QString labelValue(Charakter *element) override;
    void extraTouchBarItems(TouchBarBuilder &touchbarBuilder) override;
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }


protected:
    Charakter *createAtCaret() override;

private:
    std::map<Charakter *, SortKey> m_cache;
    std::map<Charakter *, std::shared_ptr<DefaultListViewRow<Charakter>>> m_cacheCharView;
};
