#pragma once

#include "Text/TextAttributes.h"
#include "Text/TextRange.h"

#include <QList>
#include <QSharedData>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MutableAttributedString;

// Text with attributes: a QString and runs of attributes over it. Ranges and indices are UTF-16 units;
// count characters with TextUnits. Runs cover the text without gaps, are never empty, and two neighbours
// never carry equal attributes, so that two strings are equal exactly when text and attributes are.
// A value: copies share their data until one of them changes. The value is one pointer to a block holding
// the text and its runs (none for the empty string), so that a QVariant, as the object store keeps texts
// in, holds it inline; the usual text of one run keeps that run in the block too, without a list of its own.
// Cost: finding the run of an index takes O(log runs). An edit costs the runs and text it replaces plus
// moving what follows it, so appending, as readers do piece by piece, takes amortised constant time.
class AttributedString
{
public:
    struct Run
    {
        TextRange range;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const TextAttributes &attributes = {});

    const QString &string() const { return data().text; }
    qsizetype length() const { return data().text.size(); }
    bool isEmpty() const { return length() == 0; }
    TextRange wholeRange() const { return {0, length()}; }
    // A hash of the characters alone, not their attributes: equal strings have equal hashes. It mixes the
    // length with the first and the last characters only, so that a long paragraph costs no more than a
    // short one and texts alike at both ends share theirs (a table's equality tells them apart). Worked
    // out once per block of characters and kept with it, so that caches keyed by texts that live on (a
    // layout's paragraphs) read no character again. Thread-safe.
    std::size_t characterHash() const;

    // The run holding the UTF-16 index; an index outside the text answers an empty run at the end.
    Run runAt(qsizetype index) const;
    TextAttributes attributesAt(qsizetype index) const { return runAt(index).attributes; }
    QList<Run> runs() const;
    qsizetype runCount() const { return data().runCount(); }

    // Ranges reaching outside the text are cut to it.
    AttributedString attributedSubstring(TextRange range) const;
    MutableAttributedString mutableCopy() const;

    // The upper-case form of each run's text with the run's attributes. Upper-casing may change a run's
    // length (ß becomes SS); the runs are rebuilt on the result, so they stay aligned with it.
    AttributedString upperCased() const;
    // What replacing the whole of this string by the plain text gives, without copying this string's text
    // and runs first to change them: the text in the attributes of this string's first character, which
    // it shares (the default attributes when this string is empty).
    AttributedString withTextInFirstAttributes(const QString &text) const;

    // One line per run, for test failures and the log.
    QString debugDescription() const;

    friend bool operator==(const AttributedString &a, const AttributedString &b);
    friend bool operator!=(const AttributedString &a, const AttributedString &b) { return !(a == b); }

protected:
    friend class MutableAttributedString;

    using SharedAttributes = std::shared_ptr<const TextAttributes>;
    // Equal attributes, found without reading them when they are shared.
    static bool sameAttributes(const SharedAttributes &a, const SharedAttributes &b) { return a == b || *a == *b; }

    // Each run knows its start, so that the run of an index is found by binary search: the first run
    // starts at 0 and each further one where its predecessor ends. Runs share their attributes, never
    // null, with the runs they were copied from and split off, so that runs are small and copying them
    // copies no attributes; a change of attributes replaces the run's pointer.
    struct StoredRun
    {
        qsizetype start;
        qsizetype length;
        SharedAttributes attributes;

        qsizetype end() const { return start + length; }
        bool sameAttributes(const StoredRun &other) const
        {
            return AttributedString::sameAttributes(attributes, other.attributes);
        }
    };

    using StoredRuns = std::vector<StoredRun>;

    // The usual text of one run keeps only that run's attributes, its start and length being those of
    // the text, so that the block of such a text is no larger than a small allocation.
    struct Data : QSharedData
    {
        Data() = default;
        Data(const Data &other);
        Data &operator=(const Data &) = delete;

        // characterHash() once worked out, 0 before; in the room the count leaves before the text. A
        // change of the text clears it (MutableAttributedString::mutableData).
        mutable std::atomic<quint32> characterHash{0};
        QString text;
        // The attributes of a text of one run; null when the text is empty or `runs` holds its runs.
        SharedAttributes onlyRun;
        // The runs of a text of two runs or more; null otherwise.
        std::unique_ptr<StoredRuns> runs;

        qsizetype runCount() const { return runs ? qsizetype(runs->size()) : (onlyRun ? 1 : 0); }
        qsizetype startOf(qsizetype run) const { return runs ? (*runs)[std::size_t(run)].start : 0; }
        qsizetype lengthOf(qsizetype run) const { return runs ? (*runs)[std::size_t(run)].length : text.size(); }
        const SharedAttributes &attributesOf(qsizetype run) const
        {
            return runs ? (*runs)[std::size_t(run)].attributes : onlyRun;
        }
        // Takes the runs, in the form of one run when there is one.
        void setRuns(StoredRuns &&all);
    };

    const Data &data() const { return d ? *d : emptyData(); }
    // The empty string's data, for the string that has no block.
    static const Data &emptyData();
    TextRange clamped(TextRange range) const;
    // The index of the run holding `index`, which lies inside the text.
    qsizetype runIndexAt(qsizetype index) const;

    // Null for the empty string; shared by the copies of this string until one changes.
    QExplicitlySharedDataPointer<Data> d;
};

// Relocatable, so that a QVariant holds an attributed string in its own storage.
Q_DECLARE_TYPEINFO(AttributedString, Q_RELOCATABLE_TYPE);

// The left text followed by the right one.
MutableAttributedString operator+(const AttributedString &left, const AttributedString &right);

// The form of AttributedString that changes in place; the editor's typing path works on it.
class MutableAttributedString : public AttributedString
{
public:
    MutableAttributedString() = default;
    explicit MutableAttributedString(const QString &text, const TextAttributes &attributes = {});
    MutableAttributedString(const AttributedString &other);

    // Plain text takes the attributes of the first replaced character, or, when nothing is replaced,
    // those of the character before the range (the first character's at the start).
    void replace(TextRange range, const QString &text);
    void replace(TextRange range, const AttributedString &text);
    void insert(qsizetype location, const QString &text) { replace({location, 0}, text); }
    void insert(qsizetype location, const AttributedString &text) { replace({location, 0}, text); }
    void append(const AttributedString &text) { replace({length(), 0}, text); }
    void remove(TextRange range) { replace(range, AttributedString()); }

    void setAttributes(const TextAttributes &attributes, TextRange range);
    // Calls `change` once for each run inside the range, on attributes it may change.
    void modifyAttributes(TextRange range, const std::function<void(TextAttributes &)> &change);

    void setFont(const Font &font, TextRange range);
    void setForegroundColor(const QColor &color, TextRange range);
    void setParagraphStyle(const ParagraphStyle &style, TextRange range);
    void setCustomAttribute(const QString &name, const QString &value, TextRange range);
    // A standard attribute (TextAttributes::fontName, ...) or a custom one.
    void removeAttribute(const QString &name, TextRange range);

private:
    // This string's own block, made or detached from its copies first, for a change.
    Data &mutableData();
    // The runs of this string's own block as a list, a text of one run included; compactRuns() takes
    // a list of one run back into the block.
    StoredRuns &expandedRuns();
    void compactRuns();
    // Replaces the range when it lies inside one run and `source` is one run of that run's attributes:
    // then only that run's length changes (typing, or a reader continuing the last run). False, and
    // nothing changed, otherwise.
    bool replaceInsideRun(TextRange cut, const AttributedString &source);
    // Splits the run that holds `offset`, so that a run starts there; answers that run's index
    // (the number of runs when `offset` is the end).
    qsizetype splitAt(qsizetype offset);
    // Joins neighbours with equal attributes among the runs from `first` to `last`.
    void mergeRuns(qsizetype first, qsizetype last);
    // Moves the starts of the runs from `first` on by `delta` after the text before them changed length.
    void shiftStarts(qsizetype first, qsizetype delta);
};

Q_DECLARE_TYPEINFO(MutableAttributedString, Q_RELOCATABLE_TYPE);
