// What a card read from the catalogue brought that is no value of its kind: a code
// that is no code, an object or a list where a value belongs, a value its list lacks,
// a text cut to the longest the catalogue takes, two values of one attribute. The user is told when the card
// is read, and the card is not sent, to the table or to the catalogue, until each such value has been
// corrected in its editor. A value the form has no editor for, which the user could not correct, does
// not stop the card: the read tells what the card goes with on every road.
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "platform/Guarded.h"
#include "platform/JsonText.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <optional>

namespace jt = platform::jsontext;

using namespace Qt::StringLiterals;

namespace {

const QString kTnvedAttr = u"13933"_s;

bool tenDigits(const QString& code)
{
    static const QRegularExpression digits(u"^\\d{10}$"_s);
    return digits.match(code.trimmed()).hasMatch();
}

// A value as a message shows it: a long one by its beginning.
QString quoted(const QString& value)
{
    constexpr qsizetype kShown = 60;
    return u'«' + (value.size() > kShown ? value.left(kShown) + u'…' : value) + u'»';
}

} // namespace

QString TNkCardForm::editorOfAttr(const QString& id) const
{
    if (id == kTnvedAttr && edTNVED)
        return edTNVED->objectName();
    if (const NkProfile::AttrLoad* rule = m_profile.loadRule(id))
        return rule->editor.isEmpty() ? rule->editor2 : rule->editor;
    for (const NkProfile::FeedAttr& a : m_profile.feed.card)
        if (QString::number(a.id) == id && !a.editor.isEmpty())
            return a.editor;
    return {};
}

QString TNkCardForm::captionOfAttr(const NkCardAnswers::Attr& attr) const
{
    if (!attr.name.trimmed().isEmpty())
        return attr.name.trimmed();
    return captionOfField(attr.id);
}

QString TNkCardForm::captionOfField(const QString& id) const
{
    // The working table's title of the attribute's column.
    const QStringList titles = m_profile.layouts.value(u"TK"_s).titles;
    for (const NkProfile::FeedAttr& a : m_profile.feed.table)
        if (QString::number(a.id) == id && a.col >= 0 && a.col < titles.size() &&
            !titles.at(a.col).trimmed().isEmpty())
            return titles.at(a.col).trimmed();
    // The caption its editor shows.
    if (const QString caption = captionOfControl(control(editorOfAttr(id))); !caption.isEmpty())
        return caption;
    return u"Реквизит "_s + id;
}

QString TNkCardForm::plainCaption(QString text)
{
    text.remove(u'&');
    text = text.trimmed();
    while (text.endsWith(u':') || text.endsWith(u'*'))
        text.chop(1);
    return text.trimmed();
}

QString TNkCardForm::captionOfControl(const QWidget* w) const
{
    if (!w)
        return {};
    // A tick box says what it stands for.
    if (auto* tick = qobject_cast<const QAbstractButton*>(w); tick && !plainCaption(tick->text()).isEmpty())
        return plainCaption(tick->text());
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == w && !plainCaption(label->text()).isEmpty())
            return plainCaption(label->text());
    // The label before the editor in its row: a row's caption, or a grid's cell on its left.
    QLayout* layout = w->parentWidget() ? w->parentWidget()->layout() : nullptr;
    const int at = layout ? layout->indexOf(w) : -1;
    if (at < 0)
        return {};
    QString caption;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(at, &row, &col, &rows, &cols);
        for (int c = col - 1; c >= 0 && caption.isEmpty(); --c)
            if (QLayoutItem* item = grid->itemAtPosition(row, c))
                if (auto* label = qobject_cast<QLabel*>(item->widget()))
                    caption = plainCaption(label->text());
    } else if (qobject_cast<QHBoxLayout*>(layout)) {
        for (int i = at - 1; i >= 0 && caption.isEmpty(); --i)
            if (auto* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget()))
                caption = plainCaption(label->text());
    }
    return caption;
}

bool TNkCardForm::listLacks(const NkCardAnswers::Attr& attr) const
{
    const QString value = attr.value.trimmed();
    if (value.isEmpty())
        return false;
    // The closed lists the value is chosen from: its rule's box (an age also the
    // second box, which lists the ages a gender box does not), else the box the
    // card document takes it from. A box that takes typed text holds any value.
    QStringList boxes;
    const NkProfile::AttrLoad* rule = m_profile.loadRule(attr.id);
    if (rule) {
        static const QStringList chosen{u"text"_s,  u"kind"_s,      u"prefix"_s,    u"age"_s,
                                        u"equal"_s, u"valueItem"_s, u"listEntry"_s, u"listPrefix"_s,
                                        u"typed"_s, u"size"_s,      u"article"_s};
        if (!chosen.contains(rule->how))
            return false;
        boxes << rule->editor;
        if (rule->how == "age"_L1)
            boxes << rule->editor2;
    } else {
        // Taken as shown: a box whose entry the document sends otherwise (a country's
        // code, a mapped entry, a code's first digits) shows the value otherwise too.
        for (const NkProfile::FeedAttr& a : m_profile.feed.card)
            if (QString::number(a.id) == attr.id && !a.editor.isEmpty() && a.form.isEmpty() &&
                (a.take == "trim"_L1 || a.take == "asShown"_L1))
                boxes << a.editor;
    }
    bool closed = false;
    for (const QString& name : boxes) {
        auto* box = qobject_cast<QComboBox*>(control(name));
        if (!box || box->isEditable())
            continue;
        closed = true;
        NkDropDownBox::FillDropDownList(box);
        // The kit's rules find the entry as they read it: "equal" the entry equal to
        // the value, the others the first beginning with it. A group that reads the
        // attribute itself matches in its own way: the list lacks the value when no
        // entry begins with it in any case and the group chose none.
        if (rule ? (rule->how == "equal"_L1 ? box->findText(value, Qt::MatchExactly) >= 0
                                            : NkCardKit::FirstBeginning(box, value) >= 0)
                 : box->currentIndex() >= 0 || box->findText(value, Qt::MatchStartsWith) >= 0)
            return false;
    }
    return closed;
}

void TNkCardForm::noteReadFaults(const NkCardAnswers::Card& card)
{
    m_readFaults.clear();
    QStringList told;
    int unedited = 0;
    // What the card goes with for an attribute the form has no editor of, the same on
    // every road: the value the document of the editors as read gives it, or, when it
    // gives none, nothing. Built once, when such a value is met; a document the editors
    // cannot yet build (it is refused until something else is set) tells nothing.
    std::optional<nlohmann::json> document;
    const auto sentWords = [&](const QString& id) -> QString {
        if (!document) {
            QString refusal;
            document = jt::parseOrDiscarded(editorsDocument(1, refusal).toUtf8());
        }
        const nlohmann::json& cards = *document;
        if (!cards.is_array() || cards.empty() || !cards[0].is_object())
            return {};
        const nlohmann::json& attrs = jt::member(cards[0], "good_attrs");
        if (attrs.is_array())
            for (const nlohmann::json& a : attrs)
                if (a.contains("attr_value") && jt::text(a, "attr_id") == id)
                    return u", карточка будет отправлена со значением "_s + quoted(jt::text(a, "attr_value"));
        return u", карточка будет отправлена без него"_s;
    };
    const auto note = [&](const QString& editor, const QString& caption, const QString& why,
                          const QString& refusal, const QString& id = QString()) {
        QWidget* w = control(editor);
        if (!w) {
            // No editor to correct it in: the value does not stop the card, and the read
            // says what the card goes with.
            ++unedited;
            told << u"- "_s + caption + u": "_s + why + u"; поля для него в форме нет"_s +
                        (id.isEmpty() ? QString() : sentWords(id));
            return;
        }
        told << u"- "_s + caption + u": "_s + why;
        m_readFaults.append({editor, textOf(editor), refusal});
        const auto chosen = [this, editor] {
            m_readFaults.removeIf([&](const ReadFault& f) { return f.editor == editor; });
        };
        // A choice in a list is the user's even where it is the entry the read left
        // shown (a list that lacked the value shows another entry); a tick box shows no
        // text to change, and once the user has ticked or unticked it, it holds the user's.
        if (auto* box = qobject_cast<QComboBox*>(w))
            connect(box, &QComboBox::activated, this, platform::guarded([chosen](int) { chosen(); }),
                    Qt::SingleShotConnection);
        else if (auto* tick = qobject_cast<QAbstractButton*>(w))
            connect(tick, &QAbstractButton::clicked, this, platform::guarded([chosen](bool) { chosen(); }),
                    Qt::SingleShotConnection);
    };
    for (const NkCardAnswers::Cut& cut : card.cuts) {
        const bool name = cut.member == "good_name"_L1;
        const QString caption = name ? u"Наименование товара"_s : u"Товарный знак"_s;
        note(name ? u"mmNK"_s : u"ACcbBrand"_s, caption,
             u"значение длиной %1 символов обрезано до %2"_s.arg(cut.length)
                 .arg(NkCardAnswers::kMaxValueChars),
             u"Значение «%1» длиннее допустимого (%2 символов). Исправьте его"_s.arg(caption).arg(
                 NkCardAnswers::kMaxValueChars));
    }
    for (const NkCardAnswers::Attr& a : card.attrs) {
        const QString caption = captionOfAttr(a) + u" ("_s + a.id + u')';
        const QString editor = editorOfAttr(a.id);
        if (a.cutFrom > 0)
            note(editor, caption,
                 u"значение длиной %1 символов обрезано до %2"_s.arg(a.cutFrom).arg(
                     NkCardAnswers::kMaxValueChars),
                 u"Значение «%1» длиннее допустимого (%2 символов). Исправьте его"_s.arg(caption).arg(
                     NkCardAnswers::kMaxValueChars),
                 a.id);
        else if (a.structured)
            note(editor, caption, quoted(a.value) + u" не является значением"_s,
                 u"Значение «%1» (%2) не является значением. Исправьте его"_s.arg(caption, quoted(a.value)),
                 a.id);
        else if (a.repeated)
            note(editor, caption, u"два значения: "_s + quoted(a.other) + u" и "_s + quoted(a.value),
                 u"Значение «%1» пришло дважды: %2 и %3. Укажите одно"_s.arg(caption, quoted(a.other),
                                                                             quoted(a.value)),
                 a.id);
        else if (a.id == kTnvedAttr && !tenDigits(a.value))
            note(editor, caption, quoted(a.value) + u" не является кодом ТН ВЭД"_s,
                 u"Код ТН ВЭД должен быть десятизначным"_s, a.id);
        else if (listLacks(a))
            note(editor, caption, quoted(a.value) + u" нет в списке"_s,
                 u"Значение «%1» (%2) необходимо выбрать из списка"_s.arg(caption, quoted(a.value)), a.id);
    }
    if (told.isEmpty())
        return;
    const QString correct = unedited == 0 ? u"\r\nИсправьте их: до тех пор карточка не будет отправлена."_s
                            : unedited < told.size()
                                ? u"\r\nИсправьте те, для которых в форме есть поле: до тех "
                                  u"пор карточка не будет отправлена."_s
                                : QString();
    MessageDlgCenter(u"Карточка прочитана из каталога с недопустимыми значениями:\r\n"_s +
                         told.join(u"\r\n"_s) + correct,
                     platform::MsgType::Warning, platform::Button::OK);
}

QString TNkCardForm::readFaultLeft()
{
    // A value the user has changed since the read is the user's, and passes the
    // checks every value does.
    m_readFaults.removeIf(
        [this](const ReadFault& f) { return !control(f.editor) || textOf(f.editor) != f.shown; });
    return m_readFaults.isEmpty() ? QString() : m_readFaults.constFirst().refusal;
}

bool TNkCardForm::readFaultsCorrected()
{
    if (readFaultLeft().isEmpty())
        return true;
    const ReadFault& f = m_readFaults.constFirst();
    MessageDlgCenter(f.refusal, platform::MsgType::Error, platform::Button::OK);
    if (QWidget* w = control(f.editor)) {
        // The user turns to the page the editor is on.
        for (int page = 0; page < PageControl1->count(); ++page)
            if (PageControl1->widget(page)->isAncestorOf(w) && PageControl1->isTabVisible(page))
                PageControl1->setCurrentIndex(page);
        w->setFocus();
    }
    return false;
}
