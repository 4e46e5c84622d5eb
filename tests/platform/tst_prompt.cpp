#include "platform/Application.h"
#include "platform/DisplayText.h"
#include "platform/Prompt.h"
#include "platform/QtPrompt.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPrompt : public QObject
{
    Q_OBJECT
private slots:
    void vclFilterBecomesQtFilter_data()
    {
        QTest::addColumn<QString>("vcl");
        QTest::addColumn<QString>("qt");
        QTest::newRow("one") << "Файлы кодов (*.csv)|*.csv"
                             << "Файлы кодов (*.csv)";
        QTest::newRow("two") << "Текст|*.txt|Все|*.*"
                             << "Текст (*.txt);;Все (*.*)";
        QTest::newRow("list") << "Коды|*.csv;*.txt"
                              << "Коды (*.csv *.txt)";
        QTest::newRow("qt form kept") << "Коды (*.csv)"
                                      << "Коды (*.csv)";
        QTest::newRow("brackets of the text") << "Коды, сохраненные из 1С (со скобками)|*.csv"
                                              << "Коды, сохраненные из 1С (со скобками) (*.csv)";
        QTest::newRow("masks repeated with commas")
            << "Файлы полученные из СУЗ ЧЗ (*.csv, *.txt)|*.csv;*.txt|Коды (*.xml)|*.xml"
            << "Файлы полученные из СУЗ ЧЗ (*.csv *.txt);;Коды (*.xml)";
        QTest::newRow("repeated masks without a blank")
            << "Коды, сохраненные из 1С (со скобками)(*.csv, *.txt)|*.csv;*.txt|Коды, полученные по "
               "API(*.json)|*.json"
            << "Коды, сохраненные из 1С (со скобками) (*.csv *.txt);;Коды, полученные по API (*.json)";
        QTest::newRow("other masks in the text stay") << "Старые (*.dat)|*.csv"
                                                      << "Старые (*.dat) (*.csv)";
    }
    void vclFilterBecomesQtFilter()
    {
        QFETCH(QString, vcl);
        QFETCH(QString, qt);
        QCOMPARE(platform::qtFilter(vcl), qt);
    }

    // The save dialog's default extension: the first plain mask of the chosen type, so
    // a name typed without it is saved, and asked about, with it.
    void saveDialogDefaultSuffix_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("one") << "Таблица (*.xlsx)"
                             << "xlsx";
        QTest::newRow("list") << "Коды (*.csv *.txt)"
                              << "csv";
        QTest::newRow("masks of the text skipped") << "Старые (*.dat) (*.csv)"
                                                   << "csv";
        QTest::newRow("any file") << "Все (*.*)"
                                  << "";
    }
    void saveDialogDefaultSuffix()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QCOMPARE(platform::defaultSuffix(filter), suffix);
    }

    // A message belongs to the window that asks, not to the main window: shown from
    // a second window it is that window's child.
    void messageBelongsToTheAskingWindow()
    {
        QWidget main;
        main.setGeometry(0, 0, 400, 300);
        QWidget session;
        session.setGeometry(500, 200, 600, 400);
        platform::setDialogParent(&main);
        main.show();
        session.show();
        session.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&session));
        QCOMPARE(platform::promptParent(), &session);

        QWidget* owner = nullptr;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            owner = box->parentWidget();
            box->close();
        });
        platform::QtPrompt prompt;
        prompt.showMessage(QStringLiteral("Очистить таблицу?"));
        QCOMPARE(owner, &session);

        // With no window of the program active, the main window.
        session.hide();
        main.hide();
        QCOMPARE(platform::promptParent(), &main);
        platform::setDialogParent(nullptr);
    }

    // What a box shows of a text from outside: escape sequences go whole in each of
    // their forms, other control characters alone; line breaks, tabs and the words stay.
    // Through the Qt box itself, which shows the text as plain text, never as markup.
    void boxText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString esc(QChar(0x1B));
        QTest::newRow("CSI") << u"badtitle"_s + esc + u"[2J"_s << u"badtitle"_s;
        QTest::newRow("CSI with parameters")
            << u"a"_s + esc + u"[1;31mred"_s + esc + u"[0m b"_s << u"ared b"_s;
        QTest::newRow("OSC ended by BEL") << u"line1"_s + esc + u"]0;pwn\a end"_s << u"line1 end"_s;
        QTest::newRow("OSC ended by ST") << u"x"_s + esc + u"]8;;http://a"_s + esc + u"\\y"_s << u"xy"_s;
        QTest::newRow("OSC cut by a line break") << u"x"_s + esc + u"]0;t\r\ny"_s << u"x\r\ny"_s;
        QTest::newRow("C1 CSI") << u"a\u009B2Jb"_s << u"ab"_s;
        QTest::newRow("charset") << u"a"_s + esc + u"(Bb"_s << u"ab"_s;
        QTest::newRow("two characters") << u"a"_s + esc + u"cb"_s << u"ab"_s;
        QTest::newRow("lone ESC before a blank") << u"bad\u0000"_s + esc + u" state"_s << u"bad state"_s;
        QTest::newRow("ESC at the end") << u"end"_s + esc << u"end"_s;
        QTest::newRow("breaks and tabs stay") << u"a\tb\r\nc"_s << u"a\tb\r\nc"_s;
        // The system's own lists mark their lines with BEL.
        QTest::newRow("a list's bullet stays") << u"причины:\r\n\a one"_s << u"причины:\r\n\a one"_s;
        QTest::newRow("words") << u"Ошибка <b>502</b> &amp;"_s << u"Ошибка <b>502</b> &amp;"_s;
    }
    void boxText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QWidget main;
        platform::setDialogParent(&main);
        QString seen;
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    seen = box->text();
                    format = box->textFormat();
                    box->accept();
                }
        });
        platform::QtPrompt prompt;
        prompt.showMessage(text);
        platform::setDialogParent(nullptr);
        QCOMPARE(seen, shown);
        QCOMPARE(format, Qt::PlainText);
    }

    // A server's page told in a box by its words (as the marketplaces' errors are): no
    // control or invisible character of the page reaches the box, written or referenced;
    // a BEL the box would keep as its bullet and a right-to-left override among them.
    void pageInABox_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shown");
        QTest::newRow("referenced override")
            << u"<html><body>Ошибка &#x202E;exe.txt</body></html>"_s << u"Ошибка exe.txt"_s;
        QTest::newRow("referenced BEL") << u"<p>Шлюз&#7; недоступен&#x7;</p>"_s << u"Шлюз недоступен"_s;
        QTest::newRow("referenced isolates and zero widths")
            << u"<p>a&#x2066;b&#8297;c&#x200B;d&#x200D;e&#xFEFF;f</p>"_s << u"abcdef"_s;
        QTest::newRow("written") << u"<p>a\u202Eb\u2067c\u0007d</p>"_s << u"abcd"_s;
        QTest::newRow("separator as a blank") << u"<p>a&#x2028;b</p>"_s << u"a b"_s;
        QTest::newRow("title") << u"<html><head><title>Bad&#x202E; Gateway&#7;</title></head></html>"_s
                               << u"Bad Gateway"_s;
    }
    void pageInABox()
    {
        QFETCH(QString, page);
        QFETCH(QString, shown);
        QWidget main;
        platform::setDialogParent(&main);
        QString seen;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    seen = box->text();
                    box->accept();
                }
        });
        platform::QtPrompt prompt;
        prompt.showMessage(platform::pageText(page));
        platform::setDialogParent(nullptr);
        QCOMPARE(seen, shown);
    }

    // A box that comes up by itself while the user types into the window under it (a
    // feed's status after a send's wait) takes no key pressed before it showed: Return
    // held down from then on repeats into the box and is let go there, and the box
    // stays up, with no text of the window's typed into it; a Return pressed in the box
    // answers it.
    void aBoxTakesNoKeyPressedBeforeItShowed()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        platform::setDialogParent(&window);
        // Typed into the window; the last key is still held as the box comes up.
        QTest::keyClicks(edit, u"B12"_s);
        QTest::keyPress(window.windowHandle(), Qt::Key_Return);
        bool upAfterHeldKeys = false;
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box)
                QApplication::setActiveWindow(box);
            QWidget* focus = box && QTest::qWaitForWindowActive(box) ? box->focusWidget() : nullptr;
            if (!focus) {
                if (box)
                    box->reject();
                return;
            }
            for (int i = 0; i < 3; ++i) {
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
                QApplication::sendEvent(focus, &repeat);
            }
            QTest::keyRelease(box->windowHandle(), Qt::Key_Return);
            upAfterHeldKeys = box->isVisible();
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            answered = !box->isVisible();
            if (box->isVisible())
                box->reject();
        });
        platform::QtPrompt prompt;
        prompt.showMessage(u"Статус фида: На модерации"_s);
        platform::setDialogParent(nullptr);
        QVERIFY(upAfterHeldKeys);
        QVERIFY(answered);
        QCOMPARE(edit->text(), u"B12"_s);
    }

    void standardTextsAreRussian()
    {
        QVERIFY(platform::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        // The other test classes of this program expect Qt's texts untranslated.
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

TEXTORIAN_TEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
