/*
 * Drives the EAN-13 window through its own widgets and checks what it leaves in the settings file,
 * the main window's code field, the Shoes globals and the drawn bar code, which is decoded back
 * from its pixels. A test that needs stored settings writes them first, then start() creates the
 * forms, the main window's fields and code grid are filled, and open() shows the window. That
 * order matters because the window picks up the main window's code, the grid titles and the stored
 * options when it is shown. Messages go to the scripted prompt, whose record the column tests
 * compare.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "printing/EANForm.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <ZXing/ReadBarcode.h>

using namespace Qt::StringLiterals;

namespace {

// Compared whole with the text the window prompts, so the wording and the CR LF between the two
// lines must match to the character.
const QString kLengthFault = u"Не все данные в выбранной Вами колонке равны 13 символам\r\n"
                             u"Попробуйте выбрать другую или исправьте ошибки"_s;
const QString kNumberFault = u"Выбранная Вами колонка содержит не числовые данные\r\n"
                             u"Попробуйте выбрать другую или исправьте ошибки"_s;
// These titles are also the expected items of the window's column list. Index 2 is the bar code
// column the tests choose, and index 3 is the first one past the grid.
const QStringList kTitles = {u"№"_s, u"Код маркировки"_s, u"Штрих-код"_s};

// The settings file as the program leaves it: windows-1251, CRLF.
void writeSettings(const testsupport::TempHome& home, const QString& text)
{
    // The text must come with bare \n line ends: a \r\n passed in would become \r\r\n here.
    QString crlf = text;
    crlf.replace(u"\n"_s, u"\r\n"_s);
    home.write(u"Textorian.ini"_s, platform::toCp1251(crlf));
}

// The EAN-13 that the picture shows, read back from its pixels; empty when none is found.
QString decodeEan13(const QPixmap& picture)
{
    // One byte of brightness per pixel is what the Lum format below expects. A label without a
    // picture gives a null image, which stays null through the conversion and is reported as an
    // empty string.
    const QImage gray = picture.toImage().convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return {};
    // Restricting the formats to EAN-13 means that a picture holding some other symbology also
    // counts as having no code.
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    // The view only points into the pixels of gray, so gray has to live until the call returns.
    // The stride is passed as well because QImage pads its lines to four bytes: a picture 95
    // pixels wide has lines of 96 bytes.
    const ZXing::Result r = ZXing::ReadBarcode(
        {gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine())},
        hints);
    if (!r.isValid())
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(r.bytes().data()), qsizetype(r.bytes().size()));
}

// The grid header's titles, and the code grid's rows.
void fillGrid(const QList<QStringList>& rows)
{
    // The titles live in a grid of their own, so row 0 of sgKod is already a row of data. Both
    // grids get the same number of columns.
    Markirovka->sgKodZ->setColCount(int(kTitles.size()));
    for (int c = 0; c < kTitles.size(); ++c)
        Markirovka->sgKodZ->setCells(c, 0, kTitles[c]);
    Markirovka->sgKod->setColCount(int(kTitles.size()));
    // The grid keeps at least one row, so an empty list still leaves row 0 in place, and its cells
    // are not written here.
    Markirovka->sgKod->setRowCount(std::max(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            Markirovka->sgKod->setCells(c, r, rows[r][c]);
}

} // namespace

class TestEanForm : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    void start()
    {
        // Creating the forms is not part of init(), which lets a test write the settings file
        // between the start of the session and this call.
        createForms();
        QVERIFY(Markirovka);
        QVERIFY(EANForm);
    }

    // Shown the way the print tab shows it; the show and activation handlers run.
    void open()
    {
        EANForm->show();
        QVERIFY(EANForm->isVisible());
    }

    QString stored(const QString& section, const QString& key)
    {
        return IniFiles::TIniFile(home->file(u"Textorian.ini"_s)).ReadString(section, key, u"<none>"_s);
    }

    // Types prefix and serial number over what the fields hold.
    void setSeries(const QString& prefix, const QString& serial)
    {
        // The prefix is emptied before the serial number is touched. While it has fewer than two
        // characters the code stays as it was, which the "short prefix" row relies on. Key clicks
        // are used instead of setText so that the fields' key filters take part.
        EANForm->cbPref->lineEdit()->clear();
        QTest::keyClicks(EANForm->cbPref->lineEdit(), prefix);
        EANForm->edNmEAN->clear();
        QTest::keyClicks(EANForm->edNmEAN, serial);
    }

    // Chooses a column as a user does in the list.
    void chooseColumn(int col)
    {
        // Setting the index from code does not make QComboBox emit activated, which it sends for a
        // user's choice only, so the signal is emitted by hand to run the window's column check.
        EANForm->cbEanCol->setCurrentIndex(col);
        emit EANForm->cbEanCol->activated(col);
    }

    void screenshot()
    {
        // Does nothing unless the variable names a folder. Both mode 3 rows of save() write the
        // same file name, so the later one replaces the earlier.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            EANForm->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"EANForm.png"_s));
    }

private slots:
    // QtTest calls init and cleanup around every data row, not once per test function, so each row
    // gets its own session and its own forms.
    void init() { startSession(); }

    void cleanup() { endSession(); }

    // ---- the code of the series

    void seriesCode_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("code");
        // The code is the prefix, the serial number padded with zeros to ten digits, and the
        // EAN-13 check digit. For 20 and 1 the twelve digits are 200000000001; with weights 1 and
        // 3 in turn they give 2 + 3 = 5, and 5 more makes a full ten, so the check digit is 5.
        QTest::newRow("20 and 1") << u"20"_s << u"1"_s << u"2000000000015"_s;
        QTest::newRow("29 and 1") << u"29"_s << u"1"_s << u"2900000000018"_s;
        // Ten digits fill the serial part completely, so no zero is added: 25, 1234567890 and the
        // check digit 8.
        QTest::newRow("ten-digit serial") << u"25"_s << u"1234567890"_s << u"2512345678908"_s;
        // An empty serial number counts as zero: the digits 2 and 5 weigh 2 + 15 = 17, which gives
        // the check digit 3.
        QTest::newRow("empty serial") << u"25"_s << QString() << u"2500000000003"_s;
        // A prefix of one character leaves the code the window showed.
        QTest::newRow("short prefix") << u"2"_s << u"7"_s << u"2300000000450"_s;
    }
    void seriesCode()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, serial);
        QFETCH(QString, code);
        start();
        Markirovka->edEan13->setText(u"2300000000450"_s);
        open();
        setSeries(prefix, serial);
        QCOMPARE(EANForm->edEAN->text(), code);
        // Every change of the code redraws the picture.
        QCOMPARE(decodeEan13(EANForm->imgEan->pixmap()), code);
    }

    void typingTakesDigitsOnly()
    {
        start();
        open();
        QLineEdit* serial = EANForm->edNmEAN;
        serial->clear();
        // The letter, the space, the minus and the comma are dropped one by one while the digits
        // around them stay, leaving 123.
        QTest::keyClicks(serial, u"1a2 3-,"_s);
        QCOMPARE(serial->text(), u"123"_s);
        QLineEdit* prefix = EANForm->cbPref->lineEdit();
        prefix->clear();
        QTest::keyClicks(prefix, u"x2.5"_s);
        QCOMPARE(prefix->text(), u"25"_s);
        // Built from both filtered fields: 25, then 0000000123, then the check digit 9.
        QCOMPARE(EANForm->edEAN->text(), u"2500000001239"_s);
        // The digit filter must let editing keys through, or a typed digit could not be taken
        // back.
        QTest::keyClick(serial, Qt::Key_Backspace);
        QCOMPARE(serial->text(), u"12"_s);
        // The prefix holds two characters at most.
        QTest::keyClicks(prefix, u"7"_s);
        // A third digit is refused and does not push out one of the first two.
        QCOMPARE(prefix->text(), u"25"_s);
    }

    // ---- showing the stored settings

    void showsStoredSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("notEan");
        QTest::addColumn<int>("column");
        QTest::newRow("nothing stored") << QString() << QString() << u"29"_s << u"1"_s << 0 << false << -1;
        QTest::newRow("default code")
            << u"[Codexan]\nEAN13=2900000000018\n"_s << QString() << u"29"_s << u"1"_s << 0 << false << -1;
        // The stored code is split back into its parts: 23 is the prefix, 0000000045 loses its
        // leading zeros and becomes 45, and the final 0 is the check digit and is not shown.
        QTest::newRow("series") << u"[Codexan]\nEAN13=2300000000450\nPriznakEAN=2\nNotEan=1\n"_s << QString()
                                << u"23"_s << u"45"_s << 2 << true << -1;
        // Two characters are not enough to take even the prefix from, so both fields show the
        // defaults 29 and 1, while the mode stored beside the code still applies.
        QTest::newRow("too short for a code")
            << u"[Codexan]\nEAN13=25\nPriznakEAN=1\n"_s << QString() << u"29"_s << u"1"_s << 1 << false << -1;
        // Here the prefix can be read but AB is no serial number, so 27 is kept and only the
        // serial number falls back to 1.
        QTest::newRow("cannot be split")
            << u"[Codexan]\nEAN13=27AB\n"_s << QString() << u"27"_s << u"1"_s << 0 << false << -1;
        // Text other than a known mode number selects mode 3, and the stored column then applies
        // as usual.
        QTest::newRow("other mode text is the column mode")
            << u"[Codexan]\nPriznakEAN=x\nEAN_Col=1\n"_s << QString() << u"29"_s << u"1"_s << 3 << false << 1;
        // The grid has columns 0 to 2, so a stored 3 leaves the list without a choice.
        QTest::newRow("column past the grid") << u"[Codexan]\nPriznakEAN=3\nEAN_Col=3\n"_s << QString()
                                              << u"29"_s << u"1"_s << 3 << false << -1;
        // With the participant's INN in the main window, the section named by that INN wins over
        // the common one for the code and for the mode alike.
        QTest::newRow("participant's section")
            << u"[Codexan]\nEAN13=2300000000450\nPriznakEAN=2\n[7707083893]\nEAN13=2200000001238\nPriznakEAN=1\n"_s
            << u"7707083893"_s << u"22"_s << u"123"_s << 1 << false << -1;
    }
    void showsStoredSettings()
    {
        QFETCH(QString, settings);
        QFETCH(QString, inn);
        QFETCH(QString, prefix);
        QFETCH(QString, serial);
        QFETCH(int, mode);
        QFETCH(bool, notEan);
        QFETCH(int, column);
        if (!settings.isEmpty())
            writeSettings(*home, settings);
        start();
        Markirovka->INN_CZ->setText(inn);
        // This code differs from every stored one, so the last check below can tell the main
        // window's code from one rebuilt out of the settings.
        Markirovka->edEan13->setText(u"4600000000008"_s);
        fillGrid({{u"1"_s, u"0104600000000008215abc"_s, u"4600000000008"_s}});
        open();

        QCOMPARE(EANForm->cbPref->currentText(), prefix);
        QCOMPARE(EANForm->edNmEAN->text(), serial);
        const QList<QRadioButton*> buttons = {EANForm->rb0, EANForm->rb1, EANForm->rb2, EANForm->rb3};
        for (int m = 0; m < buttons.size(); ++m)
            QCOMPARE(buttons[m]->isChecked(), m == mode);
        QCOMPARE(EANForm->cbNotEan->isChecked(), notEan);
        // The box for other bar codes belongs to modes 1 and 3, the column list to mode 3 alone.
        // Its state is loaded even while it is hidden, as the "series" row shows with mode 2.
        QCOMPARE(EANForm->cbNotEan->isVisible(), mode == 1 || mode == 3);
        QCOMPARE(EANForm->cbEanCol->isVisible(), mode == 3);
        QStringList items;
        for (int i = 0; i < EANForm->cbEanCol->count(); ++i)
            items << EANForm->cbEanCol->itemText(i);
        QCOMPARE(items, kTitles);
        QCOMPARE(EANForm->cbEanCol->currentIndex(), column);
        // Whatever is stored, the window opens on the main window's current code.
        QCOMPARE(EANForm->edEAN->text(), u"4600000000008"_s);
    }

    void modeButtonsShowTheirOptions()
    {
        start();
        fillGrid({});
        open();
        EANForm->rb3->click();
        QVERIFY(EANForm->cbNotEan->isVisible());
        QVERIFY(EANForm->cbEanCol->isVisible());
        QCOMPARE(EANForm->cbEanCol->count(), int(kTitles.size()));
        EANForm->rb1->click();
        QVERIFY(EANForm->cbNotEan->isVisible());
        QVERIFY(!EANForm->cbEanCol->isVisible());
        EANForm->rb2->click();
        QVERIFY(!EANForm->cbNotEan->isVisible());
        QVERIFY(!EANForm->cbEanCol->isVisible());
        // Going through mode 3 again brings both options back, so that mode 0 has something to
        // hide; coming straight from mode 2 the checks would pass without it doing anything.
        EANForm->rb3->click();
        EANForm->rb0->click();
        QVERIFY(!EANForm->cbNotEan->isVisible());
        QVERIFY(!EANForm->cbEanCol->isVisible());
    }

    // ---- the picture

    void eachActivationDrawsTheMainWindowsCode()
    {
        start();
        Markirovka->edEan13->setText(u"4600000000008"_s);
        open();
        QCOMPARE(EANForm->edEAN->text(), u"4600000000008"_s);
        const QImage first = EANForm->imgEan->pixmap().toImage();
        QCOMPARE(decodeEan13(EANForm->imgEan->pixmap()), u"4600000000008"_s);
        // The quiet zone shows the window's button face.
        QCOMPARE(first.pixelColor(0, 0), EANForm->imgEan->palette().color(QPalette::Button));
        // The window must be closed between showings, or the next open() would find it visible
        // already and no show handler would run.
        EANForm->SpeedButton2->click();

        // The same code again: the new drawer still gets it.
        open();
        QCOMPARE(decodeEan13(EANForm->imgEan->pixmap()), u"4600000000008"_s);
        EANForm->SpeedButton2->click();

        Markirovka->edEan13->setText(u"2900000000025"_s);
        open();
        QCOMPARE(EANForm->edEAN->text(), u"2900000000025"_s);
        QCOMPARE(decodeEan13(EANForm->imgEan->pixmap()), u"2900000000025"_s);
        EANForm->SpeedButton2->click();

        // A text that is no EAN-13 leaves the picture bare, not showing the last code.
        Markirovka->edEan13->setText(u"abc"_s);
        open();
        QCOMPARE(EANForm->edEAN->text(), u"abc"_s);
        const QImage bare = EANForm->imgEan->pixmap().toImage();
        // The picture is bare but still exists: an image filled with the button colour, and not a
        // label without a pixmap.
        QVERIFY(!bare.isNull());
        QCOMPARE(decodeEan13(EANForm->imgEan->pixmap()), QString());
        QCOMPARE(bare.pixelColor(bare.width() / 2, bare.height() / 2),
                 EANForm->imgEan->palette().color(QPalette::Button));
        EANForm->SpeedButton2->click();
    }

    // ---- choosing the column of ready codes

    void columnCheck_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("notEan");
        QTest::addColumn<QString>("message");
        QTest::newRow("13 digits") << QStringList{u"4600000000008"_s, u"2900000000018"_s} << false
                                   << QString();
        // Cells of 15 characters pass like those of 13, while the 14 of the next row are refused.
        QTest::newRow("15 characters")
            << QStringList{u"460000000000812"_s, u"290000000001800"_s} << false << QString();
        QTest::newRow("14 characters")
            << QStringList{u"4600000000008"_s, u"46000000000081"_s} << false << kLengthFault;
        QTest::newRow("empty cell") << QStringList{u"4600000000008"_s, QString()} << false << kLengthFault;
        QTest::newRow("letters") << QStringList{u"4600000000008"_s, u"46000000000AB"_s} << false
                                 << kNumberFault;
        // Every row is measured before any is read as a number.
        QTest::newRow("length checked first")
            << QStringList{u"46000000000AB"_s, u"123"_s} << false << kLengthFault;
        // With the box ticked neither the length nor the digits are checked, so ABC and even an
        // empty cell pass.
        QTest::newRow("other bar codes allowed") << QStringList{u"ABC"_s, QString()} << true << QString();
    }
    void columnCheck()
    {
        QFETCH(QStringList, cells);
        QFETCH(bool, notEan);
        QFETCH(QString, message);
        start();
        QList<QStringList> rows;
        for (int r = 0; r < cells.size(); ++r)
            rows << QStringList{QString::number(r + 1), u"x"_s, cells[r]};
        fillGrid(rows);
        open();
        EANForm->rb3->click();
        // Set before the column is chosen, because the check runs at the moment of choosing.
        EANForm->cbNotEan->setChecked(notEan);
        chooseColumn(2);
        if (message.isEmpty()) {
            QCOMPARE(prompt->texts(), QStringList());
            QCOMPARE(EANForm->cbEanCol->currentIndex(), 2);
        } else {
            QCOMPARE(prompt->texts(), QStringList{message});
            // A refused column is deselected again, and the list shows its invitation to choose in
            // place of a title.
            QCOMPARE(EANForm->cbEanCol->currentIndex(), -1);
            QCOMPARE(EANForm->cbEanCol->placeholderText(),
                     u"Выберите колонку, из которой нужно получить EAN-13"_s);
        }
    }

    // ---- saving and closing

    void save_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("notEan");
        QTest::newRow("mode 0") << 0 << QString() << false;
        QTest::newRow("mode 1, other bar codes") << 1 << QString() << true;
        QTest::newRow("mode 2") << 2 << QString() << false;
        QTest::newRow("mode 3") << 3 << QString() << false;
        QTest::newRow("mode 3, participant") << 3 << u"7707083893"_s << false;
    }
    void save()
    {
        QFETCH(int, mode);
        QFETCH(QString, inn);
        QFETCH(bool, notEan);
        start();
        Markirovka->INN_CZ->setText(inn);
        fillGrid({{u"1"_s, u"x"_s, u"4600000000008"_s}, {u"2"_s, u"y"_s, u"2900000000018"_s}});
        open();
        const QList<QRadioButton*> buttons = {EANForm->rb0, EANForm->rb1, EANForm->rb2, EANForm->rb3};
        buttons[mode]->click();
        if (mode == 3)
            chooseColumn(2);
        EANForm->cbNotEan->setChecked(notEan);
        // The series is typed in every mode, since the code reaches the main window and the file
        // whichever mode is chosen.
        setSeries(u"22"_s, u"123"_s);
        if (mode == 3)
            screenshot();
        EANForm->SpeedButton1->click();

        QVERIFY(!EANForm->isVisible());
        QCOMPARE(EANForm->result(), int(QDialog::Accepted));
        QCOMPARE(Markirovka->edEan13->text(), u"2200000001238"_s);
        const QString section = inn.isEmpty() ? u"Codexan"_s : inn;
        QCOMPARE(stored(section, u"EAN13"_s), u"2200000001238"_s);
        QCOMPARE(stored(section, u"PriznakEAN"_s), QString::number(mode));
        QCOMPARE(stored(section, u"NotEan"_s), notEan ? u"1"_s : u"0"_s);
        // The column is written in mode 3 only; in the other modes the key does not appear in the
        // file at all.
        QCOMPARE(stored(section, u"EAN_Col"_s), mode == 3 ? u"2"_s : u"<none>"_s);
        QCOMPARE(Shoes::PriznakEAN, mode);
        QCOMPARE(Shoes::EanCol, mode == 3 ? 2 : 0);
        // With an INN the settings go to the participant's section alone, and the common section
        // gets no key.
        if (!inn.isEmpty()) {
            QStringList keys;
            IniFiles::TIniFile(home->file(u"Textorian.ini"_s)).ReadSection(u"Codexan"_s, keys);
            QCOMPARE(keys, QStringList());
        }
        // The next showing reads what was saved.
        Markirovka->edEan13->setText(u"4600000000008"_s);
        // The main window now holds another code, so 22 and 123 in the fields do not come from it.
        open();
        QCOMPARE(EANForm->cbPref->currentText(), u"22"_s);
        QCOMPARE(EANForm->edNmEAN->text(), u"123"_s);
        QVERIFY(buttons[mode]->isChecked());
        QCOMPARE(EANForm->cbEanCol->currentIndex(), mode == 3 ? 2 : -1);
        EANForm->SpeedButton2->click();
    }

    void closingHandsBackTheCodeOnly_data()
    {
        QTest::addColumn<bool>("cancelButton");
        QTest::newRow("Отмена") << true;
        QTest::newRow("window closed") << false;
    }
    void closingHandsBackTheCodeOnly()
    {
        QFETCH(bool, cancelButton);
        writeSettings(*home, u"[Codexan]\nEAN13=2900000000018\nPriznakEAN=0\n"_s);
        start();
        // Read after the forms are created, so the comparison covers what the window itself does
        // and nothing from start().
        const QByteArray before = home->read(u"Textorian.ini"_s);
        Markirovka->edEan13->setText(u"2900000000018"_s);
        open();
        EANForm->rb2->click();
        setSeries(u"20"_s, u"1"_s);
        // Typing changes the window's own code only; the main window gets it when the window
        // closes.
        QCOMPARE(Markirovka->edEan13->text(), u"2900000000018"_s);
        if (cancelButton)
            EANForm->SpeedButton2->click();
        else
            EANForm->close();

        QVERIFY(!EANForm->isVisible());
        QCOMPARE(EANForm->result(), int(QDialog::Rejected));
        // Even a cancelled window hands over the typed code, but the chosen mode is dropped: the
        // file stays the same byte for byte and Shoes::PriznakEAN remains 0.
        QCOMPARE(Markirovka->edEan13->text(), u"2000000000015"_s);
        QCOMPARE(home->read(u"Textorian.ini"_s), before);
        QCOMPARE(Shoes::PriznakEAN, 0);
    }
};

TEXTORIAN_TEST_MAIN(TestEanForm)
#include "tst_eanform.moc"
