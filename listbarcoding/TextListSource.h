#pragma once

#include "listbarcoding/ListSource.h"
#include "listbarcoding/SeparateResultsFile.h"
#include "listbarcoding/TextListFile.h"
#include "listbarcoding/TextListFormat.h"

#include <QFile>

#include <memory>
#include <vector>

namespace listbarcoding {

// A comma, tab or bar separated list. Written back through the temporary file, which then replaces the
// list in one step: at every moment either the old or the new complete list is on disk.
class TextListSource final : public ListSource
{
public:
    // file: the loaded list with its encoding set; fieldCount: AsciiFldCtr's count.
    TextListSource(QString path, QString listType, TextListFile file, int fieldCount);

    QString listType() const override { return m_listType; }
    QString path() const override { return m_path; }
    int recordCount() const override;
    int fieldCount() const override { return m_fieldCount; }

    QStringList browseRecord(int position) override;

    QStringList readRecord(int r) override;
    bool readRunFields(int r, const std::vector<bool> &used, QStringList &fields) override;

    const TextListFile &file() const { return m_file; }

    // Puts the finished temporary file in place of the list: the new list is renamed over the old one, or,
    // when the list has other names or attributes or its folder takes no new files, copied over it in place.
    // The temporary file is deleted only when that succeeded; on failure it stays and the message names it.
    [[nodiscard]] static bool replaceList(const QString &listPath, const QString &tempPath, QString *error);

    // Comma lists: a quoted field may hold line breaks, as spreadsheet programs write them, and its record then
    // continues on the next lines. The last line of the record that starts at firstLine: firstLine itself unless
    // a quoted field is open at its end and closes properly (followed by a comma or the end of a line) on a later
    // line; a quote that never closes so ends its field at the end of its line, as in any other list.
    static int recordLastLine(const TextListFile &file, int firstLine, ListFamily family);
    // The record's text: its lines with the line breaks between them.
    static QString recordText(const TextListFile &file, int firstLine, int lastLine);

private:
    bool doBeginRun(const RunOptions &options, QString *error) override;
    bool doWriteRecord(int r, const QString &barcode, const QString &tracking) override;
    bool doFinishRun(QString *error) override;

    struct Lines
    {
        int first;
        int last;
    };
    // Record index i counts every record of the file from 0, the header line included.
    int indexOfRecord(int r) const { return m_headerLine ? r : r - 1; }
    Lines linesOf(int index) const;
    // Finds record r and splits it into fields, only the used columns when used is given; false when it did.
    bool readInto(int r, const std::vector<bool> *used, QStringList &fields);
    QString textOf(const Lines &lines) const { return recordText(m_file, lines.first, lines.last); }
    void indexRecords();
    [[nodiscard]] bool writeOutputLine(const QString &line, QByteArrayView lineBreak);
    // Writes the gathered lines once there are kOutputPiece bytes of them, or all of them; false once a
    // write has failed.
    [[nodiscard]] bool writeGathered(bool all);
    static constexpr qsizetype kOutputPiece = qsizetype(1) << 20;
    // Where the next bytes bytes of output go: room is made for them after the gathered lines.
    char *outputRoom(qsizetype bytes);
    void appendOutput(QByteArrayView bytes);
    const QString &lastRaw();
    // Appends the last record read, unchanged, with its values added after it.
    void appendResults(const QString &barcode, const QString &tracking);

    QString m_path;
    QString m_listType;
    TextListFile m_file;
    int m_fieldCount;
    ListFamily m_family;
    bool m_headerLine; // line 0 holds the column names
    struct Joined
    {
        int index; // the record's index
        Lines lines;
    };
    std::vector<Joined> m_joined; // the records that span several lines, in order
    int m_recordTotal = 0;        // records in the file, the header line included

    RunOptions m_options;
    QFile m_temp;
    std::unique_ptr<SeparateResultsFile> m_separate;
    bool m_writeFailed = false;
    int m_lastRead = -1;
    Lines m_lastLines{-1, -1};
    QByteArrayView m_lastBytes; // the record as it stands in the file
    QByteArrayView m_lastBreak; // the break after its last line
    bool m_lastHasQuote = false;
    QString m_lastRaw; // the record's text, decoded only when it is needed
    bool m_lastRawDecoded = false;
    QStringList m_lastFields;
    bool m_lastFieldsWhole = false; // m_lastFields holds every field of the last record read
    // Output lines not yet written: the first m_outputUsed bytes. Its storage is kept from piece to piece, and all
    // of it is writable, so that a line is copied in without a size check for each of its parts.
    QByteArray m_output;
    qsizetype m_outputUsed = 0;
};

} // namespace listbarcoding
