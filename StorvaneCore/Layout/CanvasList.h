#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class Canvas;

using CanvasPointer = std::shared_ptr<Canvas>;

// The canvases of one proxy, in the order they came: most proxies leave one, which is held in place; a
// second one moves the list into a vector on the heap, so that the many proxies with one canvas or none
// carry no empty vector. Read like a vector (contiguous, indexable); only the canvas
// container changes it.
class CanvasList
{
public:
    CanvasList() = default;
    CanvasList(CanvasList &&other) noexcept
        : m_one(std::move(other.m_one))
        , m_many(std::move(other.m_many))
    {
        other.clear();
    }
    CanvasList &operator=(CanvasList &&other) noexcept
    {
        m_one = std::move(other.m_one);
        m_many = std::move(other.m_many);
        other.clear();
        return *this;
    }
    CanvasList(const CanvasList &) = delete;
    CanvasList &operator=(const CanvasList &) = delete;

    const CanvasPointer *begin() const { return m_many ? m_many->data() : &m_one; }
    const CanvasPointer *end() const { return begin() + size(); }
    std::size_t size() const { return m_many ? m_many->size() : (m_one ? 1 : 0); }
    bool empty() const { return size() == 0; }
    const CanvasPointer &operator[](std::size_t index) const { return begin()[index]; }
    // The canvas at the index; an index outside the list is a fault of the caller.
    const CanvasPointer &at(std::size_t index) const;
    const CanvasPointer &front() const { return at(0); }
    const CanvasPointer &back() const { return at(size() - 1); }
    std::vector<CanvasPointer> toVector() const { return std::vector<CanvasPointer>(begin(), end()); }

    // The canvas must not be null.
    void push_back(CanvasPointer canvas);
    void clear()
    {
        m_one.reset();
        m_many.reset();
    }

private:
    CanvasPointer m_one;                                // the only canvas, while there is at most one
    std::unique_ptr<std::vector<CanvasPointer>> m_many; // every canvas, once there are two or more
};
