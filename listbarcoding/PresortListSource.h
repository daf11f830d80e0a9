#pragma once

#include "listbarcoding/ListSource.h"
#include "listbarcoding/SeparateResultsFile.h"

#include <QFile>
#include <QStringList>

#include <functional>
#include <memory>

namespace listbarcoding {

// A fixed-width presort file (".SET"): one record per line, the ZIP code and delivery point at fixed
// positions. Results written "into the list" go to a new file beside it whose extension is "tst"; the
// presort file itself is never changed.
class PresortListSource final : public ListSource
{
public:
    // Gives the encoder's digits of the barcode made last (its tracking code and routing digits).
    using DigitsSource = std::function<QString()>;

    static constexpr int keptLength = 108; // characters carried into the output line

    // Reads the file whole. Null with the message to show when it cannot be read.
    static std::unique_ptr<PresortListSource> open(const QString &path, DigitsSource lastDigits, QString *warning);

    // Fields of one line: 0 characters 1-108, 1 characters 98-102 (first five ZIP digits),
    // 2 characters 103-106 (last four), 3 characters 107-108 (delivery point). A shorter line gives
    // shorter or empty fields.
    static QStringList splitLine(const QString &line);
    // The list's path with its last three characters replaced by "tst".
    static QString tstPath(const QString &listPath);

    QString listType() const override { return QStringLiteral("Pave"); }
    QString path() const override { return m_path; }
    int recordCount() const override { return int(m_lines.size()); }
    int fieldCount() const override { return 4; }

    // The fixed columns have no names; the column dialog is never shown for a presort file.
    QStringList fieldNames() const { return QStringList(); }
    // Record r (1-based) as its four fields; empty texts for a missing record.
    QStringList browseRecord(int r) override;

    QStringList readRecord(int r) override;

private:
    // Into the list: creates the temporary file (options.outputPath, normally prefsDir + "sbrtemp.txt")
    // empty. Separate file: creates options.outputPath empty. False when the file cannot be created.
    bool doBeginRun(const RunOptions &options, QString *error) override;
    bool doWriteRecord(int r, const QString &barcode, const QString &tracking) override;
    // Into the list: moves the temporary file to the "tst" path, replacing an older file. When that
    // fails the temporary file is kept and *error says where it is.
    bool doFinishRun(QString *error) override;

    PresortListSource() = default;
    QByteArray encodeLine(const QString &line) const;

    QString m_path;
    QStringList m_lines;
    bool m_utf8 = true;
    QByteArray m_lineBreak = "\n";
    DigitsSource m_lastDigits;
    RunOptions m_options;
    QFile m_output; // the lines for the "tst" file while results go into the list
    std::unique_ptr<SeparateResultsFile> m_separate;
    bool m_writeFailed = false;
};

} // namespace listbarcoding
