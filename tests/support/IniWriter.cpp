// A program of its own that writes keys into an INI file, for the tests of writes
// from several processes:
//   textorian_ini_writer <file> <section> <key prefix> <count>
// writes <prefix><i> = <prefix>-значение-<i> for i from 0; exit code 1 on a failed write.
#include "platform/IniFile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    MyIniFiles::TIniFile ini(QString::fromLocal8Bit(argv[1]));
    ini.ShowWriteErrors = false;
    const QString section = QString::fromUtf8(argv[2]);
    const QString prefix = QString::fromUtf8(argv[3]);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        if (!ini.WriteString(section, prefix + QString::number(i),
                             prefix + QStringLiteral("-значение-") + QString::number(i))) {
            std::fprintf(stderr, "%s\n", qPrintable(ini.lastError()));
            return 1;
        }
    }
    return 0;
}
