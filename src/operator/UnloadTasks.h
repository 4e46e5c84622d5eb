#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// Unload tasks of the operator's dispenser: the creation bodies, the task list, the
// task archive's file names and its unpacking.
namespace UnloadTasks {

inline constexpr const char* kTasksPath = "/api/v3/true-api/dispenser/tasks";

// The creation body: kind 0 the violation statistics of the period, kind 1 the
// product cards. The product-card body is UTF-8.
QByteArray CreateTaskBody(int kind, const QDate& start, const QDate& stop, const QString& gruppaId);

// The task list request, without the host.
QString TaskListPath(const QString& gruppaId);

// Created task: row 1 of the created-task layout, columns 1 to 8; empty when the
// answer holds no object.
QStringList ReadCreatedTask(const QString& answer);
inline const QStringList kCreatedTitles = {QString(),
                                           QStringLiteral("Идентификатор задания"),
                                           QStringLiteral("Наименование"),
                                           QStringLiteral("Дата создания"),
                                           QStringLiteral("Статус выгрузки"),
                                           QStringLiteral("ИНН УОТ"),
                                           QStringLiteral("Периодичность"),
                                           QStringLiteral("Код группы"),
                                           QStringLiteral("Таймаут (сек)"),
                                           QString()};

// The tasks of a list answer as rows of the task list layout, columns 1 to 7 (dates
// converted); only the ready ones unless `all`.
std::vector<QStringList> ReadTaskList(const QString& answer, bool all);
inline const QStringList kListTitles = {QStringLiteral("№"),
                                        QStringLiteral("ID задания"),
                                        QStringLiteral("Статус"),
                                        QStringLiteral("Размер архива"),
                                        QStringLiteral("Результирующий ID"),
                                        QStringLiteral("Дата создания"),
                                        QStringLiteral("Дата удаления"),
                                        QString()};

// A date of the list as shown: "dd.mm.yyyy  hh:mm" when longer than 15 characters
// after trimming, otherwise the trimmed text.
QString ShowDate(const QString& text);

// "error_message" of an answer; empty when it holds none.
QString ErrorMessage(const QString& answer);

// True when a task id may become part of a file name and a URL: letters, digits,
// "-" and "_" only, at most 64 characters.
bool ValidTaskId(const QString& id);

// How much an archive may unpack to: at most maxTotal bytes, and at most maxRatio
// times the archive's own size once past `free` bytes (a real unload of codes packs
// some ten to one; a zip bomb packs thousands to one).
struct UnpackLimits
{
    qint64 maxTotal = qint64(4) << 30;
    qint64 maxRatio = 200;
    qint64 free = qint64(64) << 20;
};

// Unpacks every entry of the archive into `folder`, creating subfolders. Entry names
// are UTF-8 when the entry says so, the DOS code page 866 otherwise. An entry whose
// name is absolute or climbs out of the folder ("..") is refused and nothing of it is
// written. The entries are unpacked into a staging folder beside `folder` that takes
// its place only when all of them were unpacked, so a refused or failed archive leaves
// nothing half-unpacked. Returns the error text, empty when every entry was unpacked.
QString Unpack(const QString& zipPath, const QString& folder, const UnpackLimits& limits = {});

} // namespace UnloadTasks
