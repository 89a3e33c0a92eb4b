/*
 * Converts between a QDateTime and the packed 32-bit DOS date and time, clamping to its 1980–2107
 * range, and reads or sets a file's modification time through that value. FileDosDateTime packs
 * QFileInfo's last-modified time. SetFileDosDateTime unpacks the value and writes it with
 * utimensat.
 */
#include "maintenance/archive/dostime.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace orvo::archive {

std::int32_t ToDosDateTime(const QDateTime &local)
{
    QDateTime t = local.toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    // The date word is 1.1.1980 (month 1 << 5 | day 1) and the time word is zero.
    if (d.year() < 1980)
        return std::int32_t((1u << 5 | 1u) << 16);
    if (d.year() > 2107)
        return std::int32_t(std::uint32_t((127u << 9) | (12u << 5) | 31u) << 16 | (23u << 11 | 59u << 5 | 29u));
    const std::uint32_t date = std::uint32_t((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    // Seconds are halved, so 37 s stores 18 and reads back as 36.
    const std::uint32_t time = std::uint32_t(tm.hour() << 11 | tm.minute() << 5 | tm.second() / 2);
    return std::int32_t(date << 16 | time);
}

QDateTime FromDosDateTime(std::int32_t dos)
{
    const std::uint32_t v = std::uint32_t(dos);
    const std::uint32_t date = v >> 16;
    const std::uint32_t time = v & 0xFFFFu;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 15u), int(date & 31u));
    const QTime t(int(time >> 11), int((time >> 5) & 63u), int((time & 31u) * 2));
    // A zero month or day, an hour above 23 or a minute or second above 59 makes QDate or QTime
    // invalid.
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

std::int32_t FileDosDateTime(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    return ToDosDateTime(info.lastModified());
}

bool SetFileDosDateTime(const QString &path, std::int32_t dos)
{
    const QDateTime when = FromDosDateTime(dos);
    if (!when.isValid())
        return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT keeps the access time. AT_SYMLINK_NOFOLLOW sets a symlink's own time rather than
    // its target's.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(when.toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace orvo::archive
