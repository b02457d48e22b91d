#pragma once

// The kinds of planning objects that panes and inspectors select and point at: idea cards and their
// arrows, boards, sociograms with their nodes and relations, scenes, characters, locations, props,
// revisions, notes, search strings and a few markers. The kinds carry no numbers of their own: they are
// compared by case, and the declaration order is the order in which every walk over the kinds runs.
enum class SelectionObjectsKind {
    ideaCard,
    ideaRelation,
    ellipsis,
    altDialog,
    pageBreak,
    ideaImage,
    nothing,
    ideaTimeline,
    kindIdeaCollection,
    ideaTitleCard,
    sociogram,
    sociogramRelation,
    sociogramNode,
    scene,
    aggregation,
    character,
    location,
    props,
    revision,
    organizeProps,
    noteScript,
    noteGeneral,
    noteAttribute,
    searchString,
};
