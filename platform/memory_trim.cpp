// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory_trim.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// A debugger's breakpoints are private copies of code pages: they must stay.
bool Traced()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return true;
}

// Code that the loader had to patch in place (text relocations) differs from its file.
bool PatchedInPlace(const dl_phdr_info &object)
{
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = object.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(object.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL
                || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0))
                return true;
        }
    }
    return false;
}

// Runs with the loader's lock held, so no library is unloaded (and its addresses taken by
// something else) while its pages are released.
int ReleaseReadOnlySegments(dl_phdr_info *object, size_t, void *pageSize)
{
    const auto page = *static_cast<const std::uintptr_t *>(pageSize);
    // The kernel's own page of code is no file of ours.
    if (std::strstr(object->dlpi_name, "linux-vdso") != nullptr
        || std::strstr(object->dlpi_name, "linux-gate") != nullptr || PatchedInPlace(*object))
        return 0;
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = object->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0)
            continue;
        // Whole pages inside the segment only: a page shared with a writable neighbour
        // stays.
        const std::uintptr_t start = object->dlpi_addr + header.p_vaddr;
        const std::uintptr_t end = start + std::min(header.p_filesz, header.p_memsz);
        const std::uintptr_t first = (start + page - 1) & ~(page - 1);
        const std::uintptr_t last = end & ~(page - 1);
        if (last > first)
            madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
    }
    return 0;
}

} // namespace

void LimitAllocatorArenas()
{
    mallopt(M_ARENA_MAX, 2);
}

void TrimFreeMemory()
{
    malloc_trim(0);
}

void ReleaseStartupMemory()
{
    TrimFreeMemory();
    if (Traced())
        return;
    std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0)
        return;
    dl_iterate_phdr(ReleaseReadOnlySegments, &page);
}

} // namespace platform
