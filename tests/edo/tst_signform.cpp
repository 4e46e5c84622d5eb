/*
 * Checks the dialog that asks who signs a document: it splits a full name into surname, name and
 * patronymic, takes a position and passes both to the outgoing window. Showing the dialog reads
 * the contact person from SUZ_Form and the last position from the settings, so tests set these
 * before open and change the edits after it. Signing or saving stores the position under the
 * participant's INN; cancelling writes nothing. The forms live from init to cleanup, so edits keep
 * their text from one showing to the next.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoSettings.h"
#include "edo/SignForm.h"
#include "operator/SUZ_Form.h"
#include "platform/FormPlacement.h"
#include "platform/FrameExtents.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::ModalResult;

namespace {

const QString kInn = u"7707083893"_s;

using testsupport::screenshot;

} // namespace

class TestSignForm : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TSignForm* f = nullptr;

    // The name goes in before show, because the dialog splits it while it opens. A failed QVERIFY
    // here leaves only this helper: the failure is recorded, but the calling test runs on.
    void open(const QString& fio)
    {
        SUZ_Form->edFIO->setText(fio);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
    }
    // Tells a position that was never written from one stored as empty, which the row with the
    // hidden position edit needs. The raw file is searched for the key, and reading it as Latin-1
    // is enough because the key is ASCII.
    QString storedPost() const
    {
        return QString::fromLatin1(home->read(u"Textorian.ini"_s)).contains(u"Post="_s)
                   ? AppSettings::read(kInn, EdoSettings::Post)
                   : u"<none>"_s;
    }
    QStringList handedOver() const
    {
        return {EDO_OutForm->edSurnameP->text(), EDO_OutForm->edNameP->text(),
                EDO_OutForm->edPatronymicP->text(), EDO_OutForm->edPost->text()};
    }

private slots:
    void init()
    {
        startSession();
        createForms();
        f = SignForm;
        Markirovka->INN_CZ->setText(kInn);
    }
    void cleanup()
    {
        f = nullptr;
        endSession();
    }

    // Opened a second time, the dialog stands where it stood the first time: under a
    // window manager that frames it, the frame counted the same way at both showings.
    void opensWhereItOpenedBefore()
    {
        Markirovka->show();
        QVERIFY(QTest::qWaitForWindowExposed(Markirovka));
        QList<QRect> frames;
        // Three showings rather than two, each compared with the first, so a window that moves a
        // little each time is noticed as well.
        for (int showing = 0; showing < 3; ++showing) {
            open(u"Иванов Иван Иванович"_s);
            // The offscreen platform has no window manager and thus no frame to wait for.
            if (QGuiApplication::platformName() != u"offscreen"_s)
                QVERIFY(QTest::qWaitFor([this] { return platform::placedInFrame(*f); }, 20000));
            // Moves and resizes may still be queued, and handling one can post another, so the
            // queue is emptied several times before the frame is measured.
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            frames << platform::windowFrame(*f);
            f->reject();
            QTRY_VERIFY(!f->isVisible());
        }
        QCOMPARE(frames[1], frames[0]);
        QCOMPARE(frames[2], frames[0]);
    }

    void splitFio_data()
    {
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QStringList>("parts"); // surname, name, patronymic
        QTest::newRow("three words") << u"  Иванов Иван Иванович "_s
                                     << QStringList{u"Иванов"_s, u"Иван"_s, u"Иванович"_s};
        QTest::newRow("four words: the last two are the patronymic")
            << u"Оглы Ахмед Мамед оглы"_s << QStringList{u"Оглы"_s, u"Ахмед"_s, u"Мамед оглы"_s};
        // The surname is cleared, not kept, while the patronymic still holds the text the test put
        // there.
        QTest::newRow("one word: the name, no surname")
            << u"Пётр"_s << QStringList{u""_s, u"Пётр"_s, u"Старое"_s};
        QTest::newRow("two words keep the earlier patronymic")
            << u"Петров Пётр"_s << QStringList{u"Петров"_s, u"Пётр"_s, u"Старое"_s};
        QTest::newRow("blanks between words")
            << u"Сидоров   Семён  Семёнович"_s << QStringList{u"Сидоров"_s, u"Семён"_s, u"Семёнович"_s};
    }
    void splitFio()
    {
        QFETCH(QString, fio);
        QFETCH(QStringList, parts);
        // The edits start with known text, so a field that was left alone differs from one that
        // was cleared.
        f->edFam->setText(u"Старая"_s);
        f->edName->setText(u"Старое"_s);
        f->edOtch->setText(u"Старое"_s);
        Signer::SplitFIO(fio, f->edFam, f->edName, f->edOtch);
        QCOMPARE((QStringList{f->edFam->text(), f->edName->text(), f->edOtch->text()}), parts);
    }

    // Showing proposes the participant's last position and the session's contact person.
    void showing()
    {
        // Written before open, since the position is read on showing.
        AppSettings::write(kInn, u"Post"_s, u"Директор"_s);
        open(u"Иванов Иван Иванович"_s);
        QCOMPARE(f->edPost->text(), u"Директор"_s);
        QCOMPARE((QStringList{f->edFam->text(), f->edName->text(), f->edOtch->text()}),
                 (QStringList{u"Иванов"_s, u"Иван"_s, u"Иванович"_s}));
        // The button has the focus and is the default, so Enter signs at once when the proposal is
        // right.
        QCOMPARE(f->focusWidget(), f->bbSign);
        QCOMPARE(f->Caption(), u"Подписание документа ЭДО"_s);
        QVERIFY(f->bbSign->isDefault());
        screenshot(f, u"edo-sign-form.png"_s);
        f->reject();

        // Without a participant nothing is read: the edit keeps what it held.
        Markirovka->INN_CZ->clear();
        f->edPost->setText(u"Кладовщик"_s);
        open(u"Петров Пётр"_s);
        QCOMPARE(f->edPost->text(), u"Кладовщик"_s);
        // A name of two words does not touch the patronymic, so the edit still holds the one from
        // the first showing.
        QCOMPARE(f->edOtch->text(), u"Иванович"_s);
        f->reject();
    }

    // The buttons as a table: the result, whether the dialog stayed open, the
    // position stored and the signer handed to the outgoing window.
    void confirming_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("postRow");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("post");
        QTest::addColumn<int>("result");     // -1: stays open
        QTest::addColumn<QString>("stored"); // "<none>": not written
        QTest::addColumn<QString>("message");

        const QString need = u"Необходимо указать должность подписанта"_s;
        const int ok = int(ModalResult::OK), ignore = int(ModalResult::Ignore), no = int(ModalResult::No);
        QTest::newRow("sign") << u"bbSign"_s << true << kInn << u"Директор"_s << ok << u"Директор"_s << u""_s;
        QTest::newRow("save") << u"bbSave"_s << true << kInn << u"Директор"_s << ignore << u"Директор"_s
                              << u""_s;
        // A position made of blanks counts as empty: the dialog stays open, shows the message and
        // stores nothing.
        QTest::newRow("blank position refused")
            << u"bbSign"_s << true << kInn << u"  "_s << -1 << u"<none>"_s << need;
        QTest::newRow("blank position, save refused")
            << u"bbSave"_s << true << kInn << u""_s << -1 << u"<none>"_s << need;
        // The position is demanded only while its row is visible. With the row hidden an empty one
        // is accepted and stored as empty, not skipped.
        QTest::newRow("hidden row accepts a blank position")
            << u"bbSign"_s << false << kInn << u""_s << ok << u""_s << u""_s;
        // Signing still succeeds: the INN names the section, so without it there is no place to
        // store the position.
        QTest::newRow("no participant: nothing written")
            << u"bbSign"_s << true << u""_s << u"Директор"_s << ok << u"<none>"_s << u""_s;
        QTest::newRow("cancel changes nothing")
            << u"BitBtn3"_s << true << kInn << u"Директор"_s << no << u"<none>"_s << u""_s;
    }
    void confirming()
    {
        QFETCH(QString, button);
        QFETCH(bool, postRow);
        QFETCH(QString, inn);
        QFETCH(QString, post);
        QFETCH(int, result);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        Markirovka->INN_CZ->setText(inn);
        // A marker in the outgoing window: if it is still there afterwards, no signer was handed
        // over.
        EDO_OutForm->edSurnameP->setText(u"прежний"_s);
        open(u"Иванов Иван Иванович"_s);
        // Set after open, because showing may fill the edit from the settings.
        f->pPost->setVisible(postRow);
        f->edPost->setText(post);
        auto* b = f->findChild<QPushButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // Compares the whole list, so a row without a message also proves that nothing was asked.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f->isVisible(), result < 0);
        QCOMPARE(storedPost(), stored);
        if (result < 0) {
            // The refusal puts the cursor where the position is missing. Closing the dialog
            // afterwards must not hand over the signer either.
            QCOMPARE(f->focusWidget(), f->edPost);
            f->reject();
            QCOMPARE(EDO_OutForm->edSurnameP->text(), u"прежний"_s);
            return;
        }
        QCOMPARE(f->result(), result);
        if (result == int(ModalResult::No))
            QCOMPARE(EDO_OutForm->edSurnameP->text(), u"прежний"_s);
        else
            QCOMPARE(handedOver(), (QStringList{u"Иванов"_s, u"Иван"_s, u"Иванович"_s, post}));
    }

    // Relabelled for an entrepreneur, the row takes the OGRNIP: stored under Post and
    // handed over as the position.
    void ogrnip()
    {
        open(u"Иванов Иван Иванович"_s);
        f->lbPost_OGRN->setText(u"ОГРН ИП:"_s);
        f->edPost->setText(u"304500116000157"_s);
        f->bbSignClick();
        QCOMPARE(f->result(), int(ModalResult::OK));
        QCOMPARE(storedPost(), u"304500116000157"_s);
        QCOMPARE(EDO_OutForm->edPost->text(), u"304500116000157"_s);
    }

    // Enter in any edit presses "Подписать и отправить"; the close box gives Cancel.
    void keys_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char* name : {"edPost", "edFam", "edName", "edOtch"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void keys()
    {
        QFETCH(QString, edit);
        // Without a stored position Enter would be refused, as confirming shows for a blank one.
        AppSettings::write(kInn, u"Post"_s, u"Директор"_s);
        open(u"Иванов Иван Иванович"_s);
        auto* e = f->findChild<QLineEdit*>(edit);
        QVERIFY(e);
        // The sign button has the focus after showing, so it is moved to the edit; otherwise Enter
        // would press the button directly.
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(ModalResult::OK));

        open(u"Иванов Иван Иванович"_s);
        // The close box gives Cancel, whereas the cancel button BitBtn3 gives No, so callers can
        // tell them apart.
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(ModalResult::Cancel));
    }
};

TEXTORIAN_TEST_MAIN(TestSignForm)
#include "tst_signform.moc"
