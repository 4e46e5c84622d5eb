#include "catalogue/lp/NC_lp_frm.h"
#include "platform/Home.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// The card form's card table of 10,000 rows and 32 columns: the workbook opened into
// the table and the table saved again.
namespace bench {

namespace {

// The clothing form with the controls the bench drives, as a user would.
class BenchForm : public TNC_lp_frm
{
public:
    using TNkCardForm::sgNK;
};

constexpr int kRows = 10000;
constexpr int kCols = 32;

// Answers every file dialog with one file and every message with OK.
class FilePrompt : public platform::Prompt
{
public:
    QString file;
    platform::PromptAnswer ask(const platform::PromptRequest&) override
    {
        platform::PromptAnswer a;
        a.result = platform::ModalResult::OK;
        a.files = {file};
        return a;
    }
};

void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

} // namespace

void runCardBookBench()
{
    std::printf("cardbook\n");
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("cards.xlsx"));
    {
        platform::XlsxWriter w;
        w.addSheet(QStringLiteral("Описания товаров"));
        QStringList titles;
        for (int c = 0; c < kCols; ++c)
            titles << QStringLiteral("Колонка %1").arg(c);
        w.appendRow(titles);
        for (int r = 1; r <= kRows; ++r) {
            QStringList row;
            row << QStringLiteral("6203")
                << QStringLiteral("Брюки мужские, цвет синий, размер %1").arg(40 + r % 20)
                << QStringLiteral("Бренд %1").arg(r % 13);
            for (int c = 3; c < kCols; ++c)
                row << QStringLiteral("значение %1-%2").arg(r).arg(c);
            w.appendRow(row);
        }
        w.save(book);
    }
    FilePrompt prompt;
    prompt.file = book;
    platform::setPrompt(&prompt);
    BenchForm form;
    NC_lp_frm = &form;
    form.FormShow();
    QElapsedTimer watch;
    watch.start();
    form.sbOpenXLSXClick();
    report("open a 10,000-row card workbook into the table", watch, " (target < 1000 ms)");
    std::printf("  rows %d, columns %d\n", form.sgNK->RowCount(), form.sgNK->ColCount());
    prompt.file = dir.filePath(QStringLiteral("saved.xlsx"));
    watch.restart();
    form.sbSaveXlsxClick();
    report("save the 10,000-row table", watch, " (target < 1000 ms)");
    NC_lp_frm = nullptr;
    platform::setPrompt(nullptr);
}

} // namespace bench
