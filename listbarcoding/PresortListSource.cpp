#include "listbarcoding/PresortListSource.h"

#include "engine/AppGlobals.h"
#include "engine/FileReplacement.h"
#include "listbarcoding/RunMessages.h"
#include "listbarcoding/TextCodec.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace listbarcoding {

namespace {

// Lines end at a line feed, a carriage return or both; a break after the last line adds no line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QByteArray firstLineBreak(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return QByteArrayLiteral("\n");
        if (bytes[i] == '\r')
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\n");
}

} // namespace

std::unique_ptr<PresortListSource> PresortListSource::open(const QString &path, DigitsSource lastDigits,
                                                           QString *warning)
{
    QString ignored;
    if (!warning)
        warning = &ignored;
    warning->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *warning = listReadFailure(path);
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    std::unique_ptr<PresortListSource> source(new PresortListSource);
    source->m_path = path;
    source->m_lastDigits = std::move(lastDigits);
    source->m_lineBreak = firstLineBreak(bytes);
    // Presort files are plain ASCII; whatever else they hold comes back as it was, in the same encoding.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        text = TextCodec::decodeSingleByte(bytes);
        source->m_utf8 = false;
    }
    source->m_lines = splitLines(text);
    return source;
}

QStringList PresortListSource::splitLine(const QString &line)
{
    return {line.left(keptLength), line.mid(97, 5), line.mid(102, 4), line.mid(106, 2)};
}

QString PresortListSource::tstPath(const QString &listPath)
{
    return listPath.left(listPath.size() - 3) + QStringLiteral("tst");
}

QStringList PresortListSource::browseRecord(int r)
{
    if (r < 1 || r > m_lines.size())
        return QStringList(fieldCount(), QString());
    return splitLine(m_lines.at(r - 1));
}

QByteArray PresortListSource::encodeLine(const QString &line) const
{
    return (m_utf8 ? line.toUtf8() : TextCodec::encodeSingleByte(line)) + m_lineBreak;
}

bool PresortListSource::doBeginRun(const RunOptions &options, QString *error)
{
    m_options = options;
    m_writeFailed = false;
    if (m_output.isOpen())
        m_output.close();
    m_separate.reset();
    if (!options.intoList) {
        m_separate = std::make_unique<SeparateResultsFile>(ListFamily::NotText, options.trackingApplies,
                                                           options.trackingOn);
        return m_separate->open(options.outputPath, false, error);
    }
    const QString outputPath =
        options.outputPath.isEmpty() ? engine::prefsDir + QStringLiteral("sbrtemp.txt") : options.outputPath;
    m_options.outputPath = outputPath;
    m_output.setFileName(outputPath);
    if (!m_output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = outputCreateWarning();
        return false;
    }
    return true;
}

QStringList PresortListSource::readRecord(int r)
{
    return browseRecord(r);
}

bool PresortListSource::doWriteRecord(int r, const QString &barcode, const QString &tracking)
{
    if (!m_options.intoList)
        return m_separate && m_separate->writeRecord(barcode, tracking);
    const QString kept = r >= 1 && r <= m_lines.size() ? m_lines.at(r - 1).left(keptLength) : QString();
    // The encoder's digits belong to this record only when its own barcode was just made.
    const QString digits = !barcode.isEmpty() && m_lastDigits ? m_lastDigits() : QString();
    const QByteArray bytes = encodeLine(kept + digits);
    if (!m_output.isOpen() || m_output.write(bytes) != bytes.size()) {
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool PresortListSource::doFinishRun(QString *error)
{
    if (!m_options.intoList) {
        const bool ok = m_separate ? m_separate->close(nullptr) : true;
        m_separate.reset();
        if (!ok && error)
            *error = QStringLiteral("Sorry, Tarnwick could not save the barcodes in the file ") +
                     QFileInfo(m_options.outputPath).fileName() +
                     QStringLiteral(". The disk may be full or the file locked. You may correct the problem and"
                                    " re-run the file.");
        return ok;
    }

    bool ok = !m_writeFailed;
    if (m_output.isOpen()) {
        ok = engine::flushToDisk(m_output) && ok;
        m_output.close();
        ok = m_output.error() == QFileDevice::NoError && ok;
    }
    const QString written = m_options.outputPath;

    const QString target = tstPath(m_path);
    // The temporary file itself is incomplete: it must not be offered as a copy of the barcoded lines.
    if (!ok) {
        if (error)
            *error = QStringLiteral("Sorry, Tarnwick could not write the barcodes to the temporary file ") + written +
                     QStringLiteral(". The barcoded presort file ") + target +
                     QStringLiteral(" has not been changed. The disk may be full.");
        return false;
    }
    // The finished output replaces an older "tst" file in one step, so a failure leaves that one intact.
    QFile temp(written);
    QSaveFile out(target);
    ok = temp.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    // Copied in pieces: a large presort file need not be held in memory a second time.
    while (ok && !temp.atEnd()) {
        const QByteArray piece = temp.read(qint64(1) << 20);
        ok = !piece.isEmpty() && out.write(piece) == piece.size();
    }
    temp.close();
    // The last piece may still be in the write buffer; the older "tst" file is replaced only once it is out.
    if (ok)
        ok = engine::commitSaveFile(out);
    else
        out.cancelWriting();
    if (ok) {
        QFile::remove(written);
        return true;
    }
    if (error)
        *error = QStringLiteral("Sorry, Tarnwick could not save the barcoded presort file ") + target +
                 QStringLiteral(". The barcoded lines are kept in ") + written +
                 QStringLiteral(". You may copy that file yourself, or correct the problem and re-run the file.");
    return false;
}

} // namespace listbarcoding
