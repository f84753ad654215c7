#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <malloc.h>
#include <unistd.h>

namespace lirwen::test {

// Resident bytes of the process.
inline double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The most resident bytes the process had (VmHWM), since its start or the last reset.
inline double peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// Sets the peak back to the resident bytes of now, so that one run's peak can be read.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Bytes the allocator hands out, of every arena and in chunks of their own (a long list is
// one): set against the resident bytes, what it holds free in between (fragmentation).
inline double heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

} // namespace lirwen::test
