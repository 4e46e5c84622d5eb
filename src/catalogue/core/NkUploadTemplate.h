#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The catalogue's bulk-upload template of one TN VED heading, filled with the working
// table's cards of that heading. The program carries the template as a description:
// its sheets with their rows and merged ranges, the first sheet's head rows above the
// cards. Without a window.
namespace NkUploadTemplate {

// The bound of a description: its size (it is a resource, but read as outside input).
inline constexpr qsizetype kMaxBytes = 256 * 1024;

// Writes the template to `path` with one row per card row (rows 1 on) whose column 0
// is exactly `heading`, from the fifth row of the first sheet: A the heading as a
// number, B to J the table's columns 1 to 9 as texts, K "На модерации"; the other
// sheets as they are. False, with the reason in `error`, for a description that
// cannot be read or holds no sheet, and for a file not written.
bool write(const QByteArray& description, const QList<QStringList>& table, const QString& heading,
           const QString& path, QString* error = nullptr);

} // namespace NkUploadTemplate
