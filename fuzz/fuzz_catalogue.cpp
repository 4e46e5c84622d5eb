// The readers of the national catalogue's and the permit register's answers over
// arbitrary answers: the card report, the card data of a code-grid row, the permit
// fill and report, the feed status and the error lines, and the card-list lines of the
// operator's product answers. None may write beyond the grid it is handed, a card
// lookup is read within its bounds (its texts cut and free of control characters),
// a card read always carries an id (a change goes only to the card it names), and every
// card line splits into the fields of its list.
#include "catalogue/core/CardLists.h"
#include "catalogue/core/CardReport.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/core/PermitDocuments.h"
#include "catalogue/core/PermitReport.h"
#include "common/GtinList.h"
#include "platform/DisplayText.h"
#include "platform/StringGrid.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

// fontconfig keeps a block of its own configuration to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process and never destroyed: the fonts the grids measure
    // with stay reachable, so the leak check at exit sees only what the readers lose.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CisReport::Report report;
    (void)CardReport::Append(report, answer, QStringLiteral("4601234567890"));
    (void)CardReport::TnvedOf(answer);
    (void)PermitReport::Build(answer);
    (void)NK_ALL::FeedStatusMessage(200, answer);
    (void)NK_ALL::ResultErrorsText(answer);
    QList<NkCardAnswers::Card> cards;
    if (NkCardAnswers::ReadCards(answer, cards) &&
        (cards.isEmpty() || cards.size() > NkCardAnswers::kMaxCards))
        __builtin_trap();
    // Every text a card holds is within its bound and free of control and invisible
    // characters.
    const auto heldText = [](const QString& text) {
        return text.size() <= NkCardAnswers::kMaxValueChars && platform::withoutInvisible(text) == text;
    };
    for (const NkCardAnswers::Card& card : cards) {
        if (!heldText(card.name) || !heldText(card.brand) || !heldText(card.gtin))
            __builtin_trap();
        // A card of the catalogue never reads as a new one: whatever its id, it is there
        // to be refused or to name the card a change goes to.
        if (!heldText(card.goodId) || card.goodId.trimmed().isEmpty())
            __builtin_trap();
        for (const NkCardAnswers::Attr& a : card.attrs)
            if (!heldText(a.value) || !heldText(a.type) || !heldText(a.name) ||
                (a.cutFrom != 0 && a.cutFrom <= NkCardAnswers::kMaxValueChars) ||
                (!a.repeated && !a.other.isEmpty()))
                __builtin_trap();
    }
    (void)NkCardAnswers::FeedIdOf(answer);
    (void)NkCardAnswers::ModeratedOf(answer);
    (void)NkCardAnswers::DraftGtins(answer);

    static const NkProfile::Profile profile = [] {
        NkProfile::Profile p;
        p.views.productGroupId = QStringLiteral("1");
        p.views.tnVedGroups = {QStringLiteral("6204")};
        p.views.lineFields = {QStringLiteral("name"), QStringLiteral("brand"), QStringLiteral("@status"),
                              QStringLiteral("@kind")};
        return p;
    }();
    QStringList lines, gtins;
    (void)NkViews::ViewGtinNK(profile, answer, false, false, lines, gtins);
    (void)NkViews::ViewGtinNK(profile, answer, true, false, lines, gtins);
    const qsizetype formLines = lines.size();
    (void)CardLists::ParseGtinList(answer, QStringLiteral("nabeer"), false, lines, gtins);
    (void)CardLists::gtinsOf(answer);
    (void)CardLists::total(answer, 0);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (GtinList::splitListLine(lines[i]).size() != (i < formLines ? 6 : 14))
            __builtin_trap();

    static platform::StringGrid& sgKod = *new platform::StringGrid;
    static platform::StringGrid& sgKodZ = *new platform::StringGrid;
    static platform::StringGrid& sgRd = *new platform::StringGrid;
    sgKod.setColCount(12);
    sgKod.setRowCount(2);
    sgKodZ.setColCount(12);
    sgKodZ.setRowCount(1);
    (void)CardReport::FillRow(sgKod, sgKodZ, 0, answer);
    sgRd.setColCount(7);
    sgRd.setRowCount(3);
    sgRd.setCells(0, 1, QStringLiteral("04601234567890"));
    sgRd.setCells(0, 2, QStringLiteral("04601111111118"));
    NK_ALL::ParseRdNK(sgRd, answer);
    if (sgKod.ColCount() != 12 || sgKodZ.ColCount() != 12 || sgRd.ColCount() != 7 || sgRd.RowCount() != 3)
        __builtin_trap();
    return 0;
}
