#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// A growing array kept in fixed-size chunks: growing never copies what is already there, so a table of millions of
// elements needs no second copy of itself while it grows, and holds at most one chunk it does not use. Elements stay
// where they are until the array is truncated.
namespace workbook {

template <typename T> class ChunkedArray
{
public:
    static constexpr int chunkBits = 14;
    static constexpr qint64 chunkSize = qint64(1) << chunkBits;

    qint64 size() const { return m_size; }
    T &operator[](qint64 i) { return m_chunks[size_t(i >> chunkBits)][size_t(i & (chunkSize - 1))]; }
    const T &operator[](qint64 i) const { return m_chunks[size_t(i >> chunkBits)][size_t(i & (chunkSize - 1))]; }

    void push_back(const T &value)
    {
        if (m_size == qint64(m_chunks.size()) * chunkSize)
            m_chunks.push_back(std::make_unique<T[]>(size_t(chunkSize)));
        (*this)[m_size++] = value;
    }

    // Keeps the first `size` elements and releases the chunks past them.
    void truncate(qint64 size)
    {
        if (size >= m_size)
            return;
        m_size = size;
        m_chunks.resize(size_t((size + chunkSize - 1) >> chunkBits));
    }

    void clear() { truncate(0); }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    qint64 m_size = 0;
};

} // namespace workbook
