/*
 * Drives the clothing card form through its tables, editors and buttons, and checks the messages
 * it gives, the requests that reach a fake catalogue on loopback, and the cells it leaves behind.
 * A typical test starts the fake service and catalogue, points the host at them, fills the form,
 * acts, and then compares message, feed and table. Each test starts from a new form and session,
 * and the form's pauses are recorded as numbers unless a test replaces that hook. Answers to
 * questions must be queued before the action that asks them, because the action runs to its end
 * before it returns.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkWorkbooks.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"
#include "platform/Wait.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/WaitPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Handed to the form by the callback that makeForm() gives to wireCardHost(), so the forms built
// here all see the same INN.
const QString kInn = u"7707083893"_s;
// Used by both baseRow() and editors(), so a card from the table and a card from the editors go
// out under the same GTIN. The "not found" message in lookupFailures_data() spells these digits
// out, so a change here has to be made there as well.
const QString kGtin1 = u"4601234567890"_s;
const QString kStandard = u"ТР ТС 017/2011 \"О безопасности продукции легкой промышленности\""_s;
using Cells = QMap<int, QString>;

// A new clothing card of the working table that passes every check.
Cells baseRow()
{
    // Keys are zero-based columns of the "TK" layout. Column 13 and those above 17 are left out,
    // so a test adds them through with(): 20 and 21 hold the declaration's number and date, 22 and
    // 23 the certificate's, 29 the id in the catalogue. Column 14 is the GTIN and column 15 the
    // kind of card, which decides whether a missing GTIN matters.
    return {{0, u"6203"_s},
            {1, u"Брюки мужские"_s},
            {2, u"Бренд"_s},
            {3, u"Артикул"_s},
            {4, u"A-1"_s},
            {5, u"БРЮКИ"_s},
            {6, u"СИНИЙ"_s},
            {7, u"МУЖСКОЙ"_s},
            {8, u"РОССИЯ"_s},
            {9, u"48"_s},
            {10, u"Хлопок 100%"_s},
            {11, u"6203120000"_s},
            {12, kStandard},
            {14, kGtin1},
            {15, u"Единица товара"_s},
            {16, u"RU"_s},
            {17, u"Брюки, бриджи, шорты"_s}};
}

// The row comes in by value, so the caller's base row stays as it was and can be varied again. A
// key already there is replaced and a new one is added. Nothing is ever removed: to blank a cell,
// pass an empty string, as {14, QString()} does for a card without a GTIN.
Cells with(Cells row, const Cells& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

// An unreadable file and an empty one both give an empty string, which compareGolden() takes as a
// missing golden. Trimming lets a stored file end in a newline while the document sent does not.
QString golden(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/feeds/") + name + u".json"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Pads n with zeros to 11 digits after "46", which gives 13: gtin13(5) is 4600000000005. The last
// digit is simply the end of n and not a computed check digit, so these numbers serve only for
// length, order and being different from each other.
QString gtin13(int n)
{
    return u"46%1"_s.arg(n, 11, 10, QChar(u'0'));
}

} // namespace

// The clothing form's table checks, feed documents, sending and the card lookup,
// against the fake catalogue over loopback; feeds compared with golden files.
class TestCardSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_lp_frm> owner;
    // Borrowed from owner and valid only between makeForm() and cleanup(). Whoever resets owner
    // has to renew this pointer too, as makeForm() does.
    TNC_lp_frm* form = nullptr;
    // Milliseconds of the pauses the form asked for, in the order it asked. Tests read from it
    // both that a wait took place and that none did. It stays empty when makeForm(false) leaves
    // the form's own waiting in place.
    QList<int> pauses;

    // With `recorded` the form's fixed pauses are only recorded; else it waits them as
    // the program's form does.
    void makeForm(bool recorded = true)
    {
        // The global pointer is set before the host is wired and FormShow() runs, so code that
        // reaches the form through NC_lp_frm during either step finds this form and not the one
        // before it.
        owner = std::make_unique<TNC_lp_frm>();
        form = owner.get();
        NC_lp_frm = form;
        // Taken before wireCardHost() so that the form's own waiting can be put back whatever that
        // call does to the hook. The choice between recording and waiting is made before
        // FormShow(), so it also covers a pause asked for while the form is being shown.
        const std::function<void(int)> programs = form->pause;
        wireCardHost(*form, [] { return kInn; });
        if (recorded)
            form->pause = [this](int ms) { pauses << ms; };
        else
            form->pause = programs;
        form->FormShow();
    }
    // The working table with these rows, as a workbook or the editor lays it out.
    void table(const QList<Cells>& rows)
    {
        // The layout's titles fix the number of columns, and row 0 holds them, so the card at
        // index r lands in grid row r + 1. Only the columns named in a card are written. A second
        // call on the same form would therefore not blank the other cells by itself.
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r)
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                form->sgNK->setCells(it.key(), r + 1, it.value());
    }
    // The set table: set GTIN, name, brand, TN VED, composition, member, quantity.
    void setTable(const QList<QStringList>& rows)
    {
        // Rows are written whole, so a caller gives all seven columns. A row whose first five
        // columns are empty carries one more member of the set named above it. As in table(), row
        // 0 is the heading.
        form->ModeNK = u"NABOR"_s;
        form->sgNK->setColCount(7);
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, form->profile().layouts.value(u"NABOR"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            form->sgNK->setRows(r + 1, rows[r]);
    }
    void chooseGroup(const QString& code)
    {
        // Matches by the beginning of the entry, since the list shows more than the bare code.
        // QFAIL marks the test as failed but by default returns only from this helper, so the
        // caller goes on with the group that was chosen before.
        for (int i = 0; i < form->cbTnved_G->count(); ++i)
            if (form->cbTnved_G->itemText(i).startsWith(code)) {
                form->cbTnved_G->setCurrentIndex(i);
                return;
            }
        QFAIL("no such group");
    }
    // A unit card of the group in the editors.
    void editors(const QString& group, const QString& code)
    {
        // Index 0 is the unit card and index 2 the set. The handler is called directly after the
        // index is set, and tests that want a set repeat the same pair of calls after this helper
        // has run.
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        chooseGroup(group);
        form->edTNVED->setEditText(code);
        form->acGtinBox->setEditText(kGtin1);
        form->mmNK->setPlainText(u"Брюки мужские"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        form->ACcbVid->setEditText(u"БРЮКИ"_s);
        form->ACcbColor->setEditText(u"СИНИЙ"_s);
        // findText() gives -1 for a text the list does not hold, and setCurrentIndex(-1) leaves
        // the box without a choice. A renamed entry in one of these lists would therefore not fail
        // here but later, when the document or the cells are compared.
        form->cbPol->setCurrentIndex(form->cbPol->findText(u"МУЖСКОЙ"_s));
        form->cbArtikul->setCurrentIndex(1);
        form->edArtikul->setText(u"A-1"_s);
        form->acCbSizeType->setCurrentIndex(form->acCbSizeType->findText(u"РОССИЯ"_s));
        form->ACcbSize->setEditText(u"48"_s);
        form->mmSostav->setPlainText(u"Хлопок 100%"_s);
        form->cbStandart->setCurrentIndex(1);
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(u"Брюки, бриджи, шорты"_s));
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
    }
    // The newest document the fake received, or an empty string if none arrived, so a comparison
    // after a failed send shows an empty value instead of reading past the end of the list.
    QString lastFeed(const testsupport::FakeCatalogue& catalogue) const
    {
        const QList<QByteArray> feeds = catalogue.feeds();
        return feeds.isEmpty() ? QString() : QString::fromUtf8(feeds.last());
    }
    // Compares a document with its golden file; a missing golden fails and leaves the
    // document beside the build for review.
    void compareGolden(const QString& name, const QString& actual)
    {
        // The document is written to the system's temporary directory under the golden's name with
        // a newline added. golden() trims that newline, so once the content has been read and
        // found right the file can go into the feeds directory unchanged. QFAIL and QCOMPARE leave
        // only this helper, which is why the callers' remaining checks may still run.
        const QString expected = golden(name);
        if (expected.isEmpty()) {
            QFile out(QDir::temp().filePath(name + u".json"_s));
            if (out.open(QIODevice::WriteOnly))
                out.write(actual.toUtf8() + '\n');
            QFAIL(qPrintable(u"no golden file "_s + name));
        }
        QCOMPARE(actual, expected);
    }

private slots:
    // Qt Test calls this before each test function and again before each of its data rows, so no
    // row sees cells, feed ids or prompts of the one before. The session comes first because the
    // form is shown at once, and pauses is emptied first so that it holds only what this form asks
    // for.
    void init()
    {
        startSession();
        pauses.clear();
        makeForm();
    }
    // The form is destroyed while the session still exists, and the two plain pointers are cleared
    // after it, so nothing is left pointing at a deleted form when the next init() begins.
    void cleanup()
    {
        owner.reset();
        form = nullptr;
        NC_lp_frm = nullptr;
        endSession();
    }

    // ---- feed documents of the working table

    void tableFeedsMatchTheirGoldens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Cells>("changes");
        // Each row names its golden and the cells to change in baseRow(). An id in column 29 makes
        // the card an edit of an existing one. The technical card has its GTIN blanked together
        // with its kind, and where the group in column 0 changes, the code in column 11 changes
        // with it, as in 4304 and 4304100000.
        QTest::newRow("edited") << u"table_edited"_s << Cells{{29, u"1040323"_s}, {15, u"Комплект"_s}};
        QTest::newRow("technical") << u"table_technical"_s
                                   << Cells{{15, u"Техническая карточка"_s}, {14, QString()}};
        QTest::newRow("kit") << u"table_kit"_s << Cells{{15, u"Комплект"_s}};
        QTest::newRow("4304") << u"table_4304"_s << Cells{{0, u"4304"_s}, {11, u"4304100000"_s}};
        QTest::newRow("4203") << u"table_4203"_s << Cells{{0, u"4203"_s}, {11, u"4203100001"_s}};
        QTest::newRow("6101") << u"table_6101"_s << Cells{{0, u"6101"_s}, {11, u"6101200000"_s}};
        // Linen reads three columns differently from clothing. Column 8 holds the textile instead
        // of the size type, column 9 the composition instead of the size, and column 10 the size
        // instead of the composition. A change to these columns has to be checked for both kinds
        // of row.
        QTest::newRow("linen") << u"table_linen"_s
                               << Cells{{0, u"6302"_s},        {7, u"ВЗРОСЛЫЙ"_s}, {8, u"МАХРОВАЯ ТКАНЬ"_s},
                                        {9, u"Хлопок 100%"_s}, {10, u"50x90"_s},   {11, u"6302600000"_s},
                                        {28, u"ВЗРОСЛЫЙ"_s}};
        // Two blanks and not an empty string, so the case also covers trimming. The test expects
        // the cell itself to read "---" after the send.
        QTest::newRow("empty size type") << u"table_size_type"_s << Cells{{8, u"  "_s}};
        QTest::newRow("RUS") << u"table_rus"_s << Cells{{16, u"RUS"_s}};
        // The declaration has a number in column 20 and no date in column 21. CheckTabNK() refuses
        // such a table in workingTableCheck(), but SaveModerationAll() called directly is expected
        // to send it, so the golden fixes what goes out for a permit without a date.
        QTest::newRow("declaration without date") << u"table_permits"_s
                                                  << Cells{{20, u"ЕАЭС N RU Д-RU.РА01.В.12345/23"_s},
                                                           {22, u"С-1"_s},
                                                           {23, u"04.03.2021"_s},
                                                           {24, u"ООО Швея"_s},
                                                           {27, u"170"_s},
                                                           {28, u"ВЗРОСЛЫЙ"_s}};
        // Covers what JSON has to escape: quotes inside and around a value, a backslash, and a
        // tab. The article is the six characters A, backslash, 1, tab and 2 without the C++
        // escapes counted, so read the literals as C++ first and as JSON only in the golden.
        QTest::newRow("quotes and escapes")
            << u"table_quotes"_s
            << Cells{{1, u"Брюки \"Лето\""_s}, {5, u"БРЮКИ \"КЛЁШ\""_s}, {6, u"\"СИНИЙ\""_s},
                     {4, u"A\\1\t2"_s},        {10, u"Хлопок\\лён"_s},   {24, u"ООО \"Швея\"\\Цех"_s}};
    }
    void tableFeedsMatchTheirGoldens()
    {
        QFETCH(QString, name);
        QFETCH(Cells, changes);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        table({with(baseRow(), changes)});
        // The argument 0 asks for drafts. The returned text is the whole result the user is told,
        // and the fake numbers its feeds from feed-1, so the same id has to appear in the message
        // and in edFeed.
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        compareGolden(name, lastFeed(catalogue));
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
        // Sending also writes to the table: a blank size type becomes "---", while in the other
        // rows column 8 has to come through unchanged. Comparing with the row's own cell keeps
        // this check right for linen too, where the column holds a textile.
        const QString type = form->sgNK->Cells(8, 1);
        QCOMPARE(type, name == "table_size_type"_L1 ? u"---"_s : with(baseRow(), changes).value(8));
        const testsupport::RecordedRequest r = http.last();
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // What the user types or pastes leaves for the catalogue as a card read from it would
    // bring it back: without control characters and without those that show nothing yet
    // turn, hide or blank the words around them, on the one-card road and the table's.
    void typedAndPastedTextLeavesWithoutInvisibleCharacters_data()
    {
        QTest::addColumn<QString>("character");
        // The controls and the characters that turn, hide or blank the words; then format
        // characters by their category wherever they stand, variation selectors, the
        // object replacement character, private use, unassigned code points.
        for (const char32_t c :
             {0x202Eu, 0x202Du,  0x200Bu,  0x200Du,  0xFEFFu,  0x2066u, 0x2069u, 0x00ADu,  0x206Au, 0x206Fu,
              0xFFF9u, 0xFFFBu,  0x180Bu,  0x180Eu,  0x180Fu,  0x034Fu, 0x115Fu, 0x1160u,  0x3164u, 0x17B4u,
              0x17B5u, 0xE0001u, 0xE0041u, 0xE007Fu, 0x07u,    0x1Bu,   0x00u,   0x7Fu,    0x85u,   0x0600u,
              0x06DDu, 0x070Fu,  0x110BDu, 0x1D173u, 0x13430u, 0xFFFCu, 0xFE0Fu, 0xE0100u, 0xE000u, 0x0378u})
            QTest::addRow("U+%04X", uint(c))
                << (c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c))));
    }
    void typedAndPastedTextLeavesWithoutInvisibleCharacters()
    {
        QFETCH(QString, character);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        editors(u"6203"_s, u"6203120000"_s);
        form->show();
        // Focus, key presses and Ctrl+V below need a window that is really on the screen, so the
        // test waits for it before it types.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Keys as a keyboard of any layout gives them: each character its own key press.
        const auto type = [](QWidget* into, const QString& text) {
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        const auto paste = [](QWidget* into, const QString& text) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
        };
        // The name typed around a pasted override (the form composes the name it sends
        // from its parts, the article among them); the article typed around a paste.
        form->mmNK->setFocus();
        // Selects the name that editors() put there, so the typed text replaces it instead of
        // being added to it.
        QTest::keyClick(form->mmNK, Qt::Key_A, Qt::ControlModifier);
        type(form->mmNK, u"Брюки "_s);
        paste(form->mmNK, character + u"exe.txt"_s + character);
        type(form->mmNK, u" мужские"_s);
        form->edArtikul->setFocus();
        form->edArtikul->selectAll();
        type(form->edArtikul, u"A-"_s);
        paste(form->edArtikul, character);
        type(form->edArtikul, u"1"_s);
        // Shows that the character did reach the editor. Without this check a paste that silently
        // lost it would let the test pass without the sending code having removed anything.
        QCOMPARE(form->edArtikul->text(), u"A-"_s + character + u"1"_s);
        const auto clean = [&](const QString& feed) {
            const QString escaped = u"\\u%1"_s.arg(character.at(0).unicode(), 4, 16, QChar(u'0'));
            return !feed.isEmpty() && !feed.contains(character) &&
                   !feed.contains(escaped, Qt::CaseInsensitive) && feed.contains(u"артикул A-1\""_s) &&
                   feed.contains(u"\"attr_value\":\"A-1\""_s);
        };
        // Clicks the real button, found by its object name, so the test also covers the connection
        // between the button and its handler. Exactly one feed must have arrived, and on failure
        // the boxes shown are printed beside the document.
        QTest::mouseClick(form->findChild<QPushButton*>(u"sbSaveOneKard"_s), Qt::LeftButton);
        QVERIFY2(catalogue.feeds().size() == 1 && clean(lastFeed(catalogue)),
                 qPrintable(lastFeed(catalogue) + u" | "_s + prompt->texts().join(u" | "_s)));
        // The card just sent went as new: its GTIN is given again for the table's row.
        form->acGtinBox->setEditText(kGtin1);
        // Moves the same editors' content into the working table, where two rows mean the heading
        // and one card. The second send then takes the table's road, and the fake counts on to
        // feed-2.
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-2"_s);
        QVERIFY2(clean(lastFeed(catalogue)), qPrintable(lastFeed(catalogue)));
    }

    // A workbook's cells bring control characters as the format's escapes ("_x0007_"),
    // which the reader decodes; the table's send leaves them out as it leaves out typed ones.
    void aWorkbooksEscapedControlCharactersDoNotLeave()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The row is made as long as the titles first, so each column number can be used as an
        // index, and columns that baseRow() does not name stay empty in the workbook.
        QStringList row(form->profile().layouts.value(u"TK"_s).titles.size());
        const Cells cells =
            with(baseRow(),
                 {{1, u"Брюки\u0007 мужские\u001B"_s}, {4, u"A-\u001B1"_s}, {10, u"Хлопок\u0007 100%"_s}});
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            row[it.key()] = it.value();
        NkWorkbooks::Sheet sheet;
        sheet.name = u"Описания товаров"_s;
        sheet.rows = {form->profile().layouts.value(u"TK"_s).titles, row};
        const QString file = home->file(u"bell.xlsx"_s);
        QVERIFY(NkWorkbooks::write(file, sheet));
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        // The cell must still hold the control characters after the workbook was written and read
        // back. That places their removal in the send, which the checks below look at, and not in
        // the reader.
        QCOMPARE(form->sgNK->Cells(1, 1), cells.value(1));
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        const QString feed = lastFeed(catalogue);
        // Both forms are sought because either would bring the character back at the catalogue:
        // the JSON escape in any letter case, and the raw character itself.
        for (const QString& left : {u"\\u0007"_s, u"\\u001b"_s, u"\u0007"_s, u"\u001b"_s})
            QVERIFY2(!feed.contains(left, Qt::CaseInsensitive), qPrintable(feed));
        for (const QString& sent : {u"\"Брюки мужские\""_s, u"\"A-1\""_s, u"\"Хлопок 100%\""_s})
            QVERIFY2(feed.contains(sent), qPrintable(feed));
    }

    // A workbook's cell longer than any value the catalogue takes goes neither to the
    // catalogue nor into an editor longer than that: the table's send and the row put
    // back into the editors cut it where a card read from the catalogue is cut.
    void aWorkbooksOverlongTextsLeaveBounded()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The limit is taken from the code that reads cards, and the expected values are cut with
        // left(bound), so a new limit needs no change here. It has to stay below 5000, the length
        // of the brand, or left() would return the whole text and the test would no longer see a
        // cut.
        const int bound = NkCardAnswers::kMaxValueChars;
        const QString name = u"Брюки "_s + QString(5000, u'н');
        const QString brand = QString(5000, u'Б');
        const QString composition = QString(32767, u'Х');
        QStringList row(form->profile().layouts.value(u"TK"_s).titles.size());
        const Cells cells = with(baseRow(), {{1, name}, {2, brand}, {10, composition}});
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            row[it.key()] = it.value();
        NkWorkbooks::Sheet sheet;
        sheet.name = u"Описания товаров"_s;
        sheet.rows = {form->profile().layouts.value(u"TK"_s).titles, row};
        const QString file = home->file(u"long.xlsx"_s);
        QVERIFY(NkWorkbooks::write(file, sheet));
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        // A feed is an array of cards, and this table sent one. The name and brand are fields of
        // the card itself, while the composition is looked up among its attributes by the number
        // 2483.
        const nlohmann::json card = nlohmann::json::parse(lastFeed(catalogue).toStdString()).at(0);
        QCOMPARE(QString::fromStdString(card.value("good_name", std::string())), name.left(bound));
        QCOMPARE(QString::fromStdString(card.value("brand", std::string())), brand.left(bound));
        QCOMPARE(feedAttrs(lastFeed(catalogue).toUtf8()).value(2483), composition.left(bound));

        form->ckbMy->setChecked(true); // the row's own name is kept
        // The click handler works on the selected row, so the row is set before it is called. The
        // editors must then show the same cut texts as the feed, which keeps a card edited here
        // equal to the one that was sent.
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->mmNK->toPlainText(), name.left(bound));
        QCOMPARE(form->ACcbBrand->currentText(), brand.left(bound));
    }

    // A card added with "Требования подтверждения соответствия отсутствуют" ticked goes
    // out in the table's feed with its reason alone, never with the permit numbers
    // typed before the box was ticked.
    void aGivenUpPermitIsNotSentWithTheTable()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        editors(u"6203"_s, u"6203120000"_s);
        // The order of these steps is what is being tested. The three permit numbers and the
        // declaration's date are in their editors first, then the box is ticked and its handler
        // called, then the reason is chosen, and only then does the card go to the table.
        form->cbNotMandat->setChecked(true);
        form->edSGR->setText(u"СГР-1"_s);
        form->edDS->setText(u"Д-1"_s);
        form->tDS->setDate(QDate(2023, 5, 17));
        form->edSS->setText(u"С-1"_s);
        form->cbNoSert->setChecked(true);
        form->cbNoSertClick();
        form->edOtkP->setCurrentIndex(2);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        const QString feed = lastFeed(catalogue);
        // The reason's attribute has to be there, and both the attribute numbers of the permits
        // and the typed numbers have to be absent. Looking for the attribute numbers as well
        // catches a permit that is sent with an empty value.
        QVERIFY2(feed.contains(u"23300"_s), qPrintable(feed));
        for (const QString& given : {u"23765"_s, u"23557"_s, u"23561"_s, u"СГР-1"_s, u"Д-1"_s, u"С-1"_s})
            QVERIFY2(!feed.contains(given), qPrintable(given + u" in "_s + feed));
    }

    void setFeedsCarryTheirMembersAndSums()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Two sets in five rows. The first row of each names the set and its first member, and the
        // rows after it add members until the next named set. The quantities come to 2 + 1 = 3 for
        // the first and 3 + 4 + 5 = 12 for the second, and the last three GTINs belong to the
        // second set only.
        setTable({{u"4601111111118"_s, u"Набор \"Двойка\""_s, u"Бренд"_s, u"6211200000"_s, u"Две пары"_s,
                   u"4602222222226"_s, u"2"_s},
                  {u""_s, u""_s, u""_s, u""_s, u""_s, u"4603333333334"_s, u"1"_s},
                  {u"4604444444442"_s, u"Набор тройка"_s, u"Бренд"_s, u"6302600000"_s, u""_s,
                   u"4605555555556"_s, u"3"_s},
                  {u""_s, u""_s, u""_s, u""_s, u""_s, u"4606666666667"_s, u"4"_s},
                  {u""_s, u""_s, u""_s, u""_s, u""_s, u"4607777777778"_s, u"5"_s}});
        QCOMPARE(form->SaveSetCards(1),
                 u"Карточки наборов успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        compareGolden(u"sets"_s, lastFeed(catalogue));
    }

    void everyGoldenIsJson()
    {
        QProcess python;
        // Reads the goldens with a parser other than the program's own, so a document that is
        // wrong in the same way on both sides is still noticed. One unreadable file raises an
        // error in the script and makes its exit code non-zero. The test needs python3 on the
        // search path.
        python.start(u"python3"_s, {u"-c"_s,
                                    u"import json,glob,sys\n"
                                    u"files=sorted(glob.glob(sys.argv[1]+'/*.json'))\n"
                                    u"[json.load(open(f,encoding='utf-8')) for f in files]\n"
                                    u"print(len(files))"_s,
                                    QStringLiteral(TEST_DATA_DIR "/catalogue/feeds")});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        // An empty or wrong directory would give an empty list and an exit code of 0, so the count
        // is checked too. The tests here compare 21 goldens by name: eleven working tables, one
        // set table and nine single cards.
        QVERIFY2(python.readAllStandardOutput().trimmed().toInt() >= 20, "goldens missing");
    }

    void rowsThatWouldBreakTheDocumentAreRefused_data()
    {
        QTest::addColumn<bool>("sets");
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("message");
        // Each value looks nearly right: "62O3" has the letter O for a zero, "12,5" a decimal
        // comma, and "2}" a brace that would close a JSON object early. The messages name row 2
        // because the first card of the table is good and only the second is spoiled.
        QTest::newRow("group") << false << Cells{{0, u"62O3"_s}}
                               << u"В строке 2 указана не существующая группа ТН ВЭД"_s;
        QTest::newRow("good_id") << false << Cells{{29, u"12,5"_s}}
                                 << u"В строке 2 Id в каталоге (12,5) не является числом"_s;
        QTest::newRow("member quantity")
            << true << Cells{{6, u"2}"_s}} << u"В строке 2 количество в наборе (2}) не является числом"_s;
    }
    void rowsThatWouldBreakTheDocumentAreRefused()
    {
        QFETCH(bool, sets);
        QFETCH(Cells, changes);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // An id left over from an earlier feed is put in first, so the test can see that a refused
        // send clears it. Otherwise a later status question could be asked about a feed that has
        // nothing to do with this table.
        form->edFeed->setText(u"old"_s);
        if (sets) {
            // The set table has columns of its own: key 6 is the quantity here, while in the
            // working table it is the colour. For that reason only this value is taken from the
            // changes, and the rest of the member row is written out.
            QStringList second = {QString(), QString(),          QString(),       QString(),
                                  QString(), u"4603333333334"_s, changes.value(6)};
            setTable({{u"4601111111118"_s, u"Набор"_s, u"Бренд"_s, u"6211200000"_s, QString(),
                       u"4602222222226"_s, u"2"_s},
                      second});
            QCOMPARE(form->SaveSetCards(1), message);
        } else {
            table({baseRow(), with(baseRow(), changes)});
            QCOMPARE(form->SaveModerationAll(1), message);
        }
        QCOMPARE(http.count(), 0);
        QCOMPARE(form->edFeed->text(), QString());
    }

    void feedAnswersWithoutAnIdLeaveTheFeedEmpty_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Three ways to end without an id: an accepted request whose answer lacks it, an empty
        // body with status 200, and an HTTP refusal. Each has its own message, so the user can
        // tell a feed that may exist from one that does not.
        QTest::newRow("no feed_id")
            << 200 << QByteArray(R"({"result":{}})")
            << u"Каталог принял запрос, но не сообщил feed_id. Проверьте статус карточек позже"_s;
        QTest::newRow("empty") << 200 << QByteArray()
                               << u"Пришел пустой ответ при создании карточек. Попробуйте позже."_s;
        QTest::newRow("refused")
            << 403 << QByteArray("{}")
            << u"Ошибка (403) при отправке на модерацию. Описание: Нет доступа к запрашиваемой информации"_s;
    }
    void feedAnswersWithoutAnIdLeaveTheFeedEmpty()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        // This fixed answer takes the place of the fake catalogue's own for the path, so it has to
        // be set after the catalogue has been attached to the service.
        http.reply(u"POST"_s, u"/v3/feed"_s, status, body);
        home->pointHostAt(u"NationalCatalog"_s, http);
        table({baseRow()});
        form->edFeed->setText(u"feed-0"_s); // an earlier feed
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbAllModerationClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Вы действительно хотите отправить все карточки на модерацию?"_s, message}));
        // Without an id there is nothing to ask about: the earlier id is cleared, no pause is
        // made, no status is requested and no feed.ini is written. The box is checked to be empty
        // and not merely different from feed-0.
        QCOMPARE(form->edFeed->text(), QString());
        QVERIFY(pauses.isEmpty());
        QCOMPARE(http.hits(u"GET"_s, u"/v3/feed-status"_s), 0);
        QVERIFY(!QFile::exists(home->file(u"feed.ini"_s)));
    }

    // ---- the checks

    void workingTableCheck_data()
    {
        QTest::addColumn<QList<Cells>>("rows");
        QTest::addColumn<QList<int>>("answers"); // 1 OK, 0 Cancel, for the questions in order
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("passes");
        const Cells ok = baseRow();
        // Five hundred cards with different GTINs. The limit is inclusive, so the same list passes
        // as it is and is refused with one more card added.
        QList<Cells> five00;
        for (int i = 0; i < 500; ++i)
            five00 << with(ok, {{14, gtin13(i)}});
        QTest::newRow("500 cards") << five00 << QList<int>{} << QStringList{} << true;
        QTest::newRow("501 cards")
            << (five00 << ok) << QList<int>{}
            << QStringList{u"Количество карточек в одном пакете не может превышать 500\r\n"
                           u"Разделите таблицу на части и попробуйте снова"_s}
            << false;
        // A set is a kind of card, but not one the working table takes, so it counts as a missing
        // kind. The good card in front of it shows that one wrong row is enough to refuse the
        // table.
        QTest::newRow("card kind")
            << QList<Cells>{ok, with(ok, {{15, u"Набор"_s}})} << QList<int>{}
            << QStringList{u"Не для всех товаров в таблице заполнен признак карточек\r\n"
                           u"Укажите его в колонке \"Признак\" (Единица товара, Комплект или "
                           u"Техническая карточка)"_s}
            << false;
        // A category of one blank is treated as empty, which is why the brackets in the expected
        // message have nothing between them.
        QTest::newRow("empty category")
            << QList<Cells>{with(ok, {{17, u" "_s}})} << QList<int>{}
            << QStringList{u"В таблице указаны не допустимые категории ()\r\nИсправьте таблицу и загрузите заново"_s}
            << false;
        QTest::newRow("code length") << QList<Cells>{with(ok, {{11, u"620312000"_s}})} << QList<int>{}
                                     << QStringList{u"Не все коды ТН ВЭД содержат 10 знаков\r\n"
                                                    u"Исправьте таблицу и загрузите заново"_s}
                                     << false;
        // The marker for a kind of one's own is given in small letters with a blank in front. It
        // has to be recognised all the same, so the cell is trimmed and put in capitals before it
        // is compared.
        QTest::newRow("own kind")
            << QList<Cells>{with(ok, {{5, u" нет в справочнике"_s}})} << QList<int>{}
            << QStringList{u"В таблице не указан собственный вид товара для значения НЕТ В "
                           u"СПРАВОЧНИКЕ\r\nИсправьте таблицу и загрузите заново"_s}
            << false;
        QTest::newRow("lower-case colour passes")
            << QList<Cells>{with(ok, {{6, u" синий "_s}})} << QList<int>{} << QStringList{} << true;
        // Three cards with two unknown colours. The question names each colour once and in sorted
        // order, so БУРЫЙ comes first although ЯНТАРНЫЙ stands above it in the table and appears
        // twice. Answering OK lets the check pass, while Cancel in the next row makes it fail.
        QTest::newRow("unknown colours kept")
            << QList<Cells>{with(ok, {{6, u"ЯНТАРНЫЙ"_s}}), with(ok, {{6, u"БУРЫЙ"_s}, {14, gtin13(1)}}),
                            with(ok, {{6, u"ЯНТАРНЫЙ"_s}, {14, gtin13(2)}})}
            << QList<int>{1}
            << QStringList{u"Цвета отсутствуют в списке допустимых \r\nБУРЫЙ  ЯНТАРНЫЙ  \r\n"
                           u"Вы уверены, что хотите их оставить?"_s}
            << true;
        QTest::newRow("unknown colour refused")
            << QList<Cells>{with(ok, {{6, u"ЯНТАРНЫЙ"_s}})} << QList<int>{0}
            << QStringList{u"Цвета отсутствуют в списке допустимых \r\n"
                           u"ЯНТАРНЫЙ  \r\nВы уверены, что хотите их оставить?"_s}
            << false;
        QTest::newRow("declaration without date")
            << QList<Cells>{with(ok, {{20, u"Д-1"_s}})} << QList<int>{}
            << QStringList{u"Вы заполнили номер декларации о соответствии, но не указали ее дату\r\n"
                           u"Проставьте даты в таблице и повторите отправку"_s}
            << false;
        // The text has the right form but names a day that does not exist, so checking the pattern
        // alone would let it through.
        QTest::newRow("31.02.2023")
            << QList<Cells>{with(ok, {{20, u"Д-1"_s}, {21, u"31.02.2023"_s}})} << QList<int>{}
            << QStringList{u"Дата декларации о соответствии указана в не допустимом формате\r\n"
                           u"Укажите даты в таблице в формате ДД.ММ.ГГГГ и повторите отправку"_s}
            << false;
        // 30 December 1899 is a real date, but it is also day zero of the OLE date type, which an
        // unset date turns into. The check therefore refuses it like a malformed one.
        QTest::newRow("zero date")
            << QList<Cells>{with(ok, {{22, u"С-1"_s}, {23, u"30.12.1899"_s}})} << QList<int>{}
            << QStringList{u"Дата сертификата соответствия указана в не допустимом формате\r\n"
                           u"Укажите даты в таблице в формате ДД.ММ.ГГГГ и повторите отправку"_s}
            << false;
        // The declaration's date is given as 1.2.2023, without leading zeros, and is accepted: the
        // only complaint is about the certificate.
        QTest::newRow("certificate without date")
            << QList<Cells>{with(ok, {{20, u"Д-1"_s}, {21, u"1.2.2023"_s}, {22, u"С-1"_s}})} << QList<int>{}
            << QStringList{u"Вы заполнили номер сертификата соответствия, но не указали его дату\r\n"
                           u"Проставьте даты в таблице и повторите отправку"_s}
            << false;
        // Both cards lack a GTIN, one of them with a blank in the cell, but the question counts 1,
        // because a technical card goes without one. Declining to generate makes the check fail,
        // since the table is still incomplete.
        QTest::newRow("missing GTINs declined")
            << QList<Cells>{with(ok, {{14, u" "_s}}),
                            with(ok, {{14, QString()}, {15, u"Техническая карточка"_s}})}
            << QList<int>{0}
            << QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 1?"_s}
            << false;
        QTest::newRow("paid order")
            << QList<Cells>{ok} << QList<int>{}
            << QStringList{u"Вы загрузили таблицу для платного заказа. Работа с ней в "
                           u"программе не возможна"_s}
            << false;
    }
    void workingTableCheck()
    {
        QFETCH(QList<Cells>, rows);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, passes);
        table(rows);
        // This case differs in its headings and not in its cards. The titles are overwritten after
        // table() has set them, and the refusal has to come from row 0 although the card below
        // would pass.
        if (QString::fromLatin1(QTest::currentDataTag()) == "paid order"_L1)
            form->sgNK->setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s});
        for (int a : answers)
            prompt->expectAnswer(a ? platform::ModalResult::OK : platform::ModalResult::Cancel);
        QCOMPARE(form->CheckTabNK(), passes);
        // The whole list of messages is compared, so a check that goes on to complain a second
        // time fails here just as one that says nothing.
        QCOMPARE(prompt->texts(), messages);
    }

    void checkCleansCellsEvenWhenItRefuses()
    {
        // The first row has a declaration without a date, so the check is bound to refuse, and
        // what it did to the cells before that can be seen. A backslash becomes "/", and the
        // carriage return and line feed become one blank each, which leaves two between the words.
        // The heading is treated in the same way.
        table({with(baseRow(), {{1, u"Брюки\\летние\r\nновые"_s}, {5, u" брюки "_s}, {20, u"Д-1"_s}}),
               with(baseRow(), {{29, u"77"_s}, {5, u" брюки "_s}, {14, gtin13(5)}})});
        form->sgNK->setCells(3, 0, u"Арт\\Тип"_s);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(form->sgNK->Cells(1, 1), u"Брюки/летние  новые"_s);
        QCOMPARE(form->sgNK->Cells(3, 0), u"Арт/Тип"_s);
        QCOMPARE(form->sgNK->Cells(5, 1), u"БРЮКИ"_s);
        QCOMPARE(form->sgNK->Cells(5, 2), u" брюки "_s); // an existing card keeps its kind
        QCOMPARE(form->sgNK->Row(), 1);
    }

    void missingGtinsAreGeneratedAHundredAtATime()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        QStringList drafts;
        for (int i = 0; i < 100; ++i)
            drafts << gtin13(1000 + i);
        catalogue.setDrafts(drafts);
        home->pointHostAt(u"NationalCatalog"_s, http);
        QList<Cells> rows;
        // Kits and single units alternate, and both need a GTIN. The technical card added after
        // them does not, so the question must say 250 although 251 cells are empty.
        for (int i = 0; i < 250; ++i)
            rows << with(baseRow(), {{14, QString()}, {15, i % 2 ? u"Комплект"_s : u"Единица товара"_s}});
        rows << with(baseRow(), {{14, QString()}, {15, u"Техническая карточка"_s}});
        table(rows);
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\n"
                                              u"Сгенерировать новые для отсутствующих 250?"_s});
        // 250 missing numbers are asked for as 100, 100 and 50. The pause of 5000 ms stands
        // between requests and not after the last one, so three requests make two pauses.
        QCOMPARE(catalogue.generateQuantities(), (QList<int>{100, 100, 50}));
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        // The fake hands out the same hundred each time; they fill the rows in order.
        QCOMPARE(form->sgNK->Cells(14, 1), gtin13(1000));
        // Row 101 starts the second request and so gets the first number again. Row 250 is the
        // fiftieth of the third request, which gives 1000 + 49 = 1049. The technical card in row
        // 251 must stay without a GTIN.
        QCOMPARE(form->sgNK->Cells(14, 101), gtin13(1000));
        QCOMPARE(form->sgNK->Cells(14, 250), gtin13(1049));
        QCOMPARE(form->sgNK->Cells(14, 251), QString());
        QCOMPARE(form->sgNK->ColWidths(14), 90);
    }

    void generationFailuresStopTheCheck()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        // With no drafts and an error text, the fake refuses in the catalogue's own words. The
        // form has to show these words and add the hint about technical cards.
        catalogue.setDrafts({}, u"Лимит исчерпан"_s);
        home->pointHostAt(u"NationalCatalog"_s, http);
        table({with(baseRow(), {{14, QString()}})});
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->lastText(),
                 u"Лимит исчерпан\r\nВы можете создавать технические карточки для перемаркировки"_s);
        // The same table is checked again, and it still lacks its GTIN because the first attempt
        // filled nothing in. The question therefore comes a second time and needs a second answer,
        // and this time the failure is the HTTP status itself.
        http.reply(u"POST"_s, u"/v3/generate-gtins"_s, 500, "{}");
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->lastText(),
                 u"Ошибка (500) при генерации GTIN. Описание: Внутренняя ошибка сервера"_s);
    }

    void setTableCheck_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("memberAfter"); // column 5 of row 1 afterwards
        const QStringList set = {u"4601111111118"_s, u"Набор"_s,         u"Бренд"_s, u" 6211200000 "_s,
                                 QString(),          u"4602222222226"_s, u"2"_s};
        // A continuation row, with only the member's GTIN and quantity filled in.
        const auto member = [](const QString& gtin, const QString& quantity) {
            return QStringList{QString(), QString(), QString(), QString(), QString(), gtin, quantity};
        };
        // 101 sets with two members each make 202 rows. Taking off the last two removes one set
        // together with its extra member and leaves 100 sets in 200 rows, which pass. The limit
        // therefore counts named sets and not rows.
        QList<QStringList> many;
        for (int i = 0; i < 101; ++i)
            many << set << member(u"4603333333334"_s, u"1"_s);
        QTest::newRow("101 named sets")
            << many
            << u"Количество карточек наборов в одном пакете не может превышать 100\r\n"
               u"Разделите таблицу на части и попробуйте снова"_s
            << u"4602222222226"_s;
        many.removeLast();
        many.removeLast();
        QTest::newRow("100 sets and members pass") << many << QString() << u"4602222222226"_s;
        // A member of 14 digits is accepted when the first is 0, and the cell is then rewritten
        // without the blank and the zero. With 1 in front the same length is refused, although the
        // message speaks of 13 or 14 digits.
        QTest::newRow("14 digits with 0") << QList<QStringList>{set, member(u" 04603333333334"_s, u"1"_s)}
                                          << QString() << u"4602222222226"_s;
        QTest::newRow("14 digits with 1")
            << QList<QStringList>{set, member(u"14603333333334"_s, u"1"_s)}
            << u"ГТИН должен состоять из 13 или 14 цифр\r\nПроверьте значения в колонке \"ГТИН в составе набора\""_s
            << u"4602222222226"_s;
        QTest::newRow("member not digits") << QList<QStringList>{set, member(u"46O3333333334"_s, u"1"_s)}
                                           << u"ГТИН в составе наборов должен состоять из чисел\r\nПроверьте "
                                              u"значения в колонке \"ГТИН в составе "
                                              u"набора\""_s
                                           << u"4602222222226"_s;
        // Row 2 has a quantity that is not a number and row 3 has none. The expected message is
        // about the missing one, so the whole table is searched for empty quantities before any of
        // them is checked for digits.
        QTest::newRow("quantity empty before not digits")
            << QList<QStringList>{set, member(u"4603333333334"_s, u"x"_s), member(u"4603333333334"_s, u" "_s)}
            << u"Не для всех наборов в таблице заполнено количество единиц внутри\r\nУкажите его в колонке "
               u"\"Количество в наборе\""_s
            << u"4602222222226"_s;
        QStringList noBrand = set;
        noBrand[2] = u" "_s;
        QTest::newRow("brand")
            << QList<QStringList>{noBrand}
            << u"Вы не заполнили обязательный реквизит \"Товарный знак\"\r\nПроверьте значения в "
               u"одноименной колонке"_s
            << u"4602222222226"_s;
        QStringList shortCode = set;
        shortCode[3] = u"621120000"_s;
        QTest::newRow("code length")
            << QList<QStringList>{shortCode}
            << u"Длина ТН ВЭД должна быть 10 символов\r\nПроверьте значения в колонке \"ТН "
               u"ВЭД\""_s
            << u"4602222222226"_s;
        // Twelve digits, one short of the shorter length allowed. The set's own GTIN has a message
        // different from the one for a member's GTIN.
        QStringList badGtin = set;
        badGtin[0] = u"460111111111"_s;
        QTest::newRow("set GTIN length") << QList<QStringList>{badGtin}
                                         << u"ГТИН набора должен состоять из 13 или 14 цифр\r\nСохраните "
                                            u"таблицу, исправьте ГТИН наборов в первой "
                                            u"колонке и загрузите таблицу заново"_s
                                         << u"4602222222226"_s;
    }
    void setTableCheck()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, message);
        QFETCH(QString, memberAfter);
        setTable(rows);
        QCOMPARE(form->CheckTabNabor(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(form->sgNK->Cells(5, 1), memberAfter);
        // Only this row follows the rewriting of cells: the member loses its leading blank and
        // zero, and the code in row 1 loses the blanks on both sides. In the other rows column 5
        // of row 1 shows that a refusal does not disturb a good member.
        if (QString::fromLatin1(QTest::currentDataTag()) == "14 digits with 0"_L1) {
            QCOMPARE(form->sgNK->Cells(5, 2), u"4603333333334"_s);
            QCOMPARE(form->sgNK->Cells(3, 1), u"6211200000"_s);
        }
    }

    void setGtinsAreGeneratedInOneRequest()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        // Two numbers for three rows without a set GTIN. The second row continues the first set,
        // so one request for 2 is expected, the numbers go to rows 1 and 3, and the cell in row 2
        // stays empty.
        catalogue.setDrafts({u"4608888888889"_s, u"4609999999990"_s});
        home->pointHostAt(u"NationalCatalog"_s, http);
        setTable(
            {{QString(), u"Набор 1"_s, u"Бренд"_s, u"6211200000"_s, QString(), u"4602222222226"_s, u"2"_s},
             {QString(), QString(), QString(), QString(), QString(), u"4603333333334"_s, u"1"_s},
             {QString(), u"Набор 2"_s, u"Бренд"_s, u"6211200000"_s, QString(), u"4602222222226"_s, u"1"_s}});
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNabor());
        QCOMPARE(catalogue.generateQuantities(), QList<int>{2});
        QCOMPARE(form->sgNK->Cells(0, 1), u"4608888888889"_s);
        QCOMPARE(form->sgNK->Cells(0, 2), QString());
        QCOMPARE(form->sgNK->Cells(0, 3), u"4609999999990"_s);
    }

    // ---- drafts of the catalogue list to moderation

    void draftsGoToModerationOneByOne()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.addSamples();
        catalogue.refuseModeration(u"1060601"_s, u"Не заполнен состав"_s);
        catalogue.setFeedStatus(u"feed-9"_s, {{"status", "Received"}});
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(6);
        // Status and id of each listed card. Those that are purely "Черновик" or "Требует
        // изменений" are to be sent. The card with both words and the published one are passed
        // over, and the last one has an id the catalogue does not know.
        const QList<QPair<QString, QString>> rows = {{u"Черновик"_s, u"1040323"_s},
                                                     {u"Требует изменений"_s, u"1060601"_s},
                                                     {u"Черновик, Требует изменений"_s, u"1050501"_s},
                                                     {u"Опубликована"_s, u"1070701"_s},
                                                     {u"Черновик"_s, u"999"_s}};
        for (int r = 0; r < rows.size(); ++r) {
            form->sgNK->setCells(5, r + 1, rows[r].first);
            form->sgNK->setCells(6, r + 1, rows[r].second);
        }
        form->edFeed->setText(u"feed-9"_s);
        form->sbAllModerationClick();
        // Requests are taken in the order of arrival, so this checks which cards were asked for
        // and also that a refusal of the second did not stop the third.
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http.requests())
            if (r.path == "/v3/feed-moderation"_L1)
                asked << r.param(u"good_id"_s);
        QCOMPARE(asked, (QStringList{u"1040323"_s, u"1060601"_s, u"999"_s}));
        // One message for the run: what went, then each card that did not with its reason.
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Не все карточки отправлены на модерацию\r\nОтправлены:\r\n1040323\r\n"
                              u"Не отправлены:\r\nID 1060601: Не заполнен состав\r\n"
                              u"ID 999: Ошибка (404) Запрашиваемая информация не найдена\r\n"_s,
                              u"Статус фида: На модерации"_s}));
        // After the cards have gone, the form waits once and asks for the status of the feed named
        // in edFeed. That id was typed in by the test, since sending drafts one by one gives no
        // new feed.
        QCOMPARE(pauses, QList<int>{5000});
    }

    // The card list and the set table have no country column: "Заполнить" says so
    // rather than ask to change every row and change none.
    void countryFillNeedsTheCardTable_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("columns");
        QTest::newRow("card list") << u"AL"_s << 9;
        QTest::newRow("set table") << u"NABOR"_s << 7;
    }
    void countryFillNeedsTheCardTable()
    {
        QFETCH(QString, mode);
        QFETCH(int, columns);
        form->ModeNK = mode;
        form->sgNK->setColCount(columns);
        form->sgNK->setRowCount(3);
        // Only the first three cells are filled, which is enough to notice a change: the whole row
        // is compared with what it held before the click.
        form->sgNK->setRows(1, {u"1"_s, kGtin1, u"Брюки"_s});
        const QStringList before = form->sgNK->Rows(1);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->cbContryClick();
        QCOMPARE(prompt->texts(), QStringList{u"Страна заполняется только в таблице карточек товаров\r\n"
                                              u"В показанной таблице нет колонки страны производства"_s});
        QCOMPARE(form->sgNK->Rows(1), before);
    }

    // Sending the working table while the card list is shown refuses: the list's rows
    // are the catalogue's cards and would go out as technical cards.
    void theCardListIsNoTableToSend()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(
            1, {u"1"_s, kGtin1, u"Брюки"_s, u"Бренд"_s, u"Опубликована"_s, QString(), u"1040323"_s});
        // Both the draft and the moderation send must refuse, each with the text the user sees,
        // and before any feed leaves or an id appears in edFeed.
        for (int moderation : {0, 1})
            QCOMPARE(form->SaveModerationAll(moderation),
                     u"Показан список карточек каталога: он не отправляется как таблица новых карточек\r\n"
                     u"Загрузите таблицу карточек или добавьте карточки из редактора"_s);
        QCOMPARE(catalogue.feeds().size(), 0);
        QVERIFY(form->edFeed->text().isEmpty());
    }

    void noDraftSentSaysSo()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(2);
        // The single card is already published, so there is nothing to send. The form must say so
        // without any request, not even one for a feed's status.
        form->sgNK->setCells(5, 1, u"Опубликована"_s);
        form->sbAllModerationClick();
        QCOMPARE(prompt->texts(), QStringList{u"Ни одна из карточек не отправлена на модерацию"_s});
        QCOMPARE(http.count(), 0);
    }

    void oneDraftByItsId_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << 200 << QByteArray(R"({"result":{"good_id":1040323}})")
                              << u"Карточка c ID 1040323 успешно отправлена на модерацию"_s;
        QTest::newRow("empty") << 200 << QByteArray()
                               << u"Пришел пустой ответ при отправке карточки. Попробуйте позже"_s;
        QTest::newRow("404")
            << 404 << QByteArray("{}")
            << u"Ошибка (404) отправки карточки на модерацию. Описание: Запрашиваемая информация не "
               u"найдена"_s;
    }
    void oneDraftByItsId()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        http.reply(u"GET"_s, u"/v3/feed-moderation"_s, status, body);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(2);
        // The id contains "&", which separates parameters in a query. Unless it is
        // percent-encoded, the service would receive 1040323 and a second parameter x, and the
        // last check would fail. The success message names 1040323, as the answer's body does, and
        // not the whole text of the cell.
        form->sgNK->setCells(6, 1, u"1040323&x=1"_s);
        form->sgNK->setRow(1);
        form->N2Click();
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(http.last().param(u"good_id"_s), u"1040323&x=1"_s);
    }

    // ---- the one card of the editors

    void oneCardFeedsMatchTheirGoldens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("6203") << u"card_6203"_s;
        QTest::newRow("6101") << u"card_6101"_s;
        QTest::newRow("4304") << u"card_4304"_s;
        QTest::newRow("existing") << u"card_existing"_s;
        QTest::newRow("set") << u"card_set"_s;
        QTest::newRow("own kind") << u"card_own_kind"_s;
        QTest::newRow("no permit needed") << u"card_reason"_s;
        QTest::newRow("category without id") << u"card_no_category"_s;
        QTest::newRow("linen") << u"card_linen"_s;
    }
    void oneCardFeedsMatchTheirGoldens()
    {
        QFETCH(QString, name);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The golden's name selects the group and, further down, the fields to change. Except for
        // linen, the code is the group followed by 120000, for example 4304120000.
        const QString group = name == "card_6101"_L1    ? u"6101"_s
                              : name == "card_4304"_L1  ? u"4304"_s
                              : name == "card_linen"_L1 ? u"6302"_s
                                                        : u"6203"_s;
        const QString code = group == "6302"_L1 ? u"6302600000"_s : group + u"120000"_s;
        editors(group, code);
        form->edSGR->setText(u" СГР-1 "_s);
        form->edDS->setText(u"Д-1"_s);
        form->tDS->setDate(QDate(2023, 5, 17));
        if (name == "card_existing"_L1)
            form->edGoodId->setText(u"1040323"_s);
        if (name == "card_set"_L1) {
            // Changing the kind runs its handler after editors() has filled the form, so the GTIN
            // and the name are set again afterwards. The member grid gets three rows, a heading
            // and two members.
            form->cbTovarGtin->setCurrentIndex(2);
            form->cbTovarGtinSelect();
            form->acGtinBox->setEditText(kGtin1);
            form->mmNK->setPlainText(u"Набор брюк"_s);
            form->sgNabor->setRowCount(3);
            form->sgNabor->setRows(1, {u"4602222222226"_s, u"2"_s});
            form->sgNabor->setRows(2, {u"4603333333334"_s, u"1"_s});
        }
        if (name == "card_own_kind"_L1) {
            form->ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
            form->ACcbVidMy->setEditText(u" ГЕТРЫ "_s);
        }
        if (name == "card_reason"_L1) {
            // Here the certificate number is typed after the box was ticked, the opposite order to
            // aGivenUpPermitIsNotSentWithTheTable(), so the golden covers a permit that is filled
            // in while the box is already set.
            form->cbNoSert->setChecked(true);
            form->cbNoSertClick();
            form->edOtkP->setCurrentIndex(2);
            form->edSS->setText(u"С-1"_s);
        }
        if (name == "card_no_category"_L1)
            form->cbKategoriya->setCurrentIndex(-1);
        if (name == "card_linen"_L1) {
            form->cbPol->setCurrentIndex(0);
            form->ACcbTextil->setEditText(u"МАХРОВАЯ ТКАНЬ"_s);
            form->ACcbSize->setEditText(u"50x90"_s);
            form->ACcbVid->setEditText(u"ПОЛОТЕНЦЕ"_s);
        }
        QCOMPARE(form->SaveModerationOne(0),
                 u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s);
        compareGolden(name, lastFeed(catalogue));
    }

    void oneCardButtonsSendAndAskTheStatus()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.setFeedStatus(u"feed-1"_s, {{"status", "Moderated"}});
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The time becomes part of a key in feed.ini, so it is fixed: 5 March 2024, 10:20:30 has
        // to give "05.03.2024_10:20:30__feed_id". The clock is put back right after the click and
        // before the first comparison, because a failing QCOMPARE returns at once and would leave
        // it fixed for the tests that follow.
        NK_ALL::setFeedClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
        editors(u"6203"_s, u"6203120000"_s);
        form->sbModerationOneClick();
        NK_ALL::setFeedClock({});
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-1"_s,
                     u"Статус фида: Прошел модерацию"_s}));
        // One card waits 3000 ms before its status is asked, where the drafts of the list wait
        // 5000. The recorded pause, the flag in the feed and the stored id together cover the
        // steps that follow the click.
        QCOMPARE(pauses, QList<int>{3000});
        QVERIFY(lastFeed(catalogue).contains(u"\"moderation\":1"_s));
        MyIniFiles::TIniFile ini(home->file(u"feed.ini"_s));
        QCOMPARE(ini.ReadString(u"active feed"_s, u"05.03.2024_10:20:30__feed_id"_s, QString()), u"feed-1"_s);
    }

    // The form closed (Escape) within the wait before the sent feed's status: the status
    // it was waiting for is dropped, so no "Статус фида" box comes up later over the main
    // window, and the catalogue is not asked. Opened again, a send waits and tells as
    // before.
    void closingTheFormDropsTheAwaitedStatus()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The hook stands for the user: while the form waits, Escape is pressed and the form
        // closes. The test for visibility keeps a later pause from sending a key to a form that is
        // already closed.
        form->pause = [this](int ms) {
            pauses << ms;
            if (form->isVisible())
                QTest::keyClick(form, Qt::Key_Escape);
        };
        editors(u"6203"_s, u"6203120000"_s);
        QTest::mouseClick(form->sbModerationOne, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(pauses, QList<int>{3000});
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-1"_s});
        QCOMPARE(http.hits(u"GET"_s, u"/v3/feed-status"_s), 0);

        // The first run's messages are dropped so that the positions below count from the second
        // send: message 0 is the result of sending and message 1 the status. value(1) gives an
        // empty string if the second never came, so the check fails without an index out of range.
        prompt->clearRecord();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->pause = [this](int ms) { pauses << ms; };
        editors(u"6203"_s, u"6203120000"_s);
        QTest::mouseClick(form->sbSaveOneKard, Qt::LeftButton);
        QVERIFY2(prompt->texts().value(1).startsWith(u"Статус фида: "_s),
                 qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(http.hits(u"GET"_s, u"/v3/feed-status"_s), 1);
    }

    // The pause before a sent card's feed status (its 3 s shortened here) shows the
    // window waits, how long is left and its stop. Waited out, the status is asked and
    // told; Esc ends it: the catalogue is not asked, and the user hears that the status
    // was not asked and where to ask for it.
    void pauseBeforeTheFeedStatus_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("waited out") << false;
        QTest::newRow("Esc") << true;
    }
    void pauseBeforeTheFeedStatus()
    {
        QFETCH(bool, esc);
        // init() has already built a form that records its pauses. It is destroyed first, because
        // assigning to owner would create the new form while the old one still exists.
        owner.reset();
        makeForm(false);
        // The panel is to appear at once, and the pause of 3000 ms at a scale of 0.05 takes 150
        // ms. The guard puts both settings back on whichever line the test returns, since they are
        // global and would otherwise slow down the tests after it.
        platform::UserWait::setPanelDelay(0);
        platform::setWaitScale(0.05);
        const auto restore = qScopeGuard([] {
            platform::UserWait::setPanelDelay(700);
            platform::setWaitScale(0);
        });
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.setFeedStatus(u"feed-1"_s, {{"status", "Moderated"}});
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QString shown;
        bool stop = false;
        // This has to be arranged before the click, because the click does not return until the
        // wait is over. The callback runs inside the wait, notes the text and the stop button of
        // the visible panel, and in the Esc row sends the key to the window, as a keyboard would.
        testsupport::whenTheWaitShows(
            form,
            [&] {
                for (QWidget* panel : form->findChildren<QWidget*>(u"pStopWait"_s))
                    if (panel->isVisible()) {
                        shown = panel->findChild<QLabel*>()->text();
                        stop = panel->findChild<QPushButton*>(u"btnStopWait"_s) != nullptr;
                    }
                if (esc)
                    QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
            },
            u"Ожидание… осталось"_s);
        editors(u"6203"_s, u"6203120000"_s);
        form->sbModerationOneClick();
        // The 150 ms left are shown as a full second, so the rest is rounded up and the panel
        // never starts at 0.
        QCOMPARE(shown, u"Ожидание… осталось 1 с"_s);
        QVERIFY(stop);
        // Escape has to end the wait and not close the form. In
        // closingTheFormDropsTheAwaitedStatus() the hook replaces this wait, so the same key
        // reaches the form there and closes it.
        QVERIFY(form->isVisible());
        QCOMPARE(http.hits(u"GET"_s, u"/v3/feed-status"_s), esc ? 0 : 1);
        const QStringList told = prompt->texts();
        QCOMPARE(told.size(), 2);
        QCOMPARE(told[1], esc ? u"Ожидание прервано: статус фида feed-1 не запрошен. Его можно узнать на "
                                u"вкладке \"Настройки\" кнопкой \"Поиск фида\""_s
                              : u"Статус фида: Прошел модерацию"_s);
    }

    void oneCardRefusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("set without members")
            << u"set"_s << u"В наборе нет ни одного товара. Добавьте товары набора"_s;
        QTest::newRow("no type")
            << u"type"_s
            << u"Не выбран вид карточки (Единица товара, Комплект, Набор или Техническая "
               u"карточка)"_s;
        QTest::newRow("set quantity")
            << u"quantity"_s << u"В строке 1 состава набора количество (2a) не является числом"_s;
    }
    void oneCardRefusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        editors(u"6203"_s, u"6203120000"_s);
        if (what == "type"_L1) {
            // No kind chosen at all, as opposed to the set below, whose member list is first
            // emptied and then, for the quantity case, given one row with "2a".
            form->cbTovarGtin->setCurrentIndex(-1);
        } else {
            form->cbTovarGtin->setCurrentIndex(2);
            form->cbTovarGtinSelect();
            form->sbClearNaborClick();
            if (what == "quantity"_L1)
                form->sgNabor->setRows(1, {u"4602222222226"_s, u"2a"_s});
        }
        form->edFeed->setText(u"old"_s);
        QCOMPARE(form->SaveModerationOne(1), message);
        // All three refusals come before anything is sent, and the id of the earlier feed is
        // cleared just as for the table.
        QCOMPARE(http.count(), 0);
        QCOMPARE(form->edFeed->text(), QString());
    }

    // ---- a catalogue card into the editors

    void anOwnKitLoadsAsAnExistingCard()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.addSamples();
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(2);
        // The card list keeps the GTIN in column 1, and the double click opens the selected row,
        // so both are set before the handler is called.
        form->sgNK->setCells(1, 1, u"04605555555556"_s);
        form->sgNK->setRow(1);
        form->sgNKDblClick();
        // A card of one's own is read from /v3/feed-product. Compare
        // aTechnicalCardStartsFromAnotherProducersCard(), where the request goes to /v3/product.
        QCOMPARE(http.last().path, u"/v3/feed-product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Комплект"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"04605555555556"_s);
        // The GTIN of an existing card is locked, and its id is kept in edGoodId. That id is what
        // turns the send at the end into a change of this card.
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), u"1050501"_s);
        QVERIFY(form->ckbMy->isChecked());
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"6203"_s));
        QCOMPARE(form->edTNVED->currentText().left(10), u"6203120000"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Костюмы и комплекты"_s);
        QCOMPARE(form->cbPol->currentText(), u"МУЖСКОЙ"_s);
        QCOMPARE(form->cbArtikul->currentIndex(), 0);
        QCOMPARE(form->edArtikul->text(), u"K-77"_s);
        QCOMPARE(form->acCbSizeType->currentText(), u"РОССИЯ"_s);
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QCOMPARE(form->lbGtin->text(), u"Код (GTIN):"_s);
        QCOMPARE(form->edSearch->text(), u"04605555555556"_s);
        QVERIFY(prompt->texts().isEmpty());
        // Sent again, it changes that card: the head names its id only.
        const QString sent = form->SaveModerationOne(0);
        QVERIFY2(sent.startsWith(u"Черновик карточки товара создан успешно"_s), qPrintable(sent));
        QVERIFY(lastFeed(catalogue).startsWith(u"[{\"good_id\":1050501,\"moderation\":0,\"good_name\":"_s));
    }

    // A card saved as a draft from the editor, opened again from the card list, comes
    // back with its brand and category, and its change goes out as that card's edit.
    void aSentCardReadsBackAndIsChanged()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Set before the first send, so that the card sent can be found and opened again under its
        // GTIN later in the test.
        catalogue.keepFeeds();
        editors(u"6203"_s, u"6203120000"_s);
        form->ACcbBrand->setEditText(u"Ромашка-Текс"_s);
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 1);

        QVERIFY(openListedCard(*form, *prompt, kGtin1));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QCOMPARE(form->ACcbBrand->currentText(), u"Ромашка-Текс"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Брюки, бриджи, шорты"_s);

        form->edArtikul->setText(u"X-2"_s);
        prompt->clearRecord();
        // Sending a card that has an id first asks whether to change it. The answer is queued
        // after the record was cleared, so message 0 is that question and message 1 the result.
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 2);
        QVERIFY2(lastFeed(catalogue).startsWith(u"[{\"good_id\":"_s + form->edGoodId->text() + u','),
                 qPrintable(lastFeed(catalogue)));
        QVERIFY(lastFeed(catalogue).contains(uR"("attr_value":"X-2")"_s));
        QVERIFY2(prompt->texts().value(1).startsWith(u"Черновик карточки"_s),
                 qPrintable(prompt->texts().join(u" | "_s)));
    }

    // A listed card the catalogue does not answer leaves the card being edited as it
    // was, and says why.
    void aFailedReadKeepsTheEditor_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 503 << u"Ошибка (503). Сервис недоступен, техническое обслуживание"_s;
        QTest::newRow("unknown")
            << 200 << u"GTIN 04601234567906 не найден в системе. Попробуйте повторить запрос позже"_s;
    }
    void aFailedReadKeepsTheEditor()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        const QString listed = u"04601234567906"_s;
        catalogue.setListed({testsupport::FakeCatalogue::listedGood(listed, u"Брюки"_s, u"draft"_s,
                                                                    {u"draft"_s}, 5050, u"6203120000"_s)});
        // The card is in the list in both cases. In one the request for it fails with 503; in the
        // other the catalogue answers 200 but does not know the GTIN, because only its list entry
        // was set up.
        if (status != 200)
            catalogue.failCardsOf(listed, status);
        editors(u"6203"_s, u"6203120000"_s);
        form->edGoodId->setText(u"1040323"_s);
        form->acGtinBox->setEnabled(false);
        // Takes the text of ten editors, once before and once after the failed read, so a form
        // that is emptied before the answer is known shows up as a difference. The GTIN box was
        // disabled by hand, and that state has to survive as well.
        const auto editorsNow = [this] {
            return QStringList{form->edGoodId->text(),           form->acGtinBox->currentText(),
                               form->mmNK->toPlainText(),        form->ACcbBrand->currentText(),
                               form->edTNVED->currentText(),     form->cbKategoriya->currentText(),
                               form->ACcbVid->currentText(),     form->edArtikul->text(),
                               form->ACcbCountry->currentText(), form->cbTovarGtin->currentText()};
        };
        const QStringList before = editorsNow();
        QVERIFY(openListedCard(*form, *prompt, listed));
        QCOMPARE(http.last().path, u"/v3/feed-product"_s);
        QCOMPARE(prompt->lastText(), message);
        QCOMPARE(editorsNow(), before);
        QVERIFY(!form->acGtinBox->isEnabled());
    }

    void aLinenCardFillsEveryEditor()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.addSamples();
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->show(); // the list's row is opened in the shown form
        QVERIFY(form->GetOneTovarGS1(u"04607777777778"_s, 1));
        QCOMPARE(form->acGtinBox->currentText(), u"04607777777778"_s);
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), u"1070701"_s);
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"6302"_s));
        QCOMPARE(form->cbTip6302->currentText(), u"Туалетное и кухонное"_s);
        QVERIFY(form->edTNVED->currentText().startsWith(u"6302600000"_s));
        QCOMPARE(form->mmNK->toPlainText(), u"Полотенце махровое \"Волна\""_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Волна"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ПОЛОТЕНЦЕ"_s);
        QCOMPARE(form->cbPol->currentText(), u"ВЗРОСЛЫЙ"_s);
        QCOMPARE(form->cbAge->currentText(), u"ВЗРОСЛЫЙ"_s);
        QCOMPARE(form->ACcbTextil->currentText(), u"МАХРОВАЯ ТКАНЬ"_s);
        QCOMPARE(form->ACcbSize->currentText(), u"50x90"_s);
        QCOMPARE(form->cbArtikul->currentIndex(), 1);
        QCOMPARE(form->ACcbCountry->currentText(), u"076: БРАЗИЛИЯ (BR|BRA)"_s);
        QCOMPARE(form->edDS->text(), u"ЕАЭС N RU Д-RU.РА01.В.12345/23"_s);
        QCOMPARE(form->tDS->date(), QDate(2023, 5, 17));
        QCOMPARE(form->edSS->text(), u"ЕАЭС RU С-RU.АБ12.В.00077/22"_s);
        QCOMPARE(form->tSS->date(), QDate(2020, 1, 1));
        QCOMPARE(form->edSGR->text(), u"RU.77.01.34.001.Е.000999.01.22"_s);
        QCOMPARE(form->edProduser->text(), u"ООО \"Текстиль\""_s);
        QCOMPARE(form->edImporter->text(), u"ООО Импорт"_s);
        QCOMPARE(form->edKodProd->text(), u"КТ-55"_s);
        QCOMPARE(form->edRost->text(), u"170"_s);
        QCOMPARE(form->cbStandart->currentText(), form->cbStandart->itemText(1));
        QCOMPARE(form->cbKategoriya->currentText(), u"Полотенца туалетные"_s);
        // A picture is saved only when the variable is set, and its value is the directory to save
        // into. An ordinary run skips this.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS")) {
            form->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"NC_lp_frm_loaded.png"_s));
        }
    }

    void aSetLoadsItsMembers()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.addSamples();
        home->pointHostAt(u"NationalCatalog"_s, http);
        QVERIFY(form->GetOneTovarGS1(u"4606666666667"_s, 1));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Набор"_s);
        // A heading and two members. The members' GTINs come back with 14 digits, as the catalogue
        // holds them, while the working tables above use 13.
        QCOMPARE(form->sgNabor->RowCount(), 3);
        QCOMPARE(form->sgNabor->Cells(0, 2), u"04602222222226"_s);
        QCOMPARE(form->sgNabor->Cells(1, 2), u"3"_s);
        QCOMPARE(form->edKolNabor->text(), u"5"_s);
        QCOMPARE(form->mmSostavNabor->toPlainText(), u"Платки хлопковые"_s);
        // isHidden() and not isVisible(), because the form itself is not shown in this test and no
        // child of a window that is not shown counts as visible.
        QVERIFY(!form->pSostavNabor->isHidden());
    }

    void lookupFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("retryAfter"); // "-": no such header
        QTest::addColumn<QString>("message");
        // The header decides between the messages for 429: " 30 " is trimmed and gives 30 seconds,
        // a text that is no number gives 0, and without the header the ordinary message for the
        // status is used.
        QTest::newRow("429 with 30")
            << 429 << QByteArray("{}") << u" 30 "_s
            << u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны "
               u"GS1\r\nСледующую карточку можно получить через 30 сек."_s;
        QTest::newRow("429 with a text")
            << 429 << QByteArray("{}") << u"soon"_s
            << u"Информация по GTIN, не принадлежащих производителю, ограничена со "
               u"стороны GS1\r\nСледующую карточку можно получить через 0 сек."_s;
        QTest::newRow("429 without") << 429 << QByteArray("{}") << u"-"_s
                                     << u"Ошибка (429). Превышен лимит запросов к API"_s;
        QTest::newRow("not found")
            << 200 << QByteArray("{}") << u"-"_s
            << u"GTIN 4601234567890 не найден в системе. Попробуйте повторить запрос позже"_s;
        QTest::newRow("structure") << 200 << QByteArray(R"({"result":{}})") << u"-"_s
                                   << u"Ошибка в структуре принятых данных"_s;
        QTest::newRow("503") << 503 << QByteArray("{}") << u"-"_s
                             << u"Ошибка (503). Сервис недоступен, техническое обслуживание"_s;
    }
    void lookupFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, retryAfter);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // A 429 goes through the catalogue's own limiter, since that can add the retry header. The
        // other rows replace the answer for the path.
        if (status == 429)
            catalogue.limitRate(1, retryAfter == "-"_L1 ? QString() : retryAfter);
        else
            http.reply(u"GET"_s, u"/v3/product"_s, status, body);
        // The message about the GS1 limit is shown in a box that waits for an answer, so one is
        // queued for it. The other failures are only told, and an answer queued for them would be
        // left unused.
        if (message.startsWith(u"Информация"_s))
            prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->NewTechKart(kGtin1));
        QCOMPARE(prompt->texts(), QStringList{message});
    }

    void aTechnicalCardStartsFromAnotherProducersCard()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.addSamples();
        home->pointHostAt(u"NationalCatalog"_s, http);
        QVERIFY(form->NewTechKart(u"04603333333334"_s));
        QCOMPARE(http.last().path, u"/v3/product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        // A technical card takes over the description but not the identity: the GTIN is empty and
        // locked, and there is no id in the catalogue, so a later send creates a new card and does
        // not try to change the other producer's.
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), QString());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка (новая)"_s);
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"6201"_s));
        QVERIFY(form->edTNVED->currentText().startsWith(u"6201400000"_s));
        QCOMPARE(form->edSGR->text(), u"RU.77.01.34.001.Е.000123.01.24:::2024-01-31"_s);
    }

    void aDoubleClickOutsideTheCatalogueListDoesNothing()
    {
        testsupport::FakeHttpService http;
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The working table is shown here, not the catalogue list, so neither the double click nor
        // N1Click() may ask the catalogue for anything or put an id into the editors.
        table({baseRow()});
        form->sgNK->setRow(1);
        form->sgNKDblClick();
        form->N1Click();
        QCOMPARE(http.count(), 0);
        QCOMPARE(form->edGoodId->text(), QString());
    }
};

// The test class with Q_OBJECT is defined in this source file and not in a header, so the output
// of moc has to be included after it. Without that the class would lack its meta-object, and its
// private slots could not be run as tests.
TEXTORIAN_TEST_MAIN(TestCardSend)
#include "tst_cardsend.moc"
