#pragma once

#include "history/DictationItem.h"

#include <QList>
#include <QMetaType>
#include <QSharedData>
#include <QSharedDataPointer>
#include <compare>
#include <initializer_list>
#include <iterator>

namespace lirwen {

// Dictations in an order, each entry shared: a copy of the list, a part of it or a list
// made of some of its entries holds a pointer per entry, never a copy of one. A long history
// is then in memory once, however many lists show it (the store's, a projection's, a
// period's, a page's rows), and a list held elsewhere costs a pointer per entry to copy when
// it changes. An entry changed through one list is copied first: the others keep theirs.
class DictationItemList {
    struct Entry : QSharedData {
        explicit Entry(DictationItem value)
            : item(std::move(value))
        {
        }
        DictationItem item;
    };
    using Handle = QSharedDataPointer<Entry>;

public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = DictationItem;
        using difference_type = qsizetype;
        using pointer = const DictationItem *;
        using reference = const DictationItem &;

        const_iterator() = default;
        reference operator*() const { return (*m_at)->item; }
        pointer operator->() const { return &(*m_at)->item; }
        reference operator[](difference_type n) const { return m_at[n]->item; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        const_iterator &operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator was = *this;
            --m_at;
            return was;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_at -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_at - b.m_at; }
        friend bool operator==(const_iterator, const_iterator) = default;
        friend auto operator<=>(const_iterator, const_iterator) = default;

    private:
        friend class DictationItemList;
        explicit const_iterator(const Handle *at)
            : m_at(at)
        {
        }
        const Handle *m_at = nullptr;
    };
    using iterator = const_iterator; // entries change through mutableAt() or replace()
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using value_type = DictationItem;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = const DictationItem &;
    using const_reference = const DictationItem &;

    DictationItemList() = default;
    DictationItemList(std::initializer_list<DictationItem> items);
    explicit DictationItemList(QList<DictationItem> items);

    qsizetype size() const { return m_entries.size(); }
    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool empty() const { return m_entries.isEmpty(); }

    const DictationItem &at(qsizetype i) const { return m_entries.at(i)->item; }
    const DictationItem &operator[](qsizetype i) const { return m_entries.at(i)->item; }
    // A copy of entry `i`, or a default one outside the list.
    DictationItem value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : DictationItem {}; }
    const DictationItem &first() const { return m_entries.constFirst()->item; }
    const DictationItem &constFirst() const { return first(); }
    const DictationItem &last() const { return m_entries.constLast()->item; }
    const DictationItem &constLast() const { return last(); }
    // The entry to change in place; copied first when another list shares it.
    DictationItem &mutableAt(qsizetype i) { return m_entries[i]->item; }

    const_iterator begin() const { return const_iterator(m_entries.constData()); }
    const_iterator end() const { return const_iterator(m_entries.constData() + m_entries.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator crbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator crend() const { return const_reverse_iterator(begin()); }

    void reserve(qsizetype size) { m_entries.reserve(size); }
    void clear() { m_entries.clear(); }
    void append(DictationItem item) { m_entries.append(Handle(new Entry(std::move(item)))); }
    void append(const DictationItemList &other) { m_entries.append(other.m_entries); }
    void append(DictationItemList &&other) { m_entries.append(std::move(other.m_entries)); }
    void prepend(DictationItem item) { m_entries.prepend(Handle(new Entry(std::move(item)))); }
    void insert(qsizetype i, DictationItem item) { m_entries.insert(i, Handle(new Entry(std::move(item)))); }
    void replace(qsizetype i, DictationItem item) { m_entries.replace(i, Handle(new Entry(std::move(item)))); }
    DictationItemList &operator<<(DictationItem item)
    {
        append(std::move(item));
        return *this;
    }
    // Entry `i` of `other`, shared.
    void appendFrom(const DictationItemList &other, qsizetype i) { m_entries.append(other.m_entries.at(i)); }
    void prependFrom(const DictationItemList &other, qsizetype i) { m_entries.prepend(other.m_entries.at(i)); }
    void insertFrom(qsizetype i, const DictationItemList &other, qsizetype j)
    {
        m_entries.insert(i, other.m_entries.at(j));
    }
    void replaceFrom(qsizetype i, const DictationItemList &other, qsizetype j)
    {
        m_entries.replace(i, other.m_entries.at(j));
    }
    void removeAt(qsizetype i) { m_entries.removeAt(i); }
    void remove(qsizetype i, qsizetype n = 1) { m_entries.remove(i, n); }
    void move(qsizetype from, qsizetype to) { m_entries.move(from, to); }
    DictationItem takeLast()
    {
        DictationItem item = last();
        m_entries.removeLast();
        return item;
    }
    template <typename Predicate> qsizetype removeIf(Predicate pred)
    {
        return m_entries.removeIf([&pred](const Handle &entry) { return pred(entry.constData()->item); });
    }

    // The entries `pred` keeps, shared, in order.
    template <typename Predicate> DictationItemList filtered(Predicate pred) const
    {
        DictationItemList kept;
        for (const Handle &entry : m_entries) {
            if (pred(entry.constData()->item))
                kept.m_entries.append(entry);
        }
        return kept;
    }
    DictationItemList mid(qsizetype pos, qsizetype length = -1) const;
    DictationItemList first(qsizetype n) const { return mid(0, n); }
    // Sorts by moving pointers; equal entries keep their order.
    template <typename Less> void stableSort(Less less)
    {
        std::stable_sort(m_entries.begin(), m_entries.end(),
            [&less](const Handle &a, const Handle &b) { return less(a.constData()->item, b.constData()->item); });
    }

    bool isDetached() const { return m_entries.isDetached(); }
    bool isSharedWith(const DictationItemList &other) const { return m_entries.isSharedWith(other.m_entries); }
    // Whether entry `i` and entry `j` of `other` are one shared entry.
    bool sharesEntry(qsizetype i, const DictationItemList &other, qsizetype j) const
    {
        return m_entries.at(i).constData() == other.m_entries.at(j).constData();
    }
    // Whether they are equal; a shared entry is, without a look at its contents.
    bool entryEquals(qsizetype i, const DictationItemList &other, qsizetype j) const
    {
        return sharesEntry(i, other, j) || at(i) == other.at(j);
    }
    QList<DictationItem> toList() const;

    DictationItemList &operator+=(const DictationItemList &other)
    {
        append(other);
        return *this;
    }
    friend DictationItemList operator+(DictationItemList a, const DictationItemList &b) { return a += b; }
    // Shared entries are equal without a look at their contents.
    friend bool operator==(const DictationItemList &a, const DictationItemList &b);

private:
    QList<Handle> m_entries;
};

} // namespace lirwen

Q_DECLARE_TYPEINFO(lirwen::DictationItemList, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(lirwen::DictationItemList)
