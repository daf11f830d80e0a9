/*
 * Locates the bundle's Info.plist beside the executable's folder and reads one string value from
 * an XML property list by streaming through its elements.
 */
#include "platform/BundleInfo.h"

#include "platform/SystemInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace platform {

QString bundleInfoPath()
{
    return QFileInfo(executablePath()).absolutePath() + QStringLiteral("/../Info.plist");
}

QString readPlistString(const QString &plistPath, const QString &key, bool *ok)
{
    if (ok)
        *ok = false;
    QFile file(plistPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();

    // The top-level <dict> holds <key> elements each followed by its value element.
    QXmlStreamReader xml(&file);
    // Counts open dict elements so that only keys of the top-level dictionary match; keys inside
    // nested dictionaries are ignored.
    int dictDepth = 0;
    bool keyMatched = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == u"dict") {
                ++dictDepth;
                // Entering a dict clears a pending match, so a key whose value is a dictionary
                // never matches.
                keyMatched = false;
                continue;
            }
            if (dictDepth != 1)
                continue;
            if (name == u"key") {
                // Reading the key's text consumes its end tag, so the next start element is that
                // key's value.
                keyMatched = xml.readElementText() == key;
                continue;
            }
            if (keyMatched) {
                // The key was found but its value is not a string: the result is empty and ok
                // stays false.
                if (name != u"string")
                    return QString();
                const QString value = xml.readElementText();
                if (xml.hasError())
                    return QString();
                if (ok)
                    *ok = true;
                return value;
            }
            // Any other top-level value is skipped whole, so the elements inside it are never
            // taken for keys.
            xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"dict") {
            --dictDepth;
        }
    }
    return QString();
}

} // namespace platform
