#pragma once

#include <functional>
#include <memory>
#include <vector>

class EditorController;
class EditorDelegate;

// The delegates that follow one editor controller's changes, and the walks over them. Delegates are not
// owned: each leaves with remove(); one destroyed while registered is no longer called. Every walk runs
// over a snapshot of the list in which a delegate removed during the walk is skipped. Main thread only.
//
// Made with its controller and living as long; it reaches the controller's dispatcher and shown
// revision only when called, so that it works before and after the controller's components are set.
class EditorDelegates
{
public:
    explicit EditorDelegates(EditorController &controller) : m_controller(controller) {}
    ~EditorDelegates();

    EditorDelegates(const EditorDelegates &) = delete;
    EditorDelegates &operator=(const EditorDelegates &) = delete;

    std::vector<EditorDelegate *> allDelegates() const;
    // An entry with the same editorDelegateId() is registered.
    bool contains(const EditorDelegate &delegate) const;
    // Registers the controller with its dispatcher (again, at the end of its list), then appends the
    // delegate, unless it is registered already and `onlyOnce` is true. Registering it again with
    // `onlyOnce` false lists it twice and logs "TRIED TO ADD EXISTING: ".
    void add(EditorDelegate &delegate, bool onlyOnce);
    // Removes every entry with the delegate's identity; logs "TRIED TO REMOVE NON EXISTING: " when none.
    void remove(EditorDelegate &delegate);
    // Takes the controller off its dispatcher's list: no further change notifications. The delegates stay.
    void kill();
    // Calls each live delegate in list order, over a snapshot of the list.
    void forEachDelegate(const std::function<void(EditorDelegate &)> &call) const;
    // Every page along the chain, for each delegate in turn; or each delegate, for every page in turn.
    void redisplayAllPagesPageMajor() const;
    void redisplayAllPagesDelegateMajor() const;

private:
    struct Entry;
    // The live entries of the list, taken before a walk; an entry removed meanwhile answers false to
    // isLive().
    std::vector<std::shared_ptr<Entry>> snapshot() const;
    static bool isLive(const Entry &entry);

    EditorController &m_controller;
    std::vector<std::shared_ptr<Entry>> m_entries;
};
