#pragma once

#include <QString>
#include <memory>

namespace lirwen {

// A range of text in UTF-16 code units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// A position in a text as a client's text markers give it; opaque outside that client.
struct TextMarker {
    qint64 token = 0;
    friend bool operator==(const TextMarker &, const TextMarker &) = default;
};

struct TextMarkerRange {
    TextMarker start;
    TextMarker end;
    friend bool operator==(const TextMarkerRange &, const TextMarkerRange &) = default;
};

// One element of another application's accessibility tree: a handle whose node belongs to
// the client that made it. Copies share the node; equal handles name the same element.
class AccessibilityElement {
public:
    class Node {
    public:
        virtual ~Node() = default;
        virtual bool sameElement(const Node &other) const { return this == &other; }
    };

    AccessibilityElement() = default;
    explicit AccessibilityElement(std::shared_ptr<Node> node)
        : m_node(std::move(node))
    {
    }

    bool isNull() const { return !m_node; }
    // The node as the client's own type; null for another client's node.
    template <typename T> T *as() const { return dynamic_cast<T *>(m_node.get()); }

    friend bool operator==(const AccessibilityElement &a, const AccessibilityElement &b)
    {
        if (!a.m_node || !b.m_node)
            return a.m_node == b.m_node;
        return a.m_node->sameElement(*b.m_node);
    }

private:
    std::shared_ptr<Node> m_node;
};

} // namespace lirwen
