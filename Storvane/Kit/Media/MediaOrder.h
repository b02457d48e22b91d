#pragma once

#include <set>
#include <vector>

class Media;

// How the gallery keeps `order` equal to the positions it shows. Each function takes the owner's media
// as the gallery shows them (ascending order) and leaves the orders 0…n−1 in the new arrangement, the
// lowest being the main picture. Main thread only; the caller runs them inside one undo step.
namespace MediaOrder {

// Gives every media its position as its order.
void renumber(const std::vector<Media *> &inOrder);
// A new media goes last.
void append(const std::vector<Media *> &inOrder, Media &added);
// A new media goes to `position` (0…count); the ones from there on move one up. `inOrder` may hold the
// added one or not.
void insert(const std::vector<Media *> &inOrder, Media &added, int position);
// The media at `from` goes just before the one now at `to` (after the last when `to` is the count).
// False, and nothing changed, when `from` is no position of the list, `to` is past its end or both
// are the same.
bool move(const std::vector<Media *> &inOrder, int from, int to);
// The media goes first; the others keep their relative order.
void setMain(const std::vector<Media *> &inOrder, Media &main);
// Deletes the media at the positions (as they stood before the first deletion; positions past the
// list, such as the placeholder's, are skipped) through `remove`, then renumbers the rest. Answers
// the media left, in order.
template<class Remove>
std::vector<Media *> removeAt(const std::vector<Media *> &inOrder, const std::set<int> &positions, Remove remove)
{
    std::vector<Media *> kept;
    std::vector<Media *> gone;
    for (int position = 0; position < int(inOrder.size()); ++position)
        (positions.count(position) ? gone : kept).push_back(inOrder[position]);
    for (Media *media : gone)
        remove(*media);
    renumber(kept);
    return kept;
}
// Stably sorted by ascending order, as the owners list their media.
std::vector<Media *> sorted(std::vector<Media *> media);

} // namespace MediaOrder
