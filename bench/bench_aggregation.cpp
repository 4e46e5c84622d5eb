/*
 * Runs a chain of timed steps inside one temporary home. The first step fills a grid from a
 * workbook, and both document steps read their codes and packages back out of it, so they have to
 * come after it. The SSCC, unload and distribution steps build their own input; the last one
 * writes into the folder that the SSCC step creates. Targets are only printed beside the times,
 * and a result that is not as expected prints a line without failing the run.
 */
#include "BenchMemory.h"
#include "BenchSubmission.h"
#include "aggregation/AggregationDocs.h"
#include "aggregation/PackageFiles.h"
#include "aggregation/Sscc.h"
#include "common/ExchangeLog.h"
#include "operator/DocSubmission.h"
#include "platform/AtomicFile.h"
#include "platform/CadesSigner.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

// Aggregation: a mass-aggregation workbook of 100,000 rows (10,000 packages of 10)
// into the code grid; its one common document built, signed and posted to a fake
// operator; one document per package for 1,000 packages; 100,000 SSCCs generated and
// written to their list file.
namespace bench {

namespace {

// The printed labels spell out the totals that follow from these two constants (100,000 rows,
// 110,000 lines), so a change here needs the labels changed as well.
constexpr int kPackages = 10000;
constexpr int kPerPackage = 10;

// Reads the watch without stopping it, so the caller restarts it before the next step.
void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

} // namespace

void runAggregationBench()
{
    std::printf("aggregation\n");
    // Read before SubmissionHome is constructed, because its constructor overwrites the variable.
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    SubmissionHome home;
    SUZ_Unit::setLogEnabled(false);
    const platform::Certificate* signing = home.certificate();
    if (!signing)
        return;
    // The certificate belongs to the store inside home, so this reference is valid only while home
    // lives. The name also stays usable further down, where a timer called signing hides the
    // pointer.
    const platform::Certificate& certificate = *signing;

    // The workbook: tails spelled "_x001D_" as exported tables carry them.
    const QString book = home.filePath(QStringLiteral("mass.xlsx"));
    {
        platform::XlsxWriter writer;
        writer.addSheet(QStringLiteral("Агрегация"));
        writer.appendRow({QStringLiteral("КИ"), QStringLiteral("Упаковка")});
        for (int p = 0; p < kPackages; ++p) {
            const QString package = Sscc::build(QStringLiteral("4601234567"), 0, p + 1);
            for (int u = 0; u < kPerPackage; ++u) {
                // Numbers the units through all packages, so no two codes are alike: package 12,
                // unit 3 gives 123, padded to 0000000000123.
                const QString serial = QString::number(p * kPerPackage + u).rightJustified(13, u'0');
                writer.appendRow({QStringLiteral("0104601234567890") + QStringLiteral("21") + serial +
                                      QStringLiteral("_x001D_91EE06_x001D_92") + serial + serial,
                                  package});
            }
        }
        QString error;
        if (!writer.save(book, &error)) {
            std::printf("  workbook not written: %s\n", qPrintable(error));
            return;
        }
    }

    // Done after the workbook is saved, so that the peak printed later covers reading it and the
    // common document, not the memory used to write it.
    resetPeak();
    const long rssBefore = statusKb("VmRSS");
    QElapsedTimer watch;
    watch.start();
    // Declared outside the block because the document steps need it. The book and the row list die
    // at the block's end, before the time is reported, so releasing them is part of the
    // measurement.
    platform::StringGrid grid;
    {
        platform::XlsxBook read;
        platform::readXlsx(book, read);
        // value(0) yields a default, empty sheet when the book has none, where plain indexing
        // would be out of range.
        const QList<AggregationDocs::SheetRow> rows = AggregationDocs::readSheet(read.sheets.value(0));
        grid.beginUpdate();
        grid.setColCount(5);
        grid.setRowCount(int(rows.size()));
        // Column 1 holds the code and column 2 its package, which is what the document steps read;
        // the split-off tails go to columns 3 and 4.
        for (int r = 0; r < rows.size(); ++r)
            grid.setRows(r, {QString::number(r + 1), rows[r].content, rows[r].package, rows[r].contentTail,
                             rows[r].packageTail});
        grid.endUpdate();
    }
    report("workbook of 100,000 rows into the grid", watch, "   (target < 3000 ms)");

    watch.restart();
    {
        // The column is copied out once, and its index is the grid row, so the row numbers listed
        // for a package pick its codes directly.
        const QStringList codes = grid.Cols(1);
        QList<AggregationDocs::Unit> units;
        for (const AggregationDocs::Package& package : AggregationDocs::listPackages(grid.Cols(2))) {
            AggregationDocs::Unit unit{package.code, {}};
            for (int row : package.rows)
                unit.codes << codes[row].trimmed();
            units << unit;
        }
        const QByteArray document =
            AggregationDocs::aggregation(QStringLiteral("7707083893"), QStringLiteral("BOX"), units);
        const QString signature = platform::signCades(certificate, document, true);
        const QByteArray body =
            DocSubmission::SubmissionBody(document, signature, QStringLiteral("AGGREGATION_DOCUMENT"));
        const auto answer =
            DocSubmission::PostDocument(document, body, QStringLiteral("lp"), QStringLiteral("token"), false);
        // 201 is the status the fake's route answers with, so another code means that the post did
        // not reach that route.
        if (answer.code != 201)
            std::printf("  the common document was not taken (%d)\n", answer.code);
    }
    report("one common document built, signed, posted", watch, "   (target < 2000 ms)");
    // The values come in kB, hence the division. A field that could not be read is -1 and prints
    // as 0.
    std::printf("  %-48s %8ld MB   (target < 400 MB)\n", "peak resident size", statusKb("VmHWM") / 1024);
    std::printf("  %-48s %8ld MB\n", "resident before the workbook", rssBefore / 1024);

    watch.restart();
    qint64 signingMs = 0;
    {
        const QStringList codes = grid.Cols(1);
        const QList<AggregationDocs::Package> packages = AggregationDocs::listPackages(grid.Cols(2));
        // Started anew for each document, so the sum holds the signing alone, while the outer
        // watch also takes in building and posting.
        QElapsedTimer signing;
        for (int p = 0; p < 1000 && p < packages.size(); ++p) {
            AggregationDocs::Unit unit{packages[p].code, {}};
            for (int row : packages[p].rows)
                unit.codes << codes[row].trimmed();
            const QByteArray document =
                AggregationDocs::aggregation(QStringLiteral("7707083893"), QStringLiteral("BOX"), {unit});
            signing.start();
            const QString signature = platform::signCades(certificate, document, true);
            signingMs += signing.elapsed();
            const QByteArray body =
                DocSubmission::SubmissionBody(document, signature, QStringLiteral("AGGREGATION_DOCUMENT"));
            DocSubmission::PostDocument(document, body, QStringLiteral("lp"), QStringLiteral("token"), false);
        }
    }
    report("1,000 documents, one per package", watch, "   (target < 10000 ms)");
    std::printf("  %-48s %8lld ms\n", "  of which signing", static_cast<long long>(signingMs));

    watch.restart();
    {
        QStringList codes;
        codes.reserve(100000);
        const QString gcp = Sscc::widenGcp(QStringLiteral("46012345"));
        for (int serial = 1; serial <= 100000; ++serial)
            codes << Sscc::build(gcp, 0, serial);
        // The distribution step further down writes into this folder too and does not create it
        // itself.
        QDir().mkpath(home.filePath(QStringLiteral("SSCC")));
        platform::writeFileAtomically(
            QDir(home.filePath(QStringLiteral("SSCC")))
                .filePath(Sscc::listFileName(int(codes.size()), QDateTime::currentDateTime())),
            Sscc::listFileBytes(codes));
    }
    report("100,000 SSCCs generated and written", watch, "   (target < 500 ms)");

    // A terminal unload of 10,000 packages of 10 units, each unit with its tail.
    {
        // The text opens with the UTF-8 byte order mark. Each package line is followed by the
        // lines of its 10 units, which makes 10,000 + 100,000 lines.
        QByteArray unload = "\xEF\xBB\xBF";
        const QString gcp = Sscc::widenGcp(QStringLiteral("46012345"));
        for (int p = 0; p < kPackages; ++p) {
            unload += Sscc::build(gcp, 0, p + 1).toLatin1() + "\r\n";
            // Counting from 1000000 keeps the serials at seven digits: package 2, unit 5 gives
            // 1000025. The literal is split after \x1D because a hex escape takes in every hex
            // digit that follows, here 93abcd.
            for (int u = 0; u < kPerPackage; ++u)
                unload += "\xE8" + QByteArray("0104600000000012215") +
                          QByteArray::number(1000000 + p * kPerPackage + u) +
                          "\x1D"
                          "93abcd\r\n";
        }
        watch.restart();
        QList<PackageFiles::UnloadRow> rows;
        PackageFiles::readTerminalUnload(unload, rows);
        report("terminal unload of 110,000 lines read", watch, "   (target < 1000 ms)");
        // One row is expected per unit line; the package lines add none of their own.
        if (rows.size() != kPackages * kPerPackage)
            std::printf("  the unload gave %lld rows\n", static_cast<long long>(rows.size()));
    }

    // 100,005 units over 10,001 package codes, 10 each: the grid filled, the last
    // package code and the 5 units left over written to their files.
    {
        platform::StringGrid units;
        units.setColCount(5);
        const int unitCount = kPackages * kPerPackage + 5;
        units.setRowCount(unitCount);
        for (int r = 0; r < unitCount; ++r)
            units.setRows(r, {QString::number(r + 1), QStringLiteral("0104600000000012215u%1").arg(r),
                              QStringLiteral("\x1D"
                                             "93abcd")});
        QStringList packageCodes;
        // The <= makes one code more than there are full packages, from p0 to p10000, so that one
        // is left over.
        for (int p = 0; p <= kPackages; ++p)
            packageCodes << QStringLiteral("0104600000000029215p%1").arg(p);
        watch.restart();
        const PackageFiles::Distribution plan =
            PackageFiles::distribute(kPerPackage, unitCount, int(packageCodes.size()));
        // Taken once, so both leftover files are named from the same moment.
        const QDateTime moment = QDateTime::currentDateTime();
        const QDir folder(home.filePath(QStringLiteral("SSCC")));
        platform::writeFileAtomically(folder.filePath(PackageFiles::leftoverPackagesFileName(1, moment)),
                                      Sscc::listFileBytes(packageCodes.mid(plan.packages)));
        QStringList left;
        // The leftover units have to be collected before setRowCount below cuts their rows off.
        // Code and tail are joined again for the file.
        for (int r = plan.units; r < unitCount; ++r)
            left << units.Cells(1, r) + units.Cells(2, r);
        platform::writeFileAtomically(
            folder.filePath(PackageFiles::leftoverUnitsFileName(int(left.size()), moment)),
            Sscc::listFileBytes(left));
        units.setRowCount(plan.units);
        units.beginUpdate();
        for (int r = 0; r < plan.units; ++r) {
            // The tail moves to column 3 first, since the next line overwrites column 2 with the
            // package code. Rows 0 to 9 take code 0, and row 99,999 takes code 9,999.
            units.setCells(3, r, units.Cells(2, r));
            units.setCells(2, r, packageCodes[r / kPerPackage]);
        }
        units.endUpdate();
        report("100,000 units over 10,000 package codes", watch, "   (target < 1000 ms)");
    }
    qputenv("TEXTORIAN_HOME", oldHome);
}

} // namespace bench
