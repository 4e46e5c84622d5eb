// The readers of the catalogue's card-list pages, publication answers and card
// attributes over arbitrary answers: a list page is read within its bounds and every
// kept card has the heading it was kept for; a document answer gives at most the
// bounded number of documents; a card's attributes never grow a row beyond its
// columns.
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardList.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/NkProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString answer = QString::fromUtf8(bytes);
    const QStringList headings{QStringLiteral("6204"), QStringLiteral("6302")};
    int total = 0;
    QList<NkCardList::CardLine> lines;
    bool noGoods = true;
    if (NkCardList::ParseProductList(answer, headings, total, lines, &noGoods)) {
        if (lines.size() > NkCardList::kMaxGoods || (noGoods && !lines.isEmpty()))
            std::abort();
    } else if (!lines.isEmpty()) {
        // A refused page may have added cards before the bound was found: it is not.
        std::abort();
    }
    QString total413;
    (void)NkCardList::ErrorLines(answer, &total413);

    QList<NkCardList::Document> documents;
    if (NkCardList::ReadDocuments(bytes, documents) && documents.size() > NkCardList::kMaxDocuments)
        std::abort();
    QString signedText, errorsText;
    NkCardList::ReadSignAnswer(answer, signedText, errorsText);

    static const NkProfile::Profile profile = [] {
        NkProfile::Profile p;
        p.rek.headingAttr = QStringLiteral("3959");
        p.rek.linenHeading = QStringLiteral("6302");
        p.rek.attrs = {
            {QStringLiteral("13933"), QStringLiteral("code"), 11, -1, -1, {}, -1},
            {QStringLiteral("2630"), QStringLiteral("country"), 16, -1, -1, {}, -1},
            {QStringLiteral("23557"), QStringLiteral("permit"), 20, -1, 21, {}, -1},
            {QStringLiteral("2483"), QStringLiteral("text"), 10, -1, -1, QStringLiteral("6302"), 9}};
        return p;
    }();
    QList<NkCardAnswers::Card> cards;
    if (NkCardAnswers::ReadCards(answer, cards))
        for (const NkCardAnswers::Card& card : cards) {
            QStringList row(31);
            NkCardRek::ApplyCard(profile, card, QString(), row);
            if (row.size() != 31)
                std::abort();
            (void)NkCardRek::ListLine(profile.rek, row, QString());
        }
    return 0;
}
