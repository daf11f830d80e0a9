#pragma once

#include <QString>

// Modal message boxes with a single OK button. The application shows them with QMessageBox;
// tests install a sink of their own that records each box instead.
namespace platform {

enum class MessageKind { Warning, Error, Information };

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void show(MessageKind kind, const QString &text) = 0;
};

// Installs a sink; nullptr puts the QMessageBox one back. The caller keeps ownership.
void setMessageSink(MessageSink *sink);
MessageSink &messageSink();

void showWarning(const QString &text);
void showError(const QString &text);
void showInformation(const QString &text);

} // namespace platform
