#pragma once
#include <QString>
#include <QStringList>

class QIODevice;

namespace labels {

// Joins PDF files written by this program into one document on `device`: the first
// file's document (its information and metadata) with the pages of the others
// appended in order. Page contents are copied as they are, not decoded and
// compressed again. False with a message when a file cannot be read or the
// device written.
bool joinPdfFiles(const QStringList& files, QIODevice& device, QString* error = nullptr);

} // namespace labels
