/*
 * Holds the program-wide state of the Shoes namespace as plain globals, together with a few
 * helpers for version text, field colouring and withdrawal reasons. Any unit can change the
 * globals directly, and nothing here locks them. resetState brings them back to their starting
 * values and is handed to the reset registry while the program's statics are initialised.
 */
#include "common/Shoes.h"

#include "common/CodeGridKind.h"
#include "platform/Privileges.h"
#include "platform/ResetRegistry.h"

#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace Shoes {

QString KodTG = QStringLiteral("lp");
bool GruppReady = false;
platform::FormatSettings FS;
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

// Must mirror the initial values above, including those that are not empty or false: KodTG is "lp"
// and XmlGrupp is true. A global added above needs its line here too, or its old value survives a
// reset.
void resetState()
{
    KodTG = QStringLiteral("lp");
    GruppReady = false;
    FS = platform::FormatSettings();
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    StopPrint = false;
    XmlGrupp = true;
    SkanBuf.clear();
    // The list is freed here, so SharedList must hold either null or an object made with new that
    // nobody else deletes. ComSkaner, in contrast, is only set to null and its object is not
    // freed.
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

// The initialiser is there for its side effect: it registers resetState before main() runs,
// without any explicit call.
[[maybe_unused]] const bool g_resetJoined = platform::ResetRegistry::add(&resetState);

QByteArray AnsiToUtf8Conv(const QString& text)
{
    // QString already holds Unicode, so no ANSI code page takes part in the conversion, whatever
    // the name suggests.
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
    // The normal colour comes from the style's standard palette, not from what the field showed
    // before. Calling this with false therefore also clears a red background left by CheckInnUot,
    // but would lose a custom one.
    p.setColor(QPalette::Base,
               required ? RequiredColor() : w->style()->standardPalette().color(QPalette::Base));
    w->setPalette(p);
    // Records the state on the widget as a dynamic property, so it can be read back without
    // comparing colours.
    w->setProperty("required", required);
}

QString PrichinaToCode(const QString& caption)
{
    // Built once, on the first call. Captions are compared exactly, case and blanks included, so a
    // caption reworded in the interface must be changed here as well. Two state-contract captions
    // share STATE_CONTRACT, so a code does not always lead back to one caption.
    static const QList<QPair<QString, QString>> codes = {
        {u"Розничная реализация"_s, u"RETAIL"_s},
        {u"Трансграничная продажа в страны ЕАЭС"_s, u"EAS_TRADE"_s},
        {u"Экспорт за пределы стран ЕАЭС"_s, u"BEYOND_EEC_EXPORT"_s},
        {u"Возврат физическому лицу"_s, u"RETURN"_s},
        {u"Дистанционная продажа"_s, u"DISTANCE"_s},
        {u"Использование для собственных нужд"_s, u"OWN_USE"_s},
        {u"Использование при техобслуживании или ремонте"_s, u"CAR_SERVICE_USE"_s},
        {u"Утрата"_s, u"LOSS"_s},
        {u"Уничтожение"_s, u"DESTRUCTION"_s},
        {u"Конфискация"_s, u"CONFISCATION"_s},
        {u"Утилизация"_s, u"UTILIZATION"_s},
        {u"Демонстрационные образцы"_s, u"BY_SAMPLES"_s},
        {u"Безвозмездная передача"_s, u"DONATION"_s},
        {u"Продажа по государственному контракту"_s, u"STATE_CONTRACT"_s},
        {u"Продажа по государственному (муниципальному) контракту"_s, u"STATE_CONTRACT"_s},
        {u"Продажа по сделке с государственной тайной"_s, u"STATE_SECRET"_s},
        {u"Аннулирование неиспользованных КМ"_s, u"AUTO_CANCELLATION"_s},
        {u"Корректировка остатков (ОСУ)"_s, u"BALANCE_CORRECTION"_s},
        {u"Выбытие до обязательности маркировки"_s, u"BEFORE_MARKING"_s},
        {u"Рекламации"_s, u"COMPLAINTS"_s},
        {u"Истечение срока годности"_s, u"EXPIRATION"_s},
        {u"Использование для медицинского применения"_s, u"MEDICAL_USE"_s},
        {u"Использование для производственных целей"_s, u"PRODUCTION_USE"_s},
        {u"Реализация через вендинговый аппарат"_s, u"VENDING"_s},
        {u"Другое"_s, u"OTHER"_s},
    };
    for (const auto& [text, code] : codes)
        if (text == caption)
            return code;
    // An unknown or empty caption gives an empty string, which a caller has to tell apart from a
    // real code.
    return {};
}

} // namespace Shoes
