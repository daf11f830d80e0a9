#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Many cell texts kept in one block of memory instead of one allocation each: a text is added once and then found by
// the offset append() gave it. Texts are held as UTF-8, or as UTF-16 when they hold a character UTF-8 cannot carry (a
// lone surrogate), so that every text comes back exactly as it went in.
namespace workbook {

class TextArena
{
public:
    qint64 append(QStringView text);
    QString text(qint64 offset) const;
    // The text as QString::toUtf8() gives it; refers into the arena until the next append().
    QByteArray utf8(qint64 offset) const;
    bool isEmpty(qint64 offset) const;
    // The bytes the texts take, each text at most seven times written out with XML escapes.
    qint64 byteSize() const { return m_bytes.size(); }
    void clear() { m_bytes.clear(); }

private:
    QByteArray m_bytes; // per text: a qint64 header (byte length times 2, plus 1 for UTF-16), then the bytes
};

} // namespace workbook
