#pragma once

#include "listbarcoding/ListFileStamp.h"
#include "listbarcoding/ListSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace platform {
class FileMapping;
}

namespace listbarcoding {

// A text list's bytes, mapped (or read) once and kept as they are, with a sparse index of where lines start (every
// 64th line, so the index stays small even for a list of empty lines). Lines are decoded one at a time
// when asked for, so the list is never held twice in memory; reading lines in order costs one pass.
// A line ends at a line feed, a carriage return, or a carriage return followed by a line feed; each
// line's own break is kept so that the list can be written back with the same bytes.
class TextListFile
{
public:
    enum class LoadStatus { Ok, CannotRead, TooLarge };

    // Lists up to this size are read (2 GiB less one byte, so that every line number fits an int);
    // larger ones are refused before reading.
    static qint64 maxBytes();
    static void setMaxBytes(qint64 bytes); // tests only; 0 puts the default back

    [[nodiscard]] LoadStatus load(const QString &path);
    // The file as it was when load() began reading it; not valid for lists made in memory.
    const ListFileStamp &stamp() const { return m_stamp; }
    // True when another program cut the file short after it was loaded: the lines past its new end then read as
    // NUL bytes, and nothing read from them may be used.
    bool cutShort() const;
    void setBytes(QByteArray bytes); // for lists made in memory

    // Strict UTF-8 when the bytes are well-formed UTF-8, else the single-byte code page.
    TextEncoding detectEncoding() const { return m_strictUtf8 ? TextEncoding::Utf8 : TextEncoding::SingleByte; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }
    TextEncoding encoding() const { return m_encoding; }
    bool containsNul() const { return m_hasNul; }
    bool containsQuote() const { return m_hasQuote; } // a double quote anywhere
    // A UTF-8 byte-order mark at the start: kept out of line 0 and written back as found.
    bool hasByteOrderMark() const { return m_encoding == TextEncoding::Utf8 && m_bomLength > 0; }
    // True when read as UTF-8 the list has no line at all: no bytes, or nothing but the byte-order mark.
    bool emptyAsUtf8() const { return m_bytes.size() == m_bomLength; }

    int lineCount() const { return m_lineCount; }
    QString line(int i) const; // "" when out of range
    // Line i's own bytes without its break (and without the file's byte-order mark); empty when out of range.
    QByteArrayView lineBytes(int i) const;
    // Lines first..last as they stand in the file, with the breaks between them but not the one after last.
    QByteArrayView linesBytes(int first, int last) const;
    QByteArray lineBreak(int i) const;         // the line's own break bytes ("" for a last line without one)
    QByteArrayView lineBreakView(int i) const; // the same bytes without a copy, valid while the file is loaded
    // Line i's bytes (as lineBytes) and its break (as lineBreakView), found together: a run reads every line
    // this way, one after the other, and each line's bounds then come from the line before. Both are empty when
    // i is out of range.
    struct LineView
    {
        QByteArrayView content;
        QByteArrayView lineBreak;
    };
    LineView lineView(int i) const;
    qint64 size() const { return m_bytes.size(); }

private:
    static constexpr int checkpointEvery = 64;
    void adopt(QByteArray bytes, std::shared_ptr<platform::FileMapping> mapping);
    // One pass over the bytes: line starts, UTF-8 check, and which of the bytes that matter occur.
    void index();
    void indexBreak(qint64 at, qint64 &lineStart, qint64 &lines);
    qint64 startOf(int i) const;
    qint64 nextStart(qint64 start) const; // where the line after the one starting at start begins
    qint64 startOfNext(int i) const;      // nextStart of line i, found once per line
    qint64 contentStart(int i) const;
    qint64 contentEnd(int i) const;
    // Where the break of the line whose content starts at start and whose next line starts at next begins.
    qint64 breakStart(qint64 start, qint64 next) const;

    QByteArray m_bytes;                               // over the mapping when the file is mapped
    std::shared_ptr<platform::FileMapping> m_mapping; // shared by the copies of this list
    ListFileStamp m_stamp;
    std::vector<qint64> m_checkpoints; // start of line 0, 64, 128, ...
    int m_lineCount = 0;
    mutable int m_cursorLine = -1; // the last line looked up, for reading in order
    mutable qint64 m_cursorStart = 0;
    mutable qint64 m_cursorNext = -1; // where the line after the cursor line starts; -1 until found
    int m_bomLength = 0;
    bool m_strictUtf8 = true;
    bool m_hasNul = false;
    bool m_hasQuote = false;
    bool m_hasCr = false; // lines may end in carriage returns, not only line feeds
    TextEncoding m_encoding = TextEncoding::Utf8;
};

} // namespace listbarcoding
