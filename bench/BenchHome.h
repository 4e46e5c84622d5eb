#pragma once
#include <QByteArray>
#include <QTemporaryDir>

namespace bench {

// A fresh home folder for one bench mode: the program's files go there while the mode
// runs, and the earlier home is named again when it ends.
class TempHome : public QTemporaryDir
{
public:
    TempHome() : m_old(qgetenv("TEXTORIAN_HOME")) { qputenv("TEXTORIAN_HOME", path().toLocal8Bit()); }
    ~TempHome()
    {
        if (m_old.isEmpty())
            qunsetenv("TEXTORIAN_HOME");
        else
            qputenv("TEXTORIAN_HOME", m_old);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

private:
    QByteArray m_old;
};

} // namespace bench
