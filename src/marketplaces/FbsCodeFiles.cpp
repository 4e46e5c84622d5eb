// Marking codes taken from the order station's code files into the assembly grid, and
// the grid's codes written into the OZON base for postings it does not hold yet.
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsScan.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A code file of the order station is a list of codes; anything far larger is no such
// file and is not read whole.
constexpr qint64 kMaxCodeFileBytes = 256LL * 1024 * 1024;

// The codes of one file: its lines longer than 12 characters, trimmed, in order; false
// when it cannot be read.
bool codesOf(const QString& path, QStringList& codes)
{
    QFile f(path);
    if (f.size() > kMaxCodeFileBytes || !f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString code = line.trimmed();
        if (code.size() > 12)
            codes << code;
    }
    return true;
}

} // namespace

void TFbsForm::SpeedButton12Click()
{
    const QStringList files = platform::prompt().openFiles(
        u"Файл с кодами маркировки"_s, u"Файлы полученные из СУЗ ЧЗ (*.csv, *.txt)|*.csv;*.txt"_s);
    if (files.isEmpty())
        return;
    QStringList codes;
    for (const QString& path : files)
        if (!codesOf(path, codes)) {
            platform::prompt().showMessage(u"Не удалось открыть файл с кодами маркировки"_s);
            return;
        }
    if (codes.isEmpty()) {
        platform::prompt().showMessage(u"Открываемые файлы не содержат кодов маркировки"_s);
        return;
    }
    constexpr int kCodeColumn = 4;
    if (sgFbs->ColCount() <= kCodeColumn)
        sgFbs->setColCount(kCodeColumn + 1);
    sgFbs->beginUpdate();
    for (int r = 1; r < sgFbs->RowCount() && r <= codes.size(); ++r)
        sgFbs->setCells(kCodeColumn, r, codes.at(r - 1));
    sgFbs->endUpdate();
}

void TFbsForm::SpeedButton13Click()
{
    if (!FbsUnit::Unit.OzonBaseOpen || !m_ozonBase)
        return;
    for (int r = 1; r < sgFbs->RowCount(); ++r) {
        const QString code = sgFbs->Cells(4, r);
        if (code.isEmpty())
            continue;
        const QString posting = sgFbs->Cells(1, r);
        if (m_ozonBase->find(u"oz_cz"_s, {{u"zakaz"_s, posting}})) {
            // A posting the base holds keeps its code.
            platform::prompt().showMessage(u"Перезаписать?"_s);
            continue;
        }
        const FbsUnit::CodeParts parts = FbsUnit::SplitCode(code);
        // A failed write leaves that posting out; the others still go.
        m_ozonBase->upsert(u"oz_cz"_s, {{u"zakaz"_s, posting},
                                        {u"qr_zakaz"_s, sgFbs->Cells(5, r)},
                                        {u"dm_ki"_s, parts.ki},
                                        {u"dm_kiz"_s, parts.kiz},
                                        {u"status_kiz"_s, QString()}});
    }
}
