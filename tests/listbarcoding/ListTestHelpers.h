#pragma once

// Small helpers shared by the list tests: fresh settings and lists made in memory.
#include "support/TestSupport.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/TextListSource.h"

#include <QStringList>

#include <memory>
#include <ostream>

// Readable failure output for texts.
namespace listtests {

// A settings list as a new file has it (the lines these tests read).
inline engine::SettingsStore &freshPrefs()
{
    QStringList lines;
    for (int i = 0; i < engine::prefsMinLines; ++i)
        lines.append(QString());
    engine::prefs = std::make_unique<engine::SettingsStore>(lines);
    using namespace engine;
    prefs->setLine(prefSaveMode, QStringLiteral("0"));
    prefs->setLine(prefFileName, QStringLiteral("0"));
    prefs->setLine(prefIVTracking, QStringLiteral("f"));
    prefs->setLine(prefOels, QStringLiteral("f"));
    prefs->setLine(prefSerials, QStringLiteral("0"));
    prefs->setLine(prefAddColumns, QStringLiteral("f"));
    return *prefs;
}

inline QStringList names(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list.append(QString::fromUtf8(t));
    return list;
}

// A text list made from bytes, with its type recognised and its fields counted as the reader does.
inline std::unique_ptr<listbarcoding::TextListSource> textList(const QByteArray &bytes, const QString &type,
                                                               const QString &path = QStringLiteral("/lists/list.txt"))
{
    using namespace listbarcoding;
    TextListFile file;
    file.setBytes(bytes);
    file.setEncoding(file.detectEncoding());
    const int fields = TextListFormat::commonFieldCount(file.line(0), file.line(1), TextListFormat::family(type));
    return std::make_unique<TextListSource>(path, type, std::move(file), fields);
}

} // namespace listtests
