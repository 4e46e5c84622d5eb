/*
 * Drives a real fur card form through its widgets and public methods and compares the texts and
 * states that result with fixed expectations. init() gives each test a fresh form inside a new
 * session, and cleanup() takes both down again. Most tests are pairs: a slot ending in _data lays
 * out rows, and the slot of the same name runs once for each row. The messages the form shows
 * gather in the fixture's prompt, where the card check tests read them with prompt->texts(). The
 * helpers switchesOn() and fullCard() bring the form to a known state before a name is composed or
 * a card is checked.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/furslp/NC_furslp_frm.h"
#include "catalogue/furslp/furslp_OpisanieFRM.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The INN the host callback in init() hands to the form, the same for every test here.
const QString kInn = u"7707083893"_s;

} // namespace

// The fur form's own data: its vocabularies, the fur kind of each TN VED code, the
// composed name with its switches, and the card check's order.
class TestFurslpData : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_furslp_frm> owner;
    // Borrowed from owner and valid only between init() and cleanup(); never delete it through
    // this pointer.
    TNC_furslp_frm* form = nullptr;

    // Sets each switch both ways, so the form's defaults cannot leak into a test: a key in the
    // list is ticked, the rest are unticked. A key the form doesn't have is passed over in
    // silence, so a misspelt name in a row shows up only as a missing part of the composed name.
    void switchesOn(const QStringList& on)
    {
        for (auto it = form->switches.cbegin(); it != form->switches.cend(); ++it)
            it.value()->setChecked(on.contains(it.key()));
    }
    // A unit card the check lets through.
    void fullCard()
    {
        form->cbTovarGtin->setCurrentIndex(0);
        // The index above was set from code, so the step that follows a choice of card type is run
        // by hand.
        form->cbTovarGtinSelect();
        form->cbTnved_G->setCurrentIndex(0);
        // Setting this text also fills the fur kind and the kind of product: code 4303109030 gives
        // "ПЕСЕЦ" and "ШУБА". That is why neither ACcbVid nor cbVidTovar is set here, although the
        // check needs both.
        form->edTNVED->setEditText(u"4303109030: Предметы одежды из песца или лисицы"_s);
        // Thirteen digits. Fourteen that start with anything but a zero would make the check ask
        // for a new GTIN, as fourteenDigitsAskForANewGtin() shows.
        form->acGtinBox->setEditText(u"4601234567890"_s);
        form->ACcbBrand->setEditText(u"Мехторг"_s);
        form->cbPol->setCurrentIndex(0);
        form->ACcbColor->setEditText(u"БЕЛЫЙ"_s);
        form->edArtikul->setText(u"A-1"_s);
        // Index 1 stands for an article and index 0 for a model, so the name gets "артикул A-1".
        form->cbArtikul->setCurrentIndex(1);
        form->ACcbSize->setEditText(u"46"_s);
        form->acCbSizeType->setEditText(u"РОССИЯ"_s);
        form->mmSostav->setPlainText(u"Песец 100%"_s);
    }

private slots:
    // The session is opened before the form is built, and the form is wired to its host before
    // FormShow() runs. The global NC_furslp_frm points at the form under test for as long as the
    // test lasts.
    void init()
    {
        startSession();
        owner = std::make_unique<TNC_furslp_frm>();
        form = owner.get();
        NC_furslp_frm = form;
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
    }
    // The form is destroyed while the session is still open. Both raw pointers are then cleared,
    // so nothing of this test's form is left for the next one to reach.
    void cleanup()
    {
        owner.reset();
        form = nullptr;
        NC_furslp_frm = nullptr;
        endSession();
    }

    void vocabularies_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("kinds of product") << u"productKinds"_s << 13 << u"БЕКЕША"_s << u"ШУБКА"_s;
        QTest::newRow("genders") << u"genders"_s << 4 << u"ЖЕНСКИЙ"_s << u"УНИВЕРСАЛЬНЫЙ (УНИСЕКС)"_s;
        // The ages open with an empty entry, which counts as one of the nine.
        QTest::newRow("ages") << u"consumerAges"_s << 9 << QString() << u"НЕ ОПРЕДЕЛЕНО"_s;
        QTest::newRow("fur kinds") << u"furKinds"_s << 64 << u"АНТИЛОПА"_s << u"ЯК"_s;
        QTest::newRow("colours") << u"colourBox"_s << 77 << u"АНТРАЦИТОВЫЙ"_s << u"ШОКОЛАДНЫЙ"_s;
        QTest::newRow("size types") << u"ListSizeType"_s << 53 << u"РОССИЯ"_s << u"ДЛИНА-ШИРИНА"_s;
    }
    void vocabularies()
    {
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QStringList& items = form->profile().list(list);
        // The size is compared first because a failed QCOMPARE leaves the test: first() and last()
        // below may not be called on an empty list.
        QCOMPARE(items.size(), count);
        QCOMPARE(items.first(), first);
        QCOMPARE(items.last(), last);
        // A set drops duplicates, so its size matches only when the entries all differ. Without
        // this, a word lost from the list and another one repeated would still give the right
        // count.
        QCOMPARE(QSet<QString>(items.cbegin(), items.cend()).size(), count);
    }

    void codesAndCategory()
    {
        QCOMPARE(form->edTNVED->count(), 7);
        QCOMPARE(form->cbTovarGtin->count(), 2);
        QCOMPARE(form->cbTovarGtin->itemText(1), u"Набор"_s);
        QCOMPARE(form->KindToCategoryId(u"Одежда и принадлежности из натурального меха"_s), u"234510"_s);
        // A category name the form doesn't know gives an empty id, not a default one.
        QVERIFY(form->KindToCategoryId(u"Обувь"_s).isEmpty());
    }

    // Each code's fur kind, and the antelope for any code the table lacks.
    void furKindOfCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::newRow("mink") << u"4303109010"_s << u"НОРКА"_s;
        QTest::newRow("coypu") << u"4303109020"_s << u"НУТРИЯ"_s;
        // This row passes the whole text of the code box, code and description, while the others
        // pass a bare code; both forms must lead to a fur kind.
        QTest::newRow("arctic fox") << u"4303109030: Предметы одежды из песца или лисицы"_s << u"ПЕСЕЦ"_s;
        QTest::newRow("rabbit") << u"4303109040"_s << u"КРОЛИК (В ТОМ ЧИСЛЕ РЕКС-РЕББИТ, ОРИЛАГ И ПРОЧИЕ)"_s;
        QTest::newRow("raccoon") << u"4303109050"_s << u"ЕНОТ (ЕНОТ ПОЛОСКУН)"_s;
        QTest::newRow("sheepskin") << u"4303109060"_s << u"ОВЧИНА (ЛЮБЫХ ПОРОД)"_s;
        // This code and the unknown one below expect the same "АНТИЛОПА", so these two rows can't
        // tell an entry of the table from its fallback.
        QTest::newRow("natural fur") << u"4303109080"_s << u"АНТИЛОПА"_s;
        QTest::newRow("an unknown code") << u"4303909000"_s << u"АНТИЛОПА"_s;
    }
    // Checks the rule twice: first as a plain static function, then through the code box, where
    // the same kind must reach the fur kind editor.
    void furKindOfCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QCOMPARE(TNC_furslp_frm::furKindOfCode(code), kind);
        // Typed into the code box: the kind, "ШУБА" and the name composed anew.
        form->cbVidTovar->setCurrentIndex(0);
        // Changing the edit text raises the box's signals just as typing does. The fur kind, the
        // kind of product, the tooltip and the name below all follow from this one call.
        form->edTNVED->setEditText(code);
        QCOMPARE(form->ACcbVid->currentText(), kind);
        QCOMPARE(form->cbVidTovar->currentText(), u"ШУБА"_s);
        // The tooltip takes the text as it was entered, so the arctic fox row expects the
        // description in it along with the code.
        QCOMPARE(form->edTNVED->toolTip(), code);
        QVERIFY(form->mmNK->toPlainText().startsWith(u"Шуба"_s));
    }

    // ---- the composed name

    void composedName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("gender");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QString>("name");
        // The composition switch cbMaterial is left out in spite of the list's name; the second
        // row adds it.
        const QStringList all{u"cbZPol"_s,   u"cbBrand"_s, u"cbMex"_s,    u"cbColor"_s,
                              u"cbRazmer"_s, u"cbArt"_s,   u"cbCountry"_s};
        // Traced: the base "Шуба" takes the gender word for index 0, "женская", after a space. The
        // brand switch is on, yet "Без товарного знака" counts as no brand and adds nothing. Fur,
        // colour, size, article and country then follow, each after a comma.
        QTest::newRow("every part but the composition")
            << u"ШУБА"_s << 0 << u"Без товарного знака"_s << all
            << u"Шуба женская, норка, цвет черный, размер 48, артикул A1, Россия"_s;
        // With a real brand, "Мехторг" stands straight after the gender word without a comma, and
        // the composition goes between the size and the article.
        QTest::newRow("the composition too")
            << u"ШУБА"_s << 0 << u"Мехторг"_s << (QStringList(all) << u"cbMaterial"_s)
            << u"Шуба женская Мехторг, норка, цвет черный, размер 48, состав: норка 100%, артикул A1, Россия"_s;
        // The gender is still index 0, but "Пальто" ends in "о", so the word becomes "женское".
        QTest::newRow("a coat, feminine")
            << u"ПАЛЬТО"_s << 0 << u"нет"_s << QStringList{u"cbZPol"_s} << u"Пальто женское"_s;
        // "НЕТ" as the brand adds nothing to the name even though the brand switch is ticked.
        QTest::newRow("a sheepskin coat, masculine")
            << u"ТУЛУП"_s << 1 << u"НЕТ"_s << QStringList{u"cbZPol"_s, u"cbBrand"_s} << u"Тулуп мужской"_s;
        QTest::newRow("a jacket, masculine")
            << u"КУРТКА"_s << 1 << QString() << QStringList{u"cbZPol"_s} << u"Куртка мужская"_s;
        // Index 2 is a gender that has no word of its own, so the brand follows the kind directly.
        QTest::newRow("no gender word") << u"ЖИЛЕТ"_s << 2 << u"Мехторг"_s
                                        << QStringList{u"cbZPol"_s, u"cbBrand"_s} << u"Жилет Мехторг"_s;
        QTest::newRow("unisex") << u"КОСТЮМ"_s << 3 << QString() << QStringList{u"cbZPol"_s}
                                << u"Костюм унисекс"_s;
        QTest::newRow("brand switch, no brand")
            << u"ШУБА"_s << 3 << QString() << QStringList{u"cbZPol"_s, u"cbBrand"_s, u"cbMex"_s}
            << u"Шуба унисекс, норка"_s;
        // The kind is the base of the name: without it the name stays empty, although seven
        // switches are on and the other fields are filled.
        QTest::newRow("no kind, no name") << QString() << 0 << u"Мехторг"_s << all << QString();
    }
    void composedName()
    {
        QFETCH(QString, kind);
        QFETCH(int, gender);
        QFETCH(QString, brand);
        QFETCH(QStringList, on);
        QFETCH(QString, name);
        switchesOn(on);
        form->ckbMy->setChecked(false);
        // findText() gives -1 for a text the box doesn't hold, which leaves the box with no
        // choice; the row without a kind relies on this.
        form->cbVidTovar->setCurrentIndex(form->cbVidTovar->findText(kind));
        form->cbPol->setCurrentIndex(gender);
        form->ACcbBrand->setEditText(brand);
        // From here on the parts get the same values for all rows, so a part missing from the
        // expected name is missing because of its switch and not because its field was empty.
        form->ACcbVid->setEditText(u"НОРКА"_s);
        form->ACcbColor->setEditText(u"ЧЕРНЫЙ"_s);
        form->ACcbSize->setEditText(u"48"_s);
        form->mmSostav->setPlainText(u"Норка 100%"_s);
        form->cbArtikul->setCurrentIndex(1);
        form->edArtikul->setText(u"A1"_s);
        // Only the country's own name reaches the card name: "643: РОССИЯ (RU|RUS)" ends up as
        // "Россия", without the number and the letter codes.
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        // Called directly once all fields are in, so the result doesn't depend on which of the
        // changes above composed a name of their own.
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // The gender word agrees with the last letter of the base's first word.
    void genderWord_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("gender");
        QTest::addColumn<QString>("word");
        QTest::newRow("а") << u"Шуба норковая"_s << 0 << u" женская"_s;
        QTest::newRow("ь") << u"Шаль"_s << 1 << u" мужская"_s;
        QTest::newRow("х") << u"Мех"_s << 0 << u" женская"_s;
        // The last letter of the whole base is "а", which would give "мужская". The first word
        // "Пальто" ends in "о", hence "мужское".
        QTest::newRow("о, first word only") << u"Пальто из меха"_s << 1 << u" мужское"_s;
        QTest::newRow("ё") << u"Бельё"_s << 0 << u" женское"_s;
        QTest::newRow("ы") << u"Брюки меховые"_s << 0 << u" женские"_s;
        QTest::newRow("other letters") << u"Жакет"_s << 0 << u" женский"_s;
        // -1 is the index of a combo box with nothing chosen. The result is fully empty, without
        // the leading space the other words carry for joining to the base.
        QTest::newRow("none chosen") << u"Жакет"_s << -1 << QString();
    }
    void genderWord()
    {
        QFETCH(QString, base);
        QFETCH(int, gender);
        QFETCH(QString, word);
        QCOMPARE(form->genderWord(base, gender), word);
    }

    // ---- the card check

    // The fields a unit card needs, each refused in its order with its message; a set
    // card skips them.
    void cardCheckOrder_data()
    {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("card type") << u"cbTovarGtin"_s << u"Необходимо выбрать тип карточки"_s;
        QTest::newRow("fur kind") << u"ACcbVid"_s << u"Необходимо выбрать основной вид меха"_s;
        QTest::newRow("kind") << u"cbVidTovar"_s << u"Необходимо выбрать вид изделия"_s;
        QTest::newRow("gender") << u"cbPol"_s << u"Необходимо выбрать целевой пол"_s;
        QTest::newRow("colour") << u"ACcbColor"_s << u"Необходимо выбрать цвет изделия"_s;
        QTest::newRow("article") << u"edArtikul"_s << u"Необходимо заполнить артикул"_s;
        QTest::newRow("article kind") << u"cbArtikul"_s << u"Необходимо выбрать артикул или модель"_s;
        QTest::newRow("size") << u"ACcbSize"_s << u"Необходимо заполнить размер"_s;
        QTest::newRow("size type") << u"acCbSizeType"_s << u"Необходимо выбрать тип размера"_s;
        QTest::newRow("composition") << u"mmSostav"_s << u"Необходимо заполнить состав изделия"_s;
        QTest::newRow("code") << u"edTNVED"_s << u"Необходимо указать 10-значный код ТН ВЭД"_s;
        QTest::newRow("brand") << u"ACcbBrand"_s << u"Необходимо указать товарный знак"_s;
    }
    // Starts from a card that passes, then empties the named field and those that come later in
    // the check. Getting the field's own message first proves its place in the order as well as
    // the message.
    void cardCheckOrder()
    {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        fullCard();
        // Everything after the emptied field is emptied too: its own message comes first.
        const QStringList order{u"cbTovarGtin"_s,  u"ACcbVid"_s,   u"cbVidTovar"_s, u"cbPol"_s,
                                u"ACcbColor"_s,    u"edArtikul"_s, u"cbArtikul"_s,  u"ACcbSize"_s,
                                u"acCbSizeType"_s, u"mmSostav"_s,  u"edTNVED"_s,    u"ACcbBrand"_s};
        // For "ACcbSize", at index 7, the loop empties 7 to 11 (size, size type, composition,
        // code, brand) and leaves 0 to 6 filled. A name that isn't in the list gives -1, the loop
        // is skipped, and the test fails below because the full card passes.
        for (qsizetype i = order.indexOf(emptied); i >= 0 && i < order.size(); ++i) {
            QWidget* w = form->findChild<QWidget*>(order.at(i));
            // The code box's own rule would fill the fur kind and the kind again.
            const QSignalBlocker quiet(w);
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                // An editable box is emptied through its text; one that only offers a choice has
                // no text to clear and is set to no choice instead.
                if (box->isEditable())
                    box->setEditText(QString());
                else
                    box->setCurrentIndex(-1);
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                edit->clear();
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
                memo->clear();
            }
        }
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->texts().first(), message);
    }

    // Also pins the name under the default switches. The fur kind was filled by the code, yet
    // "песец" is absent from the name.
    void cardCheckPasses()
    {
        fullCard();
        QVERIFY(form->CheckKartNK());
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(form->mmNK->toPlainText(), u"Шуба женская Мехторг, цвет белый, размер 46, артикул A-1"_s);
    }

    // A GTIN of 14 digits is no unit card's (one with a leading zero is its GTIN-13):
    // the check offers a new one.
    void fourteenDigitsAskForANewGtin()
    {
        fullCard();
        form->acGtinBox->setEditText(u"14601234567890"_s);
        // The answer has to be queued before the check runs, since the question comes up inside
        // CheckKartNK(). Declining the new GTIN makes the check fail.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->texts().first(),
                 u"Для создания (редактирования) товара необходимо указать ГТИН.\r\n"_s + QString(29, u' ') +
                     u"Сгенерировать новый ГТИН?"_s);
    }

    // A code picked in the fur picker while the form shows: the whole node text into
    // the code box, its fur kind into the editor, the code and the hint to the main
    // window; a heading is not taken.
    void pickedCode()
    {
        Tfurslp_OpisanieFRM picker;
        QString mainCode, mainHint;
        // Stands in for the main window: both values are kept in locals, so the test can see
        // whether a pick was reported at all.
        picker.mainPick = [&](const QString& code, const QString& hint) {
            mainCode = code;
            mainHint = hint;
        };
        picker.mainGeometry = [] { return QRect(); };
        form->show();
        // Node 0 is the heading. Double-clicking it must leave mainCode empty, which shows that
        // mainPick was not called with a code.
        picker.selectNode(0);
        picker.TreeView1DblClick();
        QVERIFY(mainCode.isEmpty());
        picker.selectNode(4);
        picker.TreeView1DblClick();
        QCOMPARE(form->edTNVED->currentText(), u"4303109040: Предметы одежды из кролика или зайца"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"КРОЛИК (В ТОМ ЧИСЛЕ РЕКС-РЕББИТ, ОРИЛАГ И ПРОЧИЕ)"_s);
        QCOMPARE(mainCode, u"4303109040"_s);
        // The hint is built from the heading's text and the code's text on two lines, while
        // mainCode above is the bare ten digits.
        QCOMPARE(mainHint, u"4303: Предметы одежды, принадлежности к одежде и прочие изделия из натурального "
                           u"меха\r\n4303109040: Предметы одежды из кролика или зайца"_s);
        QCOMPARE(picker.saveName, u"ТН ВЭД натуральный мех"_s);
    }

    // ---- the working table's rows back into the editors

    void rowIntoTheEditors()
    {
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(2);
        // The cells go by position from column 0, so the empty strings hold places: dropping one
        // would shift the values after it. The GTIN is in column 14, the country in 16, the
        // document number in 20 and its date in 21, the good's id in 29.
        form->sgNK->setRows(1, {u"4303"_s,
                                u"Шуба"_s,
                                u"Мехторг"_s,
                                u"Модель"_s,
                                u"M-2"_s,
                                u"ПОЛУШУБОК"_s,
                                u"СЕРЫЙ"_s,
                                u"МУЖ"_s,
                                u"ЕВРОПА"_s,
                                u"50"_s,
                                u"Овчина"_s,
                                u"4303109060"_s,
                                u"КРОЛИК (В ТОМ ЧИСЛЕ РЕКС-РЕББИТ, ОРИЛАГ И ПРОЧИЕ)"_s,
                                u"ДА"_s,
                                u"4601234567890"_s,
                                u"Единица товара"_s,
                                u"CN"_s,
                                u"Одежда и принадлежности из натурального меха"_s,
                                QString(),
                                QString(),
                                u"Д-1"_s,
                                u"05.03.2024"_s,
                                QString(),
                                QString(),
                                u"Фабрика"_s,
                                QString(),
                                QString(),
                                u"Склад"_s,
                                u"ВЗР"_s,
                                u"77"_s});
        // The row has to be made current first, since sgNKClick() gets no row number.
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->cbVidTovar->currentText(), u"ПОЛУШУБОК"_s);
        // Code 4303109060 alone would give "ОВЧИНА (ЛЮБЫХ ПОРОД)" and "ШУБА". The row's own
        // "КРОЛИК" and "ПОЛУШУБОК" must win over that rule.
        QCOMPARE(form->ACcbVid->currentText(), u"КРОЛИК (В ТОМ ЧИСЛЕ РЕКС-РЕББИТ, ОРИЛАГ И ПРОЧИЕ)"_s);
        QCOMPARE(form->cbArtikul->currentIndex(), 0);
        // The table may hold shortened words: "МУЖ" must select "МУЖСКОЙ", and "ВЗР" below
        // "ВЗРОСЛЫЙ".
        QCOMPARE(form->cbPol->currentText(), u"МУЖСКОЙ"_s);
        QVERIFY(form->cbOkras->isChecked());
        QVERIFY(!form->cbAutoRD->isChecked());
        // The row holds only "CN"; the box must show the full country entry that contains this
        // code.
        QVERIFY(form->ACcbCountry->currentText().contains(u"(CN|CHN)"_s));
        QCOMPARE(form->edDS->text(), u"Д-1"_s);
        QCOMPARE(form->edNameProd->text(), u"Склад"_s);
        QCOMPARE(form->cbAge->currentText(), u"ВЗРОСЛЫЙ"_s);
        QCOMPARE(form->edGoodId->text(), u"77"_s);
        QVERIFY(form->cbNotMandat->isChecked());
        QVERIFY(form->acGtinBox->isEnabled());
        // The name is composed anew from the row.
        QVERIFY(form->mmNK->toPlainText().startsWith(u"Полушубок мужской Мехторг"_s));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the full definition of the class.
TEXTORIAN_TEST_MAIN(TestFurslpData)
#include "tst_furslpdata.moc"
