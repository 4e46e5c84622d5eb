#include "fiscal/FileCRPT.h"

using namespace Qt::StringLiterals;

namespace FileCRPT {

// STAND-IN(the fiscal archive reader, src/fiscal): reads nothing and says so.
bool ReadCrptFile(const QString& path, QString& message)
{
    Q_UNUSED(path);
    message = u"Чтение файлов выгрузки из ККТ пока не поддерживается"_s;
    return false;
}

} // namespace FileCRPT
