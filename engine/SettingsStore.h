#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace engine {

// The settings list: the lines of "prefs.dat", held in memory for the whole run and saved as a whole.
class SettingsStore
{
public:
    SettingsStore() = default;
    explicit SettingsStore(QStringList lines) : m_lines(std::move(lines)) {}
    // Lines some of which were read from bytes that are not UTF-8 (rawLines by index, as parse gives them).
    SettingsStore(QStringList lines, QHash<int, QByteArray> rawLines)
        : m_lines(std::move(lines)), m_rawLines(std::move(rawLines))
    {
    }

    int count() const { return int(m_lines.size()); }
    // Line i, or "" when i is out of range (all lines the application uses exist after setupfiles).
    QString line(int i) const;
    // Replaces line i in memory, appending empty lines first when the list is shorter.
    void setLine(int i, const QString &value);
    const QStringList &lines() const { return m_lines; }
    QStringList &lines() { return m_lines; }

    // Loads a settings file: UTF-8 with or without a byte-order mark; lines end at LF, CR or CR LF. A line that
    // is not valid UTF-8 is read as Latin-1, and saved back as its own bytes as long as it is not changed.
    // A file that cannot be read gives an empty list and false.
    [[nodiscard]] bool load(const QString &path);
    // Writes every line followed by a line feed, with the UTF-8 byte-order mark, through a temporary
    // file renamed over the target, so that a failure never leaves a half-written file behind.
    // False, with the target unchanged, when any byte did not reach the disk.
    [[nodiscard]] bool save(const QString &path) const;
    // Saves to prefsDir + "prefs.dat".
    [[nodiscard]] bool save() const;

    static QStringList parse(const QByteArray &bytes);
    static QByteArray serialize(const QStringList &lines);
    // The same, keeping the bytes of every line that is not valid UTF-8 (by line index) and writing them back.
    static QStringList parse(const QByteArray &bytes, QHash<int, QByteArray> *rawLines);
    static QByteArray serialize(const QStringList &lines, const QHash<int, QByteArray> &rawLines);

private:
    QStringList m_lines;
    QHash<int, QByteArray> m_rawLines; // lines of the loaded file that were not UTF-8, as read
};

// The one settings list of the running application: created by setupfiles, released by EndApplication.
extern std::unique_ptr<SettingsStore> prefs;

// The settings file's full path: prefsDir + "prefs.dat".
QString prefsFilePath();

// "Sorry, Tarnwick could not save its settings to <path>. <consequence>": a settings save that failed, told to the
// user with what the failure costs.
QString settingsNotSavedMessage(const QString &path, const QString &consequence);

} // namespace engine
