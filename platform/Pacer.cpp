#include "platform/Pacer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace platform {
namespace {
Pacer s_realPacer;
Pacer *s_pacer = &s_realPacer;
} // namespace

void Pacer::processEvents()
{
    // User input waits until the flash is over, so a click cannot start the same step twice.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Pacer::pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

void setPacer(Pacer *pacer)
{
    s_pacer = pacer ? pacer : &s_realPacer;
}

Pacer &pacer()
{
    return *s_pacer;
}

} // namespace platform
