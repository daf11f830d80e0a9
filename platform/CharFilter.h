#pragma once

#include <QString>
#include <QValidator>

namespace platform {

// Keeps only the allowed characters of what the user types or pastes into an edit box; every other
// character is dropped rather than refusing the whole edit. Text set by the program is not filtered.
class CharFilter : public QValidator
{
public:
    explicit CharFilter(const QString &allowed, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

    // The filter of the Mailer ID, serial, ZIP and tray-number boxes.
    static QString digits() { return QStringLiteral("1234567890"); }

private:
    QString m_allowed;
};

} // namespace platform
