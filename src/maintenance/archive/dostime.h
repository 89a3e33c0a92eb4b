#pragma once
// DOS date and time as the archive stores them: one 32-bit value, the date in
// the high word (years since 1980 << 9 | month << 5 | day) and the time in the
// low word (hour << 11 | minute << 5 | seconds / 2), in local time.
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace orvo::archive {

// The DOS value of a local date and time; dates before 1980 give 1.1.1980,
// dates after 2107 give 31.12.2107 23:59:58.
std::int32_t ToDosDateTime(const QDateTime &local);

// The local date and time of a DOS value; an invalid value gives an invalid
// QDateTime.
QDateTime FromDosDateTime(std::int32_t dos);

// The DOS value of a file's last modification; -1 when it does not exist.
std::int32_t FileDosDateTime(const QString &path);

// Sets a file's modification time from a DOS value; false when that fails or
// the value is not a valid date.
bool SetFileDosDateTime(const QString &path, std::int32_t dos);

} // namespace orvo::archive
