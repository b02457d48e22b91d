/*
 * Each rearranging function builds the wanted sequence in a list of its own and hands it to
 * renumber, the one place that writes orders; the caller's vector stays as it was, so it no longer
 * matches the orders afterwards.
 */
#include "Kit/Media/MediaOrder.h"

#include "Model/Media.h"

#include <algorithm>

namespace MediaOrder {

void renumber(const std::vector<Media *> &inOrder)
{
    // Media already at their position are not written, so they do not count as changed.
    for (int position = 0; position < int(inOrder.size()); ++position)
        if (inOrder[position]->order() != position)
            inOrder[position]->setOrder(position);
}

void append(const std::vector<Media *> &inOrder, Media &added)
{
    std::vector<Media *> list;
    for (Media *media : inOrder)
        if (media != &added)
            list.push_back(media);
    list.push_back(&added);
    renumber(list);
}

void insert(const std::vector<Media *> &inOrder, Media &added, int position)
{
    std::vector<Media *> list;
    for (Media *media : inOrder)
        if (media != &added)
            list.push_back(media);
    // The position counts in the list without the added media: X at 1 in A, B, C gives A, X, B, C,
    // and 9 is taken as 3.
    position = std::clamp(position, 0, int(list.size()));
    list.insert(list.begin() + position, &added);
    renumber(list);
}

bool move(const std::vector<Media *> &inOrder, int from, int to)
{
    const int count = int(inOrder.size());
    if (from < 0 || from >= count || to < 0 || to > count || from == to)
        return false;
    // Before the one at `to`: with every order doubled, 2·to − 1 lies just below it.
    std::vector<std::pair<qint64, Media *>> keyed;
    // Moving 0 to 2 in A, B, C, D gives A the key 3 beside 2, 4 and 6, hence B, A, C, D. The odd
    // key never ties with an even one. Moving to from + 1 keeps the arrangement, yet answers true.
    for (int position = 0; position < count; ++position)
        keyed.emplace_back(position == from ? 2LL * to - 1 : 2LL * position, inOrder[position]);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Media *> list;
    for (const auto &[key, media] : keyed)
        list.push_back(media);
    renumber(list);
    return true;
}

void setMain(const std::vector<Media *> &inOrder, Media &main)
{
    std::vector<Media *> list{&main};
    for (Media *media : inOrder)
        if (media != &main)
            list.push_back(media);
    renumber(list);
}

std::vector<Media *> sorted(std::vector<Media *> media)
{
    // Media with equal orders keep the sequence they came in.
    std::stable_sort(media.begin(), media.end(), [](const Media *a, const Media *b) { return a->order() < b->order(); });
    return media;
}

} // namespace MediaOrder
