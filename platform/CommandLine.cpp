/*
 * Gives the second command-line argument, taken from a test list when one is set, else from the
 * process; value(1) gives "" when there is none.
 */
#include "platform/CommandLine.h"

#include <QCoreApplication>

namespace platform {
namespace {
const QStringList *s_override = nullptr;
} // namespace

QString secondArgument()
{
    const QStringList arguments = s_override ? *s_override : QCoreApplication::arguments();
    return arguments.value(1);
}

void setArgumentsOverride(const QStringList *arguments)
{
    s_override = arguments;
}

} // namespace platform
