/*
 * Fills sgNkShad with made-up cards and runs the status filter's handler, after which the sort
 * works on sgNK, the grid the form shows. The three timed steps build on each other: the filter
 * follows the sort, and the search needs the filter lifted again.
 */
#include "catalogue/core/NkCardKit.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "platform/StringGrid.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>

// The card form's list of 20,000 cards: sorted by a column, filtered by a status and
// searched to its end without a match.
namespace bench {

namespace {

// The clothing form with the controls the bench drives, as a user would.
class BenchForm : public TNC_lp_frm
{
public:
    using TNkCardForm::cbStatOtbor;
    using TNkCardForm::edSearch;
    using TNkCardForm::sgNK;
    using TNkCardForm::sgNkShad;
};

constexpr int kCards = 20000;

void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

} // namespace

void runCardListBench()
{
    std::printf("cardlist\n");
    BenchForm form;
    form.FormShow();
    platform::StringGrid& shad = *form.sgNkShad;
    const QStringList statuses = {QStringLiteral("Черновик"), QStringLiteral("Опубликована"),
                                  QStringLiteral("Ожидает подписания"), QStringLiteral("Требует изменений")};
    shad.beginUpdate();
    shad.setColCount(9);
    shad.setRowCount(kCards + 1);
    // Row 0 holds the titles, hence kCards + 1 rows with the cards starting at 1.
    shad.setRows(0, form.profile().layouts.value(QStringLiteral("AL")).titles);
    for (int r = 1; r <= kCards; ++r) {
        // The four statuses take turns, so each one has 5,000 cards.
        const QString status = statuses.at(r % statuses.size());
        // The multiplier scatters the keys: card 1 gets 4600000007919. Names repeat every 1,940
        // cards (97 colours against 20 sizes), so the sort by name meets many equal values.
        shad.setRows(r, {QString::number(r),
                         QStringLiteral("46%1").arg((r * 7919) % 100000000000LL, 11, 10, QChar(u'0')),
                         QStringLiteral("Платье женское, цвет %1, размер %2").arg(r % 97).arg(40 + r % 20),
                         QStringLiteral("Бренд %1").arg(r % 13), status, status, QString::number(100000 + r),
                         QStringLiteral("01.02.2024"), QStringLiteral("10:00:00")});
    }
    shad.endUpdate();
    form.ModeNK = QStringLiteral("AL");
    form.cbStatOtbor->setCurrentIndex(0);
    form.cbStatOtborSelect();

    QElapsedTimer watch;
    watch.start();
    NkCardKit::SortGridByColumn(*form.sgNK, 2);
    report("sort 20,000 cards by the name", watch, " (target < 300 ms)");

    // Set before the watch restarts, so the time covers the handler call below.
    form.cbStatOtbor->setCurrentIndex(form.cbStatOtbor->findText(QStringLiteral("Черновик")));
    watch.restart();
    form.cbStatOtborSelect();
    report("status filter of 20,000 cards", watch, " (target < 300 ms)");

    // Lifts the draft filter outside the timing, so the search is not left with 5,000 cards.
    form.cbStatOtbor->setCurrentIndex(0);
    form.cbStatOtborSelect();
    form.edSearch->setText(QStringLiteral("нет такого текста"));
    // Starts the search from the top; the text is in none of the cards, so it has to run to the
    // end.
    form.SearchRow = 0;
    watch.restart();
    form.sbSearchClick();
    report("search through 20,000 cards to the end", watch, " (target < 100 ms)");
}

} // namespace bench
