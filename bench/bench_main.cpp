/*
 * Command line of the benchmark program: picks modes from a table by name and runs them. With one
 * mode chosen, main creates the QApplication and runs it in this process. With several, main stays
 * a plain parent that starts this same program once per mode through runAlone, one after another,
 * and each child takes the single-mode path. The exit code is 0 when the chosen modes ran to their
 * end, 1 when a child failed and 2 for an unknown name; the targets printed by a mode do not
 * affect it.
 */
#include "BenchMemory.h"
#include "platform/Memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Benchmarks of the heavy paths on generated data. Each mode prints its figures, then
// its wall time and the peak resident memory it reached; the program is a
// measurement, not a test.
namespace bench {
// Declared here rather than in a header, so each must match its definition in name and signature
// or the program does not link. A new mode needs a line here and an entry in kModes.
void runGridBench();
void runImportBench();
void runDuplicatesBench();
void runLabelBench();
void runLabel100kBench();
void runLabelZintBench();
void runLabelZint100kBench();
void runStatusBench();
void runPdfReadBench();
void runStickersBench();
void runStickerBombBench();
void runWbCatalogueBench();
void runXlsxBench();
void runCodeDownloadBench();
void runStartupBench();
void runSessionCardsBench();
void runReceiptBench();
void runUpdBench();
void runAggregationBench();
void runPackingBench();
void runCardListBench();
void runCardPublishBench();
void runWaveListBench();
void runWaveFeedBench();
void runIntroductionBench();
void runIntroductionGrowthBench();
void runCardBookBench();
void runWithdrawalBench();
void runShipmentBench();
void runDocViewerBench();
void runVolumeSortBench();
void runSetsBench();
void runPackageJobBench();
void runUpdLinesBench();
void runEdoIncomingBench();
void runUpdSendBench();
void runBigAnswerBench();
void runMpAnswerBench();
void runCrptBench();
void runCrptBombBench();
void runMpReportsBench();
void runMpControlBench();
void runFbsBench();
void runAttributeFetchBench();
void runShoesBench();
} // namespace bench

namespace {

// name is matched exactly against the command line and passed on to the child process; what is the
// text shown by usage. run takes no arguments and returns nothing, so a mode reports its own
// trouble by printing it.
struct Mode
{
    const char* name;
    const char* what;
    void (*run)();
};

// The order here is the order of the help text and of a run without arguments. Names must be
// unique: the search in main goes through the whole table and would keep the last match.
const Mode kModes[] = {
    {"grid", "the code grid: fill, sort, search and paint 100,000 rows", bench::runGridBench},
    {"import", "code files and workbooks read into the grid", bench::runImportBench},
    {"duplicates", "the duplicate search over 100,000 codes", bench::runDuplicatesBench},
    {"labels", "1,000 and 10,000 labels 58x40 to PDF", bench::runLabelBench},
    {"labels100k", "100,000 labels 58x40 to PDF", bench::runLabel100kBench},
    {"labelszint", "10,000 labels on one core and on all against zint's command line on the same codes",
     bench::runLabelZintBench},
    {"labelszint100k", "the same for 100,000 labels", bench::runLabelZint100kBench},
    {"status", "the status check of 100,000 codes against a fake operator", bench::runStatusBench},
    {"pdfread", "the codes read back from a 1,000-label PDF", bench::runPdfReadBench},
    {"stickers", "a 1,000-page sticker PDF read and paired", bench::runStickersBench},
    {"stickerbomb", "a sticker PDF of one 14,400 pt page", bench::runStickerBombBench},
    {"wbcatalogue", "10,000 Wildberries cards loaded into the base, 5,000 tasks listed",
     bench::runWbCatalogueBench},
    {"xlsx", "workbooks written and read", bench::runXlsxBench},
    {"codedownload", "codes downloaded from a fake order station", bench::runCodeDownloadBench},
    {"startup", "the main window shown and painted, then the other windows created", bench::runStartupBench},
    {"sessioncards", "25,000 published cards listed in the session window, written and shown again",
     bench::runSessionCardsBench},
    {"receipt", "a 30,000-code report's receipt matched and its statuses asked for", bench::runReceiptBench},
    {"upd", "UPD files of 100,000 codes in 1,000 lines and of 10,000 package lines", bench::runUpdBench},
    {"updlines", "outgoing UPD lines from 100,000 codes of 1,000 GTINs; 10,000 lines sorted by name",
     bench::runUpdLinesBench},
    {"aggregation", "a 100,000-row aggregation workbook, its documents, 100,000 SSCCs",
     bench::runAggregationBench},
    {"packing", "one characteristic on 100,000 codes, the template of 1,000 GTINs put into them",
     bench::runPackingBench},
    {"cardlist", "a card form's list of 20,000 cards sorted, filtered and searched", bench::runCardListBench},
    {"cardpublish", "20,000 cards listed, 10,000 cards' attributes, the two order-table tools",
     bench::runCardPublishBench},
    {"introduction", "a 150,000-code introduction document, its file and its permit-table GTINs",
     bench::runIntroductionBench},
    {"introgrowth",
     "the introduction document at 75,000, 150,000 and 300,000 codes: time per code of each step",
     bench::runIntroductionGrowthBench},
    {"wavelist", "the clothing waves' lists of 25,000 cards fetched in 25 pages, kept and shown",
     bench::runWaveListBench},
    {"wavefeed", "the clothing waves' working tables of 500 cards checked, given GTINs and sent as one feed",
     bench::runWaveFeedBench},
    {"cardbook", "a 10,000-row, 32-column card workbook opened into the card table and saved",
     bench::runCardBookBench},
    {"withdrawal", "a 150,000-code priced withdrawal document and its file", bench::runWithdrawalBench},
    {"shipment", "the code check of 30,000 codes for a Wildberries buyer against a fake operator",
     bench::runShipmentBench},
    {"docviewer", "a 100,000-code withdrawal shown in the document viewer and moved to the grid",
     bench::runDocViewerBench},
    {"volumesort", "150,000 codes counted by GTIN, 10,000 warehouse balances merged with their products",
     bench::runVolumeSortBench},
    {"sets", "10,000 sets of 5 units assigned from a pool of 50,000 codes, their print list",
     bench::runSetsBench},
    {"edoincoming", "an incoming UPD of 100,000 codes read into its window and loaded for reconciliation",
     bench::runEdoIncomingBench},
    {"updsend", "an outgoing UPD of 100,000 codes built, uploaded, fetched, signed and its signature posted",
     bench::runUpdSendBench},
    {"packagejob", "1,000 packages of 10 units to PDF against 11,000 ordinary labels of the print tab",
     bench::runPackageJobBench},
    {"biganswer", "a 200 MB answer taken with the exchange log on: the peak memory it adds, the log's growth",
     bench::runBigAnswerBench},
    {"mpanswer",
     "200 MB and 40 MB marketplace answers with the marketplace logs on: time, peak memory, log growth",
     bench::runMpAnswerBench},
    {"crpt", "a fiscal archive of 100,000 receipts read and reported, its codes into the grid",
     bench::runCrptBench},
    {"crptbomb", "archives of one document of empty items, 60 and 240 MB, refused", bench::runCrptBombBench},
    {"mpreports", "a 100,000-row Wildberries sales report read into the code grid", bench::runMpReportsBench},
    {"mpcontrol", "\"Контроль\" of a 100,000-code Wildberries report against a fake operator and curl",
     bench::runMpControlBench},
    {"fbs", "the marketplace window created and shown; 10,000 order rows into its OZON base",
     bench::runFbsBench},
    {"attributefetch", "the catalogue's cards of 10,000 codes of 500 GTINs fetched into the code grid",
     bench::runAttributeFetchBench},
    {"shoes",
     "the footwear form's list of 25,000 cards; the attributes of 10,000 footwear codes of 500 GTINs",
     bench::runShoesBench},
};

// Takes the stream so that help asked for goes to the standard output and help after a wrong name
// to the error output.
void usage(FILE* out)
{
    std::fprintf(out, "usage: textorian_bench [mode ...]\n"
                      "Runs the named modes in turn, or every mode but the 100,000-label ones without one.\n"
                      "Modes:\n");
    for (const Mode& m : kModes)
        std::fprintf(out, "  %-13s %s\n", m.name, m.what);
}

// The peak printed is the one since the last reset. A mode that calls resetPeak itself, as the
// import and label ones do, therefore shows here only the memory reached after its own last reset.
void runMode(const Mode& mode)
{
    bench::resetPeak();
    QElapsedTimer timer;
    timer.start();
    mode.run();
    std::printf("%s: mode done in %.1f s, peak RSS %.1f MB\n", mode.name, double(timer.elapsed()) / 1000.0,
                double(bench::statusKb("VmHWM")) / 1024.0);
    std::fflush(stdout);
}

// The mode in a child process of this program, its output going where ours goes.
bool runAlone(const char* self, const Mode& mode)
{
    // What is still buffered must go out before the child writes, or the parent's earlier lines
    // would appear after the child's.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The child gets exactly one mode name, so its main runs that mode directly and does not
        // start children again. execv wants pointers to non-const characters, hence the casts.
        char* const args[] = {const_cast<char*>(self), const_cast<char*>(mode.name), nullptr};
        // This link names the running program's own file, whatever argv[0] or the current
        // directory is.
        execv("/proc/self/exe", args);
        // Reached only if execv failed. _exit leaves without the exit handlers and stream buffers
        // copied from the parent; the parent sees code 127 and reports the failure.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so EINTR means wait again;
    // other errors count as a failed mode.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    // status is the raw value from waitpid, not the exit code: a child that exits with 1 shows as
    // 256, one killed by signal 9 without a core dump as 9.
    std::printf("%s: the mode's process failed (status %d)\n", mode.name, status);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Points into kModes, which lives as long as the program.
    std::vector<const Mode*> chosen;
    // All arguments are checked before the first mode starts, so a misspelt last name costs no
    // long run. The first help option or unknown name ends the program; a name given twice runs
    // twice.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            usage(stdout);
            return 0;
        }
        const Mode* found = nullptr;
        for (const Mode& m : kModes)
            if (!std::strcmp(argv[i], m.name))
                found = &m;
        if (!found) {
            std::fprintf(stderr, "textorian_bench: no mode \"%s\"\n", argv[i]);
            usage(stderr);
            return 2;
        }
        chosen.push_back(found);
    }
    // Without arguments all modes but the two longest label ones are taken; those two run only
    // when named.
    if (chosen.empty())
        for (const Mode& m : kModes)
            if (std::strcmp(m.name, "labels100k") != 0 && std::strcmp(m.name, "labelszint100k") != 0)
                chosen.push_back(&m);

    // Must come before the QApplication, which reads the variable when created, and before any
    // child starts, as children inherit it. A value set by the user is kept, so the windows can be
    // shown on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Several modes run one process each: memory an earlier mode left in the heap
    // would count in the next one's peak, and its warm heap would flatter the next
    // one's time.
    if (chosen.size() > 1) {
        // A failed mode does not stop the ones after it; it only turns the final exit code into 1.
        int failed = 0;
        for (const Mode* m : chosen)
            if (!runAlone(argv[0], *m))
                ++failed;
        return failed ? 1 : 0;
    }
    // Called before QApplication and the mode make their allocations, and only in the process that
    // does the measuring; the parent of several children has returned above.
    platform::tuneAllocator();
    QApplication app(argc, argv);
    // chosen holds exactly one mode here: an empty command line was filled from the table, and
    // more than one was handled above.
    runMode(*chosen.front());
    return 0;
}
