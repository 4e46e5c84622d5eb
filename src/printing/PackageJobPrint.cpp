// The labels of a packaging job: one report of package labels (the SSCC template)
// and the labels of their contents (the chosen layout) in print-list order.
#include "printing/PrintTab.h"

#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "labels/LabelReport.h"
#include "platform/Home.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "printing/LabelFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using LabelFields::Layout;

namespace {

// What the labels of one batch show: a copy of its rows and of the tab's settings,
// taken when the batch is prepared, since the pages are drawn later.
struct Batch
{
    QList<QStringList> rows;
    QStringList eans; // mode 2: the running EAN-13 of each row
    LabelFields::LabelInputs settings;

    LabelFields::LabelInputs inputs(int record) const
    {
        LabelFields::LabelInputs in = settings;
        if (record < 0 || record >= rows.size())
            return in;
        const QStringList& row = rows[record];
        in.number = row.value(0);
        in.code = row.value(1);
        in.tail = row.value(2);
        in.columnCount = int(row.size());
        in.cell = [row](int column) { return row.value(column); };
        if (in.eanMode == 2)
            in.ean13 = eans.value(record);
        if (in.eanMode == 3)
            in.eanColumnCell = row.value(Shoes::EanCol);
        return in;
    }
};

} // namespace

void TPrintTab::ClearSgKodData()
{
    sgKodData->clearCells();
    sgKodData->setRowCount(1);
}

void TPrintTab::addPackageJobPages(const labels::LabelTemplate& layout, bool clearFirst)
{
    labels::LabelReport& report = *frxReportAgregat();
    auto batch = std::make_shared<Batch>();
    LabelFields::LabelInputs& s = batch->settings;
    s.layout = Layout::User;
    s.numbering = cbNom->isChecked();
    s.tailCut = cbTail->isChecked();
    s.logo = cbCZ->isChecked();
    s.vid = cbGender->currentText();
    s.prz = cbProduction->currentText();
    s.inn = INN_CZ->text();
    s.user = edPolz->text();
    s.eanMode = Shoes::PriznakEAN;
    s.ean13 = edEan13->text();
    batch->rows.reserve(sgKodData->RowCount());
    for (int r = 0; r < sgKodData->RowCount(); ++r)
        batch->rows.append(sgKodData->Rows(r));
    // The running EAN-13 moves once per label, as the labels are prepared.
    if (s.eanMode == 2)
        for (qsizetype r = 0; r < batch->rows.size(); ++r) {
            const QString next = LabelFields::nextEan13(edEan13->text());
            if (next.isEmpty())
                break;
            edEan13->setText(next);
            batch->eans << next;
        }

    report.setTemplate(layout, !clearFirst);
    report.firstRecord = 0;
    report.recordCount = int(batch->rows.size());
    report.value = [batch](const QString& field, int record) {
        return LabelFields::packageJobValue(field, batch->inputs(record));
    };
    report.prepareLabel = [batch](int record, labels::LabelOverrides& overrides) {
        LabelFields::preparePackageJobLabel(batch->inputs(record), overrides);
    };
    if (clearFirst)
        report.prepare();
    else
        report.prepareAppending();
}

void TPrintTab::PrepareAgregatPrint()
{
    auto& prompt = platform::prompt();
    labels::LabelReport& report = *frxReportAgregat();
    ClearSgKodData();
    sgKodData->setColCount(sgKod->ColCount());
    Shoes::PrintSSCC = false;
    bool clearFirst = false;
    report.setTemplate({});
    int collected = 0;

    // The layout of the contents, saved as the temporary template.
    const QString contents = platform::homePath(u"Temp.fr3"_s);
    const int position = cbRazm->currentIndex();
    const QString printTab = u"Выберите  его на вкладке  \""_s + u"Печать кодов"_s + u"\""_s;
    const auto showPrintTab = [this] {
        if (auto* pages = qobject_cast<QTabWidget*>(tsPrint->parentWidget()->parentWidget()))
            pages->setCurrentWidget(tsPrint);
    };
    labels::LabelTemplate layout;
    if (position == int(Layout::User)) {
        if (Shoes::PathMaket.isEmpty()) {
            prompt.showMessage(u"Вы не выбрали макет для печати вложений\r\n"_s + printTab);
            showPrintTab();
            return;
        }
        if (!labels::LabelTemplate::loadFile(Shoes::PathMaket, layout)) {
            prompt.showMessage(u"Не удалось загрузить пользовательский макет\r\n"_s + printTab);
            showPrintTab();
            return;
        }
    } else {
        layout = labelReport(std::max(0, position)).labelTemplate();
    }
    if (!layout.saveFile(contents)) {
        prompt.showMessage(u"Не удалось сохранить временный макет. Не достаточно прав"_s);
        return;
    }

    const QString package = platform::homePath(u"SSCC.fr3"_s);
    // Each template file is read at its first batch and kept for the rest of the job:
    // a thousand packages would otherwise read both files a thousand times and keep a
    // copy of their pictures for every batch.
    std::optional<labels::LabelTemplate> contentsLayout;
    std::optional<labels::LabelTemplate> packageLayout;
    const auto loadOnce = [](std::optional<labels::LabelTemplate>& kept, const QString& file) {
        if (kept)
            return true;
        labels::LabelTemplate loaded;
        if (!QFile::exists(file) || !labels::LabelTemplate::loadFile(file, loaded))
            return false;
        kept = std::move(loaded);
        return true;
    };
    const auto showSoFar = [&] {
        if (report.prepared())
            report.showPrepared(mainForm());
    };
    // The collected units of sgKodData as the next pages; false after the message.
    const auto addContents = [&]() -> bool {
        sgKodData->setRowCount(collected);
        if (!loadOnce(contentsLayout, contents)) {
            prompt.showMessage(u"Не удалось загрузить макет этикетки"_s);
            return false;
        }
        addPackageJobPages(*contentsLayout, clearFirst);
        clearFirst = false;
        return true;
    };

    for (int row = 0; row < sgKod->RowCount(); ++row) {
        const QString code = sgKod->Cells(1, row);
        if (code.trimmed().isEmpty())
            continue;
        if (code.size() != 18 && code.size() != 20) {
            if (row == 0)
                clearFirst = true;
            sgKodData->setRowCount(collected + 1);
            sgKodData->setRows(collected, sgKod->Rows(row));
            ++collected;
            continue;
        }
        if (collected > 0) {
            if (!addContents()) {
                showSoFar();
                return;
            }
            ClearSgKodData();
            if (Shoes::StopPrint) {
                showSoFar();
                Shoes::StopPrint = false;
                return;
            }
        }
        ClearSgKodData();
        sgKodData->setCells(1, 0, code.size() == 18 ? u"00"_s + code : code);
        sgKodData->setCells(0, 0, sgKod->Cells(0, row));
        sgKodData->setCells(2, 0, QString());
        if (!loadOnce(packageLayout, package)) {
            prompt.showMessage(u"Не удалось загрузить макет этикетки SSCC"_s);
            return;
        }
        const int eanMode = std::exchange(Shoes::PriznakEAN, 4);
        addPackageJobPages(*packageLayout, row == 0);
        Shoes::PriznakEAN = eanMode;
        collected = 0;
        platform::pumpEvents();
    }
    if (collected > 0) {
        if (!addContents()) {
            showSoFar();
            return;
        }
        ClearSgKodData();
    }
    showSoFar();
}
