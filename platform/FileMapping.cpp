#include "platform/FileMapping.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX

namespace {

// The mappings the bus-error handler may mend. The handler runs on the thread that touched the page, in the
// middle of whatever it was doing, so it only reads these plain entries and makes one system call.
struct Region
{
    std::uintptr_t start;
    std::uintptr_t end; // the last mapped page's end
    volatile std::sig_atomic_t cutShort;
};

constexpr int kRegions = 64;
Region s_regions[kRegions];
std::uintptr_t s_pageSize = 0;
struct sigaction s_previous;
bool s_installed = false;

void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Region &region : s_regions) {
        if (region.start == 0 || at < region.start || at >= region.end)
            continue;
        // Zero pages from the faulting one to the mapping's end: the read is repeated and finds zeros.
        const std::uintptr_t page = at & ~(s_pageSize - 1);
        void *mended = ::mmap(reinterpret_cast<void *>(page), region.end - page, PROT_READ,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (mended != MAP_FAILED) {
            region.cutShort = 1;
            return;
        }
        break;
    }
    // Not a mapped list's page: whatever would have happened without this handler happens.
    if ((s_previous.sa_flags & SA_SIGINFO) != 0 && s_previous.sa_sigaction != nullptr) {
        s_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (s_previous.sa_handler != SIG_DFL && s_previous.sa_handler != SIG_IGN) {
        s_previous.sa_handler(signal);
        return;
    }
    // The faulting access is repeated on return and now ends the program as a bus error does.
    ::signal(SIGBUS, SIG_DFL);
}

bool installHandler()
{
    if (s_installed)
        return true;
    s_pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGBUS, &action, &s_previous) != 0)
        return false;
    s_installed = true;
    return true;
}

} // namespace

std::unique_ptr<FileMapping> FileMapping::map(QFile &file, qint64 size)
{
    const int handle = file.handle();
    if (size <= 0 || handle < 0 || quint64(size) > quint64(SIZE_MAX) / 2 || !installHandler())
        return nullptr;
    int slot = 0;
    while (slot < kRegions && s_regions[slot].start != 0)
        ++slot;
    if (slot == kRegions)
        return nullptr;
    // Populated at once: the list is read whole right away, and one call is cheaper than a fault per page.
    void *data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, handle, 0);
    if (data == MAP_FAILED)
        return nullptr;
    Region &region = s_regions[slot];
    region.cutShort = 0;
    region.end = reinterpret_cast<std::uintptr_t>(data) + ((std::uintptr_t(size) + s_pageSize - 1) & ~(s_pageSize - 1));
    region.start = reinterpret_cast<std::uintptr_t>(data);
    return std::unique_ptr<FileMapping>(new FileMapping(static_cast<const char *>(data), size, slot));
}

FileMapping::~FileMapping()
{
    Region &region = s_regions[m_slot];
    region.start = 0;
    ::munmap(const_cast<char *>(m_data), size_t(region.end - reinterpret_cast<std::uintptr_t>(m_data)));
    region.end = 0;
}

bool FileMapping::cutShort() const
{
    return s_regions[m_slot].cutShort != 0;
}

#else

std::unique_ptr<FileMapping> FileMapping::map(QFile &, qint64)
{
    return nullptr;
}

FileMapping::~FileMapping() = default;

bool FileMapping::cutShort() const
{
    return false;
}

#endif

} // namespace platform
