#pragma once

#include <QString>

#include <functional>

// What the user is asked when a changed scene heading names a location that the user made or that other
// scenes use: rename that location everywhere, or make the new name a location of this scene only.
struct LocationRenameQuestion
{
    // The existing location's path from the top ("HOUSE - KITCHEN"), the name the heading now gives it,
    // and the number of scenes that use it or a location below it.
    QString fullName;
    QString newName;
    int ocurrences = 0;

    // The texts of the question, localized: its title, its text, and the two answers.
    QString messageText() const;
    QString informativeText() const;
    QString renameText() const;
    QString createNewText() const;
};

enum class LocationRenameAnswer { rename, createNew };

// Asks the location question and answers later (the application shows a sheet; tests script the
// answer). The answer must come exactly once; until it comes, the heading's reaction waits.
class LocationRenamePrompt
{
public:
    virtual ~LocationRenamePrompt();
    virtual void ask(const LocationRenameQuestion &question, std::function<void(LocationRenameAnswer)> answer) = 0;
};
