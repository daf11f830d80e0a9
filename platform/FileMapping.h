#pragma once

#include <QtGlobal>

#include <memory>

class QFile;

namespace platform {

// A file's bytes mapped into memory read-only instead of read into it: nothing is copied, and the pages are the
// system's own file cache. Should another program cut the file short while it is mapped, reading past its new
// end would stop the application with a bus error; here those pages read as zeros instead, and cutShort() turns
// true, so that what was read from them can be refused.
class FileMapping
{
public:
    // The first size bytes of the open file, or nullptr when they cannot be mapped (an empty file, a file
    // system without mappings, no room in the address space): the caller then reads the file instead.
    static std::unique_ptr<FileMapping> map(QFile &file, qint64 size);

    ~FileMapping();
    FileMapping(const FileMapping &) = delete;
    FileMapping &operator=(const FileMapping &) = delete;

    const char *data() const { return m_data; }
    qint64 size() const { return m_size; }
    // True once a page past the file's end was touched: the file was cut short after it was mapped.
    bool cutShort() const;

private:
    FileMapping(const char *data, qint64 size, int slot) : m_data(data), m_size(size), m_slot(slot) {}

    const char *m_data;
    qint64 m_size;
    int m_slot; // this mapping's entry among those the bus-error handler knows
};

} // namespace platform
