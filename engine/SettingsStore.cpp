#include "engine/SettingsStore.h"

#include "engine/AppGlobals.h"

#include <QFile>
#include <QSaveFile>

namespace engine {

std::unique_ptr<SettingsStore> prefs;

QString prefsFilePath()
{
    return prefsDir + QStringLiteral("prefs.dat");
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
// Latin-1, so that no byte is lost or turned into a replacement character when the list is saved again.
QString decodeLine(const char *data, qsizetype size)
{
    const QByteArrayView bytes(data, size);
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

} // namespace

QStringList SettingsStore::parse(const QByteArray &bytes)
{
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    QStringList lines;
    const char *data = text.data();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            lines.append(decodeLine(data + start, i - start));
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(decodeLine(data + start, n - start));
    return lines;
}

QByteArray SettingsStore::serialize(const QStringList &lines)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QString &l : lines) {
        out += l.toUtf8();
        out += '\n';
    }
    return out;
}

bool SettingsStore::load(const QString &path)
{
    m_lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_lines = parse(file.readAll());
    return file.error() == QFileDevice::NoError;
}

bool SettingsStore::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize(m_lines);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SettingsStore::save() const
{
    return save(prefsFilePath());
}

} // namespace engine
