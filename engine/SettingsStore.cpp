#include "engine/SettingsStore.h"

#include "engine/AppGlobals.h"
#include "engine/FileReplacement.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace engine {

std::unique_ptr<SettingsStore> prefs;

QString prefsFilePath()
{
    return prefsDir + QStringLiteral("prefs.dat");
}

QString settingsNotSavedMessage(const QString &path, const QString &consequence)
{
    return QStringLiteral("Sorry, Tarnwick could not save its settings to ") + path + QStringLiteral(". ") +
           consequence;
}

QString SettingsStore::line(int i) const
{
    return (i >= 0 && i < m_lines.size()) ? m_lines.at(i) : QString();
}

void SettingsStore::setLine(int i, const QString &value)
{
    if (i < 0)
        return;
    while (m_lines.size() <= i)
        m_lines.append(QString());
    m_lines[i] = value;
}

namespace {

// A line that is not valid UTF-8 (a file written in a single-byte code page, or damaged) is read byte for byte as
// Latin-1, so that no byte is lost or turned into a replacement character; the store keeps its bytes to write
// them back unchanged. Each line is decoded on its own, and QString::fromUtf8 would drop a byte-order mark at
// its start: only the file's own leading mark is special, so a line's mark stays a character.
QString decodeLine(const char *data, qsizetype size, bool *valid)
{
    const QByteArrayView bytes(data, size);
    *valid = bytes.isValidUtf8();
    if (!*valid)
        return QString::fromLatin1(bytes);
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

QStringList SettingsStore::parse(const QByteArray &bytes)
{
    return parse(bytes, nullptr);
}

QStringList SettingsStore::parse(const QByteArray &bytes, QHash<int, QByteArray> *rawLines)
{
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    QStringList lines;
    const char *data = text.data();
    const qsizetype n = text.size();
    qsizetype start = 0;
    const auto addLine = [&](qsizetype end) {
        bool valid = true;
        lines.append(decodeLine(data + start, end - start, &valid));
        if (!valid && rawLines)
            rawLines->insert(int(lines.size() - 1), QByteArray(data + start, end - start));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            addLine(i);
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        addLine(n);
    return lines;
}

QByteArray SettingsStore::serialize(const QStringList &lines)
{
    return serialize(lines, {});
}

QByteArray SettingsStore::serialize(const QStringList &lines, const QHash<int, QByteArray> &rawLines)
{
    QByteArray out("\xEF\xBB\xBF");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        // A line read from bytes that are not UTF-8 goes back as those bytes while it still holds what was read.
        const auto raw = rawLines.constFind(int(i));
        if (raw != rawLines.constEnd() && QString::fromLatin1(raw.value()) == l)
            out += raw.value();
        else
            out += l.toUtf8();
        out += '\n';
    }
    return out;
}

bool SettingsStore::load(const QString &path)
{
    m_lines.clear();
    m_rawLines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_lines = parse(file.readAll(), &m_rawLines);
    return file.error() == QFileDevice::NoError;
}

bool SettingsStore::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize(m_lines, m_rawLines);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The file is small enough to sit in the write buffer until the end, so a full disk shows only then.
    return engine::commitSaveFile(file);
}

bool SettingsStore::save() const
{
    return save(prefsFilePath());
}

} // namespace engine
