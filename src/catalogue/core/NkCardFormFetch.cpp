// The main window's attribute fetch as the card form serves it: the portion size (the
// group's own, else the participant's setting), the main window's grids and progress bar.
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/PermitDocuments.h"
#include "common/MainParts.h"

#include <QSpinBox>

#include <algorithm>

void TNkCardForm::GetAllRekvizitGS()
{
    if (!MainParts)
        return;
    const QString inn = host.inn ? host.inn() : QString();
    if (!inn.trimmed().isEmpty())
        udKolGs->setValue(std::min(NK_ALL::CountNK(inn), m_profile.settings.countMax));
    NkAttributeFetch::Target target;
    target.sgKod = MainParts->sgKod;
    target.sgKodZ = MainParts->sgKodZ;
    target.progress = MainParts->ProgressBar1;
    target.fitColumns = [] {
        if (MainParts)
            MainParts->CorrektColumn();
    };
    target.portion = m_profile.fetch.portion > 0 ? m_profile.fetch.portion : udKolGs->value();
    target.token = host.token ? host.token() : QString();
    NkAttributeFetch::GetAllRekvizitGS(m_profile, target);
}
