#include "app/Markirovka.h"

#include "app/CodeListTools.h"
#include "app/frmDrop.h"
#include "catalogue/core/SuzCatalogue.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

// Code list tools: duplicate codes, keyboard-layout repair, case inversion, the
// catalogue lookup of a row and the code-file splitter.

namespace {

QString duplicateQuestion(const QString& row, const QString& previousRow, const QString& key)
{
    return QStringList{u"ВНИМАНИЕ!!!"_s,
                       QString(),
                       u"В строках "_s + row + u" и "_s + previousRow + u" обнаружен идентичный"_s,
                       u"код     "_s + key,
                       u"Одну из строк необходимо удалить, иначе"_s,
                       u"документ будет отменен в ГИС МТ"_s,
                       QString(),
                       u"Удалить повторяющуюся строку?"_s}
        .join(u'\n');
}

} // namespace

void TMarkirovka::SortKode(platform::StringGrid* grid, int col, bool ask, int& count)
{
    if (!grid)
        return;
    const std::vector<CodeListTools::Duplicate> duplicates = CodeListTools::findDuplicates(*grid, col);

    enum Answer
    {
        Yes = 0,
        YesToAll = 1,
        No = 2,
        Cancel = 3
    };
    const QStringList buttons = {u"ДА"_s, u"ДА для всех"_s, u"НЕТ"_s, u"ОТМЕНА"_s};

    std::vector<int> marked;
    bool asking = ask;
    for (const CodeListTools::Duplicate& d : duplicates) {
        ++count;
        if (!asking) {
            // Repeated codes of a run without questions are listed in the marketplace memo.
            mmWB->appendPlainText(d.key);
            marked.push_back(d.previousRow);
            continue;
        }
        const int answer = platform::prompt().choose(
            duplicateQuestion(grid->Cells(0, d.row), grid->Cells(0, d.previousRow), d.key),
            u"Обнаружены дубли кодов маркировки"_s, buttons, platform::MsgType::Confirmation);
        if (answer == Yes) {
            marked.push_back(d.previousRow);
        } else if (answer == YesToAll) {
            marked.push_back(d.previousRow);
            asking = false;
        } else if (answer != No) {
            // "ОТМЕНА" or a closed dialog ends the search; the rows chosen so far still go.
            break;
        }
    }

    // All chosen rows go in one pass, so removing many rows stays linear.
    CodeListTools::deleteRows(*grid, std::move(marked));
    CodeListTools::renumber(*grid);
    EnableButton();
}

void TMarkirovka::nDubleClickClick()
{
    int count = 0;
    SortKode(sgKod, 1, true, count);
    if (count == 0)
        platform::prompt().showMessage(u"Повторов не обнаружено"_s);
}

void TMarkirovka::nRusEngClick()
{
    CodeListTools::repairLayout(*sgKod);
}

void TMarkirovka::nRegisterClick()
{
    CodeListTools::invertRegister(*sgKod);
}

void TMarkirovka::N11Click()
{
    if (platform::isBusy() || !frmDrop)
        return;
    // A window closed without splitting must not report the parts of an earlier split.
    Shoes::CountParts = 0;
    frmDrop->ShowModal();
    if (Shoes::CountParts != 0)
        platform::prompt().showMessage(u"Файл успешно разделен на "_s + QString::number(Shoes::CountParts) +
                                       u" частей."_s);
}

void TMarkirovka::N1rus1Click()
{
    const int row = sgKod->Row();
    const QString code = sgKod->Cells(1, row).trimmed();
    if (CodeListTools::isSscc(code)) {
        platform::prompt().showMessage(u"В ГС1 РУС отсутствует информация об SSCC-упаковках\n"
                                       u"Проверка возможна только по GTIN или штрих-коду!"_s);
        return;
    }
    setCodeInfoCaption(u"Информация о товаре в ГС1 РУС"_s);
    if (TSuzCatalogue* catalogue = suzCatalogue())
        catalogue->InfoOneTovarGS1(CodeListTools::catalogueLookupText(code), 1);
}
