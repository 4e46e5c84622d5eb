#pragma once
#include <QString>

// The reader of a cash register's fiscal archive export ("*.crpt").
namespace FileCRPT {

// Reads the file: true when its report is in the fiscal archive viewer and its
// marking codes are in the code grid; false with the text to show the user.
bool ReadCrptFile(const QString& path, QString& message);

} // namespace FileCRPT
