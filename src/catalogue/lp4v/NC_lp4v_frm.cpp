#include "catalogue/lp4v/NC_lp4v_frm.h"

#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/lp4v/Lp4vProfile.h"
#include "common/AppSettings.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_lp4v_frm* NC_lp4v_frm = nullptr;

TNC_lp4v_frm::TNC_lp4v_frm(QWidget* parent) : TNkClothingWaveForm(Lp4vProfile::make(), parent)
{
    finishBuild();
    connect(cbKategoriya, &QComboBox::activated, this, guarded([this](int) { cbKategoriyaChange(); }));
}

void TNC_lp4v_frm::cbKategoriyaChange()
{
    FillVidByKategoriya(cbKategoriya->currentText());
    showFirstKind();
    UpdateMemo();
}

bool TNC_lp4v_frm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                              QStringList& gtins)
{
    Q_UNUSED(allGroups);
    return TNkClothingWaveForm::ViewGtinNK(answer, false, onlyPublished, lines, gtins);
}

bool TNC_lp4v_frm::sessionKeeps(const SessionCard& card) const
{
    if (card.set || profile().list(u"protectionFree"_s).contains(card.code) || card.protective == u"ДА"_s)
        return true;
    const QString inn = host.inn ? host.inn().trimmed() : QString();
    if (inn.isEmpty())
        return false;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    return ini.ReadBool(inn, AppSettings::nameOf(CatalogueSettings::ControlNK), false);
}
