/*
 * Checks the Shoes helpers: tax number and SSCC check digits, JSON escaping, invoice numbering,
 * locking of widgets and the centred message box. Most cases are tables whose rows fix the edge
 * behaviour, run by a slot of the same name without the _data suffix. The prompt fixture supplies
 * a temporary home and a scripted prompt, so a case can read back what a helper stored or asked
 * without a real dialog. The session starts before and ends after each row.
 */
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "platform/IniFile.h"
#include "support/PromptFixture.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using platform::ModalResult;

class TestMainHelpers : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    QString setting(const QString& section, const QString& key)
    {
        return MyIniFiles::TIniFile(home->file(u"Textorian.ini"_s)).ReadString(section, key, u"<none>"_s);
    }

private slots:
    void init()
    {
        startSession();
        Shoes::resetState();
    }
    void cleanup() { endSession(); }

    void checkInn_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("valid");
        // The first nine digits weighted 2, 4, 10, 3, 5, 9, 4, 6, 8 sum to 267, and 267 mod 11 is
        // 3, the tenth digit. A remainder of 10 counts as 0.
        QTest::newRow("10 valid") << u"7707083893"_s << true;
        QTest::newRow("10 valid 2") << u"7736207543"_s << true;
        // The weighted sum is 0 and so is the control digit: the checksum alone decides, with no
        // special case for zeros.
        QTest::newRow("10 zeros") << u"0000000000"_s << true;
        QTest::newRow("10 wrong control") << u"7707083894"_s << false;
        QTest::newRow("10 letter weighed") << u"77070A3893"_s << false;
        QTest::newRow("10 letter as control") << u"770708389X"_s << false;
        // U+0663 has the digit value 3, the correct control digit here, so a Unicode-aware digit
        // test would let it through. Only ASCII digits may count.
        QTest::newRow("10 arabic-indic digit") << u"770708389\u0663"_s << false;
        // Twelve digits carry two controls. The first ten give 148, and 148 mod 11 is 5, the
        // eleventh; the first eleven give 141, and 141 mod 11 is 9, the twelfth.
        QTest::newRow("12 valid") << u"500100732259"_s << true;
        QTest::newRow("12 valid 2") << u"774301390267"_s << true;
        QTest::newRow("12 twelfth wrong") << u"500100732258"_s << false;
        QTest::newRow("12 eleventh wrong") << u"500100732269"_s << false;
        QTest::newRow("12 letter") << u"50010073225a"_s << false;
        QTest::newRow("11 chars") << u"77070838931"_s << false;
        QTest::newRow("13 chars") << u"5001007322590"_s << false;
        QTest::newRow("9 chars") << u"770708389"_s << false;
        QTest::newRow("empty") << QString() << false;
        // CheckINN does not trim; CheckInnUot below does so before it checks.
        QTest::newRow("untrimmed") << u" 7707083893"_s << false;
    }
    void checkInn()
    {
        QFETCH(QString, inn);
        QFETCH(bool, valid);
        QCOMPARE(Shoes::CheckINN(inn), valid);
    }

    void checkInnUot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString required = u"Необходимо указать ИНН УОТ (участника оборота торговли)"_s;
        const QString wrong = u"Введен некорректный ИНН УОТ (участника оборота торговли)"_s;
        QTest::newRow("valid, blanks trimmed") << u"  7707083893 "_s << QString();
        QTest::newRow("valid 12") << u"500100732259"_s << QString();
        QTest::newRow("empty") << QString() << required;
        // The length picks the message: a text that is neither 10 nor 12 characters long is
        // reported as missing, even when it is not empty. One of the right length that fails the
        // check is reported as incorrect.
        QTest::newRow("11 digits") << u"77070838931"_s << required;
        QTest::newRow("bad control") << u"7707083894"_s << wrong;
        QTest::newRow("letters of right length") << u"ABCDEFGHIJ"_s << wrong;
    }
    void checkInnUot()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* INN_CZ = new QLineEdit(&window);
        layout->addWidget(other);
        layout->addWidget(INN_CZ);
        INN_CZ->setText(text);
        window.show();
        window.activateWindow();
        // hasFocus() is true only in the active window, so the focus checks below depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus starts on the other field; otherwise a move to INN_CZ could not be told from no
        // move at all.
        other->setFocus();
        const QColor before = INN_CZ->palette().color(QPalette::Base);

        QCOMPARE(Shoes::CheckInnUot(INN_CZ), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(prompt->texts().isEmpty());
            QCOMPARE(INN_CZ->palette().color(QPalette::Base), before);
            QVERIFY(other->hasFocus());
        } else {
            // A rejected number has three effects: exactly one message, a red field background and
            // the focus on the field. An accepted one must cause none of them.
            QCOMPARE(prompt->texts(), QStringList{message});
            QCOMPARE(INN_CZ->palette().color(QPalette::Base), QColor(255, 0, 0));
            QVERIFY(INN_CZ->hasFocus());
        }
    }

    void onlyDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        // An empty text passes, so a caller that needs at least one digit has to test for that
        // itself.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("digits") << u"0123456789"_s << true;
        QTest::newRow("leading blank") << u" 123"_s << false;
        QTest::newRow("letter inside") << u"12a3"_s << false;
        QTest::newRow("sign") << u"-12"_s << false;
        // U+FF12 is a digit to QChar::isDigit, yet must be refused: only 0 to 9 count.
        QTest::newRow("fullwidth digit") << u"1\uFF12"_s << false;
    }
    void onlyDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QCOMPARE(Shoes::OnlyDigits(text), digits);
    }

    // The escaped text, put between quotes, must parse back to the original.
    void jsonToString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << u"abc"_s << u"abc"_s;
        QTest::newRow("quote and backslash") << u"a\"b\\c"_s << u"a\\\"b\\\\c"_s;
        QTest::newRow("line breaks and tab") << u"1\r\n2\t3"_s << u"1\\r\\n2\\t3"_s;
        QTest::newRow("group separator")
            << u"0104600000000000215abc\u001d93dGVz"_s << u"0104600000000000215abc\\u001d93dGVz"_s;
        QTest::newRow("cyrillic stays") << u"ООО \"Ромашка\""_s << u"ООО \\\"Ромашка\\\""_s;
        QTest::newRow("slash stays") << u"a/b"_s << u"a/b"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void jsonToString()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        const QString result = Shoes::JSONtoString(text);
        QCOMPARE(result, escaped);
        // Parsing proves the escaping reversible, not merely equal to the expected text. The
        // parser throws on malformed JSON.
        const auto parsed = nlohmann::json::parse(u"{\"v\":\"%1\"}"_s.arg(result).toStdString());
        QCOMPARE(QString::fromStdString(parsed["v"].get<std::string>()), text);
    }

    void lockAndUnlock()
    {
        QWidget window;
        auto* toolBar = new QWidget(&window);
        auto* panel = new QPushButton(&window);
        auto* untouched = new QPushButton(&window);
        // Lives on the stack although the window is its parent. Declared after the window, it is
        // destroyed first and detaches itself, so the window does not delete it a second time.
        QMenuBar menuBar(&window);
        QMenu* file = menuBar.addMenu(u"Файл"_s);
        QAction* item = file->addAction(u"Открыть"_s);
        panel->setEnabled(false); // disabled before the lock: unlocked all the same
        // The null entries here and in the action list must be skipped by both calls.
        const QList<QWidget*> widgets{toolBar, nullptr, panel};
        const QList<QAction*> actions{file->menuAction(), nullptr};

        Shoes::LockForm(widgets, actions);
        QVERIFY(!toolBar->isEnabled());
        QVERIFY(!panel->isEnabled());
        QVERIFY(!file->menuAction()->isEnabled());
        QVERIFY(untouched->isEnabled());
        QVERIFY(item->isEnabled()); // only the top-level item is switched

        Shoes::UnlockForm(widgets, actions);
        QVERIFY(toolBar->isEnabled());
        QVERIFY(panel->isEnabled());
        QVERIFY(file->menuAction()->isEnabled());
    }

    void newNamberSF_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("number");
        // Only the run of digits at the end is raised, and its width is kept with leading zeros:
        // 0009 becomes 0010. The run widens when the carry needs it, as 999 to 1000 below.
        QTest::newRow("prefix and padded run") << u"УПД-0009"_s << u"УПД-0010"_s;
        QTest::newRow("all digits carry") << u"0099"_s << u"0100"_s;
        QTest::newRow("run grows") << u"999"_s << u"1000"_s;
        QTest::newRow("no trailing digits") << u"ABC"_s << u"ABC1"_s;
        // Digits that do not end the text are no run, so a 1 is appended instead of 12 being
        // raised.
        QTest::newRow("digits inside only") << u"12-A"_s << u"12-A1"_s;
        QTest::newRow("empty") << QString() << u"1"_s;
        QTest::newRow("trimmed") << u"  СФ 41  "_s << u"СФ 42"_s;
        // Eleven nines are not carried to twelve digits: the count restarts at 1, padded to the
        // old width of eleven.
        QTest::newRow("too many digits") << u"N"_s + QString(11, u'9') << u"N"_s + QString(10, u'0') + u"1"_s;
        // The result exceeds a signed 32-bit integer, so the sum needs a wider type.
        QTest::newRow("largest 32-bit") << u"2147483647"_s << u"2147483648"_s;
    }
    void newNamberSF()
    {
        QFETCH(QString, doc);
        QFETCH(QString, number);
        QCOMPARE(Shoes::NewNamberSF(u" 7707083893 "_s, doc), number);
        // The new number, not the one passed in, is stored under the participant's section, whose
        // name is the trimmed INN.
        QCOMPARE(setting(u"7707083893"_s, u"NumberSF"_s), number);
    }

    void newNamberSFWithoutParticipant()
    {
        // With a blank INN there is no section to store under: the document number is ignored, the
        // answer is 1 and no settings file may appear.
        QCOMPARE(Shoes::NewNamberSF(u"   "_s, u"УПД-0009"_s), u"1"_s);
        QVERIFY(!QFile::exists(home->file(u"Textorian.ini"_s)));
    }

    void messageDlgCenter_data()
    {
        // The enums and the button set cross the table as plain ints and are converted back in the
        // test.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        using platform::Button;
        using platform::MsgType;
        QTest::newRow("confirm OK") << int(MsgType::Confirmation) << int(Button::OK | Button::Cancel)
                                    << int(ModalResult::OK);
        QTest::newRow("confirm cancelled")
            << int(MsgType::Confirmation) << int(Button::OK | Button::Cancel) << int(ModalResult::Cancel);
        QTest::newRow("yes/no") << int(MsgType::Warning) << int(Button::Yes | Button::No)
                                << int(ModalResult::No);
    }
    void messageDlgCenter()
    {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        // The answer has to be queued before the call, because MessageDlgCenter returns only once
        // the prompt has replied.
        prompt->expectAnswer(ModalResult(answer));
        const auto result = Shoes::MessageDlgCenter(u"Отправить документ?"_s, platform::MsgType(type),
                                                    platform::Buttons::fromInt(buttons));
        QCOMPARE(result, ModalResult(answer));
        QCOMPARE(prompt->requests().size(), 1);
        const platform::PromptRequest r = prompt->requests().first();
        QCOMPARE(r.text, u"Отправить документ?"_s);
        QVERIFY(r.centred);
        QCOMPARE(int(r.type), type);
        QCOMPARE(r.buttons.toInt(), buttons);
    }

    void messageDlgCenterInformOnly()
    {
        // An OK-only notice needs no answer and reports OK.
        QCOMPARE(Shoes::MessageDlgCenter(u"Готово"_s, platform::MsgType::Information, platform::Button::OK),
                 ModalResult::OK);
        QCOMPARE(prompt->lastText(), u"Готово"_s);
    }

    void ssccCheckDigit_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QChar>("check");
        // Weights alternate 3 and 1 from the last digit leftwards, and the check digit fills the
        // sum up to a multiple of ten. Here the sum is 3, so the digit is 7.
        QTest::newRow("last data digit 1") << u"0"_s + QString(16, u'0') + u"1"_s << QChar(u'7');
        QTest::newRow("GS1 example") << u"010614141123456789"_s << QChar(u'7');
        // A sum that is already a multiple of ten gives 0, not 10.
        QTest::newRow("all zeros") << QString(18, u'0') << QChar(u'0');
        // The weighted sum is 48, so 2 is missing to 50.
        QTest::newRow("russian prefix") << u"046012345000000001"_s << QChar(u'2');
        // Input that is not exactly 18 digits gives a null QChar, which differs from the character
        // 0.
        QTest::newRow("17 digits") << QString(17, u'0') << QChar();
        QTest::newRow("letter") << u"04601234500000000A"_s << QChar();
    }
    void ssccCheckDigit()
    {
        QFETCH(QString, digits);
        QFETCH(QChar, check);
        QCOMPARE(Shoes::SsccCheckDigit(digits), check);
    }
};

TEXTORIAN_TEST_MAIN(TestMainHelpers)
#include "tst_mainhelpers.moc"
