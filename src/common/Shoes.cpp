#include "common/Shoes.h"

#include "platform/Privileges.h"
#include "platform/ResetRegistry.h"

#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace Shoes {

QString KodTG = QStringLiteral("lp");
bool GruppReady = false;
platform::FormatSettings FS;
QString TipGrid = QStringLiteral("CZ");
bool StopPrint = false;
bool XmlGrupp = true;
QString SkanBuf;
QStringList* SharedList = nullptr;
ComScanner* ComSkaner = nullptr;
bool ComSkanerOn = false;
int SkanerMode = 0;
int SkanerPrint = 0;
bool AndServer = false;
bool AndBatch = false;
QString PathMaket;
int PriznakEAN = 0;
int EanCol = 0;
int EanNext = 0;
bool PrintSSCC = false;
QString AdminPass;
QString PathLog;
bool UserMaket = false;
int SearchRow = 0;
QString TokenCRPT;
QString TokenDate;
bool TrueApiOn = false;
QString DataText;
QString Signature;
QString AuthUUID;
QString MCHdINN;

void resetState()
{
    KodTG = QStringLiteral("lp");
    GruppReady = false;
    FS = platform::FormatSettings();
    TipGrid = QStringLiteral("CZ");
    StopPrint = false;
    XmlGrupp = true;
    SkanBuf.clear();
    delete SharedList;
    SharedList = nullptr;
    ComSkaner = nullptr;
    ComSkanerOn = false;
    SkanerMode = SkanerPrint = 0;
    AndServer = AndBatch = false;
    PathMaket.clear();
    PriznakEAN = EanCol = EanNext = 0;
    PrintSSCC = false;
    AdminPass.clear();
    PathLog.clear();
    UserMaket = false;
    SearchRow = 0;
    TokenCRPT.clear();
    TokenDate.clear();
    TrueApiOn = false;
    DataText.clear();
    Signature.clear();
    AuthUUID.clear();
    MCHdINN.clear();
}

[[maybe_unused]] const bool g_resetJoined = platform::ResetRegistry::add(&resetState);

QByteArray AnsiToUtf8Conv(const QString& text)
{
    return text.toUtf8();
}

QString GetFileVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(TEXTORIAN_VERSION_MAJOR)
        .arg(TEXTORIAN_VERSION_MINOR)
        .arg(TEXTORIAN_VERSION_PATCH)
        .arg(TEXTORIAN_VERSION_TWEAK);
}

bool SetPrivilege(bool enable, const QString& name)
{
    return platform::setPrivilege(enable, name);
}

QColor RequiredColor()
{
    return QColor(255, 221, 221);
}

void PaintRequired(QWidget* w, bool required)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base,
               required ? RequiredColor() : w->style()->standardPalette().color(QPalette::Base));
    w->setPalette(p);
    w->setProperty("required", required);
}

} // namespace Shoes
