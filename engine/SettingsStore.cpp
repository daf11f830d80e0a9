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

QStringList SettingsStore::parse(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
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
