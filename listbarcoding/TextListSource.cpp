#include "listbarcoding/TextListSource.h"

#include "engine/FileReplacement.h"
#include "listbarcoding/RunMessages.h"
#include "listbarcoding/TextCodec.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <sys/stat.h>
#endif

namespace listbarcoding {

TextListSource::TextListSource(QString path, QString listType, TextListFile file, int fieldCount)
    : m_path(std::move(path)), m_listType(std::move(listType)), m_file(std::move(file)), m_fieldCount(fieldCount),
      m_family(TextListFormat::family(m_listType)), m_headerLine(TextListFormat::hasHeaderLine(m_listType))
{
    indexRecords();
}

namespace {

enum class LineEnd { Closed, Open, Malformed };

// Scans one line of a comma list for a quoted field left open at its end. inQuote: the line continues a
// quoted field of the lines before. Only the double quote, the comma and line breaks matter, and they are the
// same bytes in UTF-8 and in the code page. A continued field whose closing quote is followed by anything but
// a comma or the end of the line is malformed: its record is then not joined.
LineEnd scanCommaLine(QByteArrayView line, bool inQuote)
{
    const qsizetype n = line.size();
    qsizetype pos = 0;
    bool continued = inQuote;
    while (true) {
        if (!inQuote) {
            if (pos >= n)
                return LineEnd::Closed;
            const char c = line.at(pos);
            if (c == ',') {
                ++pos;
                continue;
            }
            if (c != '"') {
                while (pos < n && line.at(pos) != ',')
                    ++pos;
                if (pos >= n)
                    return LineEnd::Closed;
                ++pos;
                continue;
            }
            ++pos;
            inQuote = true;
        }
        while (pos < n) {
            if (line.at(pos) == '"') {
                if (pos + 1 < n && line.at(pos + 1) == '"') {
                    pos += 2;
                    continue;
                }
                break;
            }
            ++pos;
        }
        if (pos >= n)
            return LineEnd::Open;
        // The closing quote, then the character after it (normally the comma).
        if (continued && pos + 1 < n && line.at(pos + 1) != ',')
            return LineEnd::Malformed;
        continued = false;
        inQuote = false;
        pos += 2;
    }
}

} // namespace

int TextListSource::recordLastLine(const TextListFile &file, int firstLine, ListFamily family)
{
    if (family != ListFamily::Comma || firstLine < 0 || firstLine >= file.lineCount() ||
        !file.lineBytes(firstLine).contains('"'))
        return firstLine;
    LineEnd end = scanCommaLine(file.lineBytes(firstLine), false);
    int last = firstLine;
    while (end == LineEnd::Open) {
        if (last + 1 >= file.lineCount())
            return firstLine;
        ++last;
        end = scanCommaLine(file.lineBytes(last), true);
    }
    return end == LineEnd::Closed ? last : firstLine;
}

QString TextListSource::recordText(const TextListFile &file, int firstLine, int lastLine)
{
    QString text = file.line(firstLine);
    for (int i = firstLine + 1; i <= lastLine; ++i)
        text += QString::fromLatin1(file.lineBreakView(i - 1)) + file.line(i);
    return text;
}

void TextListSource::indexRecords()
{
    m_joined.clear();
    const int lines = m_file.lineCount();
    m_recordTotal = lines;
    if (m_family != ListFamily::Comma || !m_file.containsQuote())
        return;
    int index = 0;
    for (int line = 0; line < lines; ++line, ++index) {
        const int last = recordLastLine(m_file, line, m_family);
        if (last != line) {
            m_joined.push_back({index, {line, last}});
            m_recordTotal -= last - line;
            line = last;
        }
    }
}

TextListSource::Lines TextListSource::linesOf(int index) const
{
    // The last joined record at or before the index; records after it take one line each.
    const auto after = std::upper_bound(m_joined.cbegin(), m_joined.cend(), index,
                                        [](int i, const Joined &joined) { return i < joined.index; });
    if (after == m_joined.cbegin())
        return {index, index};
    const Joined &joined = *(after - 1);
    if (joined.index == index)
        return joined.lines;
    const int line = joined.lines.last + (index - joined.index);
    return {line, line};
}

int TextListSource::recordCount() const
{
    if (m_fieldCount <= 0)
        return 0;
    return m_recordTotal - (m_headerLine ? 1 : 0);
}

QStringList TextListSource::browseRecord(int position)
{
    if ((position == 0 && !browsesColumnNames()) || position < 0 || position > recordCount())
        return TextListFormat::parseAsciiRecord(m_fieldCount, QString(), m_family);
    return TextListFormat::parseAsciiRecord(m_fieldCount, textOf(linesOf(indexOfRecord(position))), m_family);
}

bool TextListSource::doBeginRun(const RunOptions &options, QString *error)
{
    m_options = options;
    m_writeFailed = false;
    m_lastRead = -1;
    // Another program may have saved the list while the column dialog was open: its new contents must not be
    // replaced by the barcoded old ones, and old records must not be matched with a changed list.
    if (m_file.stamp().changed(m_path)) {
        if (error)
            *error = listChangedWarning(m_path);
        return false;
    }
    if (!options.intoList) {
        m_separate = std::make_unique<SeparateResultsFile>(m_family, options.trackingApplies, options.trackingOn);
        return m_separate->open(options.outputPath, m_headerLine, error);
    }
    m_temp.setFileName(options.outputPath);
    // Unbuffered: the lines are gathered in m_output and written in large pieces, so that they are copied once
    // on their way to the file instead of passing through the file's own small buffer as well.
    if (!m_temp.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error = outputCreateWarning();
        return false;
    }
    m_output.resize(kOutputPiece + (1 << 16));
    m_outputUsed = 0;
    if (m_file.hasByteOrderMark())
        appendOutput("\xEF\xBB\xBF");
    if (m_headerLine) {
        const Lines header = linesOf(0);
        const QString line =
            TextListFormat::outputHeader(textOf(header), m_family, options.addColumns, options.columns.barcode,
                                         options.columns.tracking, options.trackingApplies, options.trackingOn);
        return writeOutputLine(line, m_file.lineBreakView(header.last));
    }
    return true;
}

bool TextListSource::readInto(int r, const std::vector<bool> *used, QStringList &fields)
{
    m_lastRead = r;
    m_lastLines = linesOf(indexOfRecord(r));
    if (m_lastLines.first == m_lastLines.last) {
        const TextListFile::LineView line = m_file.lineView(m_lastLines.first);
        m_lastBytes = line.content;
        m_lastBreak = line.lineBreak;
    } else {
        m_lastBytes = m_file.linesBytes(m_lastLines.first, m_lastLines.last);
        m_lastBreak = m_file.lineBreakView(m_lastLines.last);
    }
    // Most lists hold no quote at all, and then no line needs to be searched for one.
    m_lastHasQuote = m_file.containsQuote() && m_lastBytes.contains('"');
    m_lastRawDecoded = false;
    // Quoted comma records are worked out on their text (TextListFormat::parseLineBytes).
    if (m_lastLines.first == m_lastLines.last && !(m_family == ListFamily::Comma && m_lastHasQuote)) {
        TextListFormat::splitLineBytes(m_fieldCount, m_lastBytes, m_file.encoding(), fields, m_family, used);
        return used == nullptr;
    }
    TextListFormat::parseAsciiRecord(m_fieldCount, lastRaw(), fields, m_family);
    return true;
}

QStringList TextListSource::readRecord(int r)
{
    m_lastFieldsWhole = readInto(r, nullptr, m_lastFields);
    return m_lastFields;
}

bool TextListSource::readRunFields(int r, const std::vector<bool> &used, QStringList &fields)
{
    // The fields go straight into the run's list; writeRecord reads them again should it need them.
    m_lastFieldsWhole = false;
    return readInto(r, &used, fields);
}

const QString &TextListSource::lastRaw()
{
    if (!m_lastRawDecoded) {
        m_lastRaw = textOf(m_lastLines);
        m_lastRawDecoded = true;
    }
    return m_lastRaw;
}

char *TextListSource::outputRoom(qsizetype bytes)
{
    if (m_output.size() - m_outputUsed < bytes)
        m_output.resize(std::max(2 * m_output.size(), m_outputUsed + bytes));
    return m_output.data() + m_outputUsed;
}

void TextListSource::appendOutput(QByteArrayView bytes)
{
    // An empty line (a record whose only field was emptied) may come without any storage: nothing to copy.
    if (bytes.isEmpty())
        return;
    std::memcpy(outputRoom(bytes.size()), bytes.data(), size_t(bytes.size()));
    m_outputUsed += bytes.size();
}

void TextListSource::appendResults(const QString &barcode, const QString &tracking)
{
    // The record's own bytes as they are, then the values in the list's form (as TextListFormat::append writes
    // them), then the record's own break. Room is made once for the longest the line gets with ASCII values:
    // each value takes at most three bytes more, its separator and two quotes or a bar on either side.
    const bool appendTracking = m_options.addColumns && m_options.trackingApplies;
    const qsizetype most = m_lastBytes.size() + (m_options.addColumns ? barcode.size() + 3 : 0) +
                           (appendTracking ? tracking.size() + 3 : 0) + m_lastBreak.size();
    char *out = outputRoom(most);
    const auto copy = [&out](QByteArrayView bytes) {
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
        out += bytes.size();
    };
    copy(m_lastBytes);
    const bool quoted = m_family == ListFamily::Comma && m_lastHasQuote;
    // A bar line that does not end with its bar (but holds something) gets it before the first value.
    bool closeBar = m_family == ListFamily::Bar && !m_lastBytes.isEmpty() && !m_lastBytes.endsWith('|');
    const auto appendColumn = [&](const QString &value) {
        if (m_family == ListFamily::Bar) {
            if (closeBar)
                *out++ = '|';
            closeBar = false;
        } else {
            *out++ = m_family == ListFamily::Comma ? ',' : '\t';
        }
        if (quoted)
            *out++ = '"';
        // Barcodes and tracking codes are ASCII, their own bytes in both encodings: copied while checking that.
        if (TextCodec::copyAscii(value, out)) {
            out += value.size();
        } else {
            const QByteArray encoded = TextCodec::encode(value, m_file.encoding());
            m_outputUsed = out - m_output.constData();
            out = outputRoom(encoded.size() + most); // room for the rest of the line too
            copy(encoded);
        }
        if (quoted)
            *out++ = '"';
        if (m_family == ListFamily::Bar)
            *out++ = '|';
    };
    if (m_options.addColumns) {
        appendColumn(barcode);
        if (m_options.trackingApplies)
            appendColumn(tracking);
    }
    copy(m_lastBreak);
    m_outputUsed = out - m_output.constData();
}

bool TextListSource::doWriteRecord(int r, const QString &barcode, const QString &tracking)
{
    if (m_lastRead != r)
        readRecord(r);
    if (!m_options.intoList)
        return m_separate && m_separate->writeRecord(barcode, tracking, m_lastHasQuote);
    // A line with more fields than the list's first line keeps the extra ones when it is rebuilt. Only a
    // chosen barcode or tracking column rebuilds it; values that are only appended leave it as it is.
    const bool rebuilt =
        m_options.columns.barcode >= 0 || (m_options.columns.tracking >= 0 && m_options.trackingApplies);
    if (!rebuilt) {
        appendResults(barcode, tracking);
        return writeGathered(false);
    }
    if (!m_lastFieldsWhole)
        readRecord(r);
    const QString &raw = lastRaw();
    const int ownCount = TextListFormat::countFields(raw, m_family);
    const QStringList fields =
        ownCount > m_fieldCount ? TextListFormat::parseAsciiRecord(ownCount, raw, m_family) : m_lastFields;
    const QString line =
        TextListFormat::outputRecord(raw, fields, m_family, m_options.addColumns, m_options.columns.barcode,
                                     m_options.columns.tracking, m_options.trackingApplies, barcode, tracking);
    // The record's line breaks inside quoted fields are part of its text; the one after it is its last line's.
    return writeOutputLine(line, m_lastBreak);
}

bool TextListSource::writeOutputLine(const QString &line, QByteArrayView lineBreak)
{
    // Each line keeps the break it had in the list, so unchanged lines come back byte for byte.
    appendOutput(TextCodec::encode(line, m_file.encoding()));
    appendOutput(lineBreak);
    return writeGathered(false);
}

bool TextListSource::writeGathered(bool all)
{
    if (m_writeFailed)
        return false;
    if (m_outputUsed < (all ? 1 : kOutputPiece))
        return true;
    if (m_temp.write(m_output.constData(), m_outputUsed) != m_outputUsed)
        m_writeFailed = true;
    m_outputUsed = 0;
    return !m_writeFailed;
}

bool TextListSource::doFinishRun(QString *error)
{
    if (!m_options.intoList) {
        const bool ok = m_separate ? m_separate->close(error) : true;
        m_separate.reset();
        if (ok && m_file.cutShort()) {
            // The records past the list's new end were read as nothing.
            if (error)
                *error = listChangedWhileReadWarning(m_path, m_options.outputPath);
            return false;
        }
        return ok;
    }
    // On the disk before it is renamed over the list: a list replaced by a copy the system could not store
    // would be lost.
    if (!writeGathered(true) || !engine::flushToDisk(m_temp))
        m_writeFailed = true;
    m_temp.close();
    m_output = QByteArray();
    if (m_writeFailed || m_temp.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Tarnwick could not write the barcodes to the temporary file ") +
                     m_temp.fileName() + QStringLiteral(". Your list ") + m_path +
                     QStringLiteral(" has not been changed. The disk may be full.");
        return false;
    }
    // Another program may have saved the list during the run: its version stays, rather than being replaced by
    // the barcoded old one (or by one made from a list cut short under the run).
    if (m_file.cutShort() || m_file.stamp().savedOver(m_path)) {
        if (error)
            *error = listChangedDuringRunWarning(m_path);
        return false;
    }
    return replaceList(m_path, m_temp.fileName(), error);
}

namespace {

// Renames the finished copy over the list when both lie on one file system and the list is a plain file
// with no other names (a link or a second hard link must keep pointing at the list). The copy gets the
// list's permissions first. False, with nothing changed, whenever the rename cannot be used.
bool renameOverList(const QString &tempPath, const QString &listPath)
{
#ifdef Q_OS_UNIX
    struct stat list;
    struct stat temp;
    const QByteArray listName = QFile::encodeName(listPath);
    const QByteArray tempName = QFile::encodeName(tempPath);
    if (::lstat(listName.constData(), &list) != 0 || !S_ISREG(list.st_mode) || list.st_nlink != 1)
        return false;
    if (::stat(tempName.constData(), &temp) != 0 || temp.st_dev != list.st_dev)
        return false;
    if (::chmod(tempName.constData(), list.st_mode & 07777) != 0)
        return false;
    return std::rename(tempName.constData(), listName.constData()) == 0;
#else
    Q_UNUSED(tempPath);
    Q_UNUSED(listPath);
    return false;
#endif
}

} // namespace

bool TextListSource::replaceList(const QString &listPath, const QString &tempPath, QString *error)
{
    const auto fail = [&]() {
        if (error)
            *error = QStringLiteral("Tarnwick could not replace your list ") + listPath +
                     QStringLiteral(" with the barcoded copy ") + tempPath +
                     QStringLiteral(". Your list has not been changed, and the barcoded copy stays in ") + tempPath +
                     QStringLiteral(". The list's folder may be locked or read-only, or the disk may be full.");
        return false;
    };
    QFile source(tempPath);
    if (!source.open(QIODevice::ReadOnly))
        return fail();
    // A list marked read-only is not replaced, although its folder would allow the rename.
    if (QFileInfo::exists(listPath) && !QFileInfo(listPath).isWritable())
        return fail();
    // A list with other names or with attributes, or in a folder that takes no new files, keeps its identity:
    // the complete copy is written over it in place and deleted only when that succeeded.
    if (engine::mustReplaceInPlace(listPath)) {
        switch (engine::copyInPlace(tempPath, listPath)) {
        case engine::InPlaceCopy::Copied:
            source.close();
            QFile::remove(tempPath);
            return true;
        case engine::InPlaceCopy::Untouched:
            return fail();
        case engine::InPlaceCopy::Incomplete:
            break;
        }
        if (error)
            *error = QStringLiteral("Tarnwick could not finish copying the barcoded list over your list ") + listPath +
                     QStringLiteral(", which may now be incomplete. The complete barcoded copy stays in ") + tempPath +
                     QStringLiteral(": copy it over your list once the problem is corrected. The disk may be full.");
        return false;
    }
    // The barcoded copy on the same drive as the list simply takes its place in one step.
    if (renameOverList(tempPath, listPath))
        return true;
    // Otherwise it is copied beside the list and renamed over it only when complete.
    QSaveFile target(listPath);
    if (!target.open(QIODevice::WriteOnly))
        return fail();
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            target.cancelWriting();
            return fail();
        }
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return fail();
        }
    }
    // The last piece may still be in the write buffer: a full disk can show only now, and the list stays whole.
    if (!engine::commitSaveFile(target))
        return fail();
    source.close();
    QFile::remove(tempPath);
    return true;
}

} // namespace listbarcoding
