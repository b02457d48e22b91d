#pragma once

#include "Kit/Lists/ListViewDelegate.h"

class Scene;
class SceneListViewController;

// What the lists of the scene choosers share: the script's scenes in story order under a search field,
// one row of the default look each, and a click that chooses the row's scene. The chooser behind a list
// answers chosen(); what a double click does, how a scene is labelled and which scenes show stay with it.
class SceneChooserDelegate : public ListViewDelegate<Scene>
{
public:
    SceneChooserDelegate(EditorController &controller, QWidget *parentView, PackageManager &packageManager);

    std::vector<ListViewDelegateAttribute> with() override { return {ListViewDelegateAttribute::filter}; }
    qreal rowHeight() override { return 26; }
    SelectionObjectsKind selectionObjectsKind() override;
    bool acceptsClick() override { return true; }
    bool acceptsDoubleClick() override { return true; }
    void clicked(Scene *element) override;
    bool isSmaller(Scene *element, Scene *than) override;

    // A chooser's list of the script's scenes with this delegate, without create and destroy buttons;
    // null when the interface makes no scene list.
    static SceneListViewController *makeList(std::unique_ptr<SceneChooserDelegate> delegate);

protected:
    // The writer chose the scene.
    virtual void chosen(Scene *scene) = 0;
    // The scene's title without its interior/exterior part, or the name of a scene (a section in a book)
    // without a heading.
    QString titleOf(Scene *element) const;
};
