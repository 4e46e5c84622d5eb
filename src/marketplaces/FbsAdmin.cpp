// The administrator tab's copy of the OZON order base: the codes bound to postings
// written to a file and read back on this or another workstation.
#include "marketplaces/FbsBackup.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "platform/AtomicFile.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QString backupPath()
{
    return FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Ozon) + u"/oz_cz.json"_s;
}

const QString kNoRecords = u"В выбранном Вами файле нет ни одной записи"_s;

} // namespace

void TFbsForm::sbSaveBaseClick()
{
    FbsUnit::MarketBase* base = ozonBase();
    if (!base)
        return;
    const auto rows = base->select(u"oz_cz"_s);
    if (!rows)
        return;
    // Written whole or not at all: a failed write leaves the former copy as it was.
    platform::writeFileAtomically(backupPath(), FbsUnit::BackupText(*rows));
}

void TFbsForm::sbOpenBaseClick()
{
    const QString path = platform::prompt().openFile(u"Файл копии базы данных"_s,
                                                     u"Файлы выгрузки базы данных (*.json)|*.json"_s,
                                                     FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Ozon));
    if (path.isEmpty())
        return;
    FbsUnit::MarketBase* base = ozonBase();
    if (!base) {
        platform::prompt().showMessage(FbsUnit::DamagedBaseMessage(FbsUnit::Marketplace::Ozon));
        return;
    }
    std::optional<QList<QVariantMap>> records;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= FbsUnit::kMaxBackupBytes)
        records = FbsUnit::ReadBackup(file.read(FbsUnit::kMaxBackupBytes + 1));
    if (!records || records->isEmpty()) {
        platform::prompt().showMessage(kNoRecords);
        return;
    }
    // Only rows are added: a posting the base has keeps its code, and a record the base
    // refuses is passed over.
    QSet<QString> seen;
    base->batch([&] {
        for (const QVariantMap& record : *records) {
            const QString zakaz = record.value(u"zakaz"_s).toString();
            if (seen.contains(zakaz))
                continue;
            seen.insert(zakaz);
            if (!base->find(u"oz_cz"_s, {{u"zakaz"_s, zakaz}}))
                base->upsert(u"oz_cz"_s, record);
        }
        return true;
    });
}
