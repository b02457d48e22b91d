#pragma once

#include <QImage>

// The characters page's pictures: the application's own of the same name when it ships one, else drawn
// here.
namespace CharactersPictures {

// "IconBigCharacter": the character's portrait while it has no picture of its own.
QImage bigCharacter();
// "NoCharacters": the picture of the page while the document has no characters.
QImage noCharacters();

} // namespace CharactersPictures
