#pragma once

#include "Kit/Lists/EmbeddedListViewController.h"

#include "Model/Charakter.h"

class SelectionObjects;

// Embeds a list of the characters of the controller's revision, filling the view. reload(revision)
// shows the characters of another revision and selects the first; without any, the selection stays.
class CharacterListViewController : public ReportListViewController<Charakter>
{
    Q_OBJECT

public:
    explicit CharacterListViewController(QWidget *parent = nullptr);

    // Kept for the owner.
    SelectionObjects *selectionObjects = nullptr;
    // True between appearing and disappearing.
    bool visible = false;
    // The list paints no background of its own; read when the view loads.
    bool transparent = true;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
};
