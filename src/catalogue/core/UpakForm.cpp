/*
 * Lets the user describe one packaging level of a product card, group or transport, and either
 * sends it to the national catalogue or adds it as a row to a packaging table. The constructor
 * builds the fields and connects them. Sending and adding both pass through CheckUpak first, which
 * may call sbGenerateClick to obtain a missing package GTIN. The two send buttons share send(),
 * which posts the level as a feed and asks for its status. The feed id and the new row go to the
 * form that target() picks: the opener if set, otherwise the form of the current product group.
 */
#include "catalogue/core/UpakForm.h"

#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/UpakUnit.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "platform/Guarded.h"
#include "platform/JsonText.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::ModalResult;

// Starts as null; the constructor does not set it.
TUpakForm* UpakForm = nullptr;

namespace {

QString participantInn()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}

} // namespace

// Builds the form and connects it; the closing cbLevelSelect call brings the fields into line with
// the level chosen at the start.
TUpakForm::TUpakForm(QWidget* parent) : platform::TForm(parent)
{
    using namespace platform::controls;
    setObjectName(u"UpakForm"_s);
    setCaption(u"Добавление уровня упаковки"_s);
    auto* root = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    cbLevel = list(this, "cbLevel", {u"Групповая"_s, u"Транспортная"_s});
    fields->addRow(u"Тип упаковки:"_s, cbLevel);
    cbPrefix =
        list(this, "cbPrefix", {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s});
    lbPrefix = new QLabel(u"Уровень вложения:"_s, this);
    lbPrefix->setObjectName(u"lbPrefix"_s);
    fields->addRow(lbPrefix, cbPrefix);
    cbGtinUpak = list(this, "cbGtinUpak");
    fields->addRow(u"ГТИН вложений:"_s, cbGtinUpak);
    auto* gtinRow = new QHBoxLayout;
    edGtinUpak = edit(this, "edGtinUpak");
    sbGenerate = button(this, "sbGenerate", u"Сгенерировать"_s);
    gtinRow->addWidget(edGtinUpak, 1);
    gtinRow->addWidget(sbGenerate);
    fields->addRow(u"ГТИН упаковки:"_s, gtinRow);
    edKolUpak = edit(this, "edKolUpak");
    // Digits only, also when pasted; nine of them at most, so the quantity stays a number.
    edKolUpak->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), edKolUpak));
    fields->addRow(u"Кол-во в упаковке:"_s, edKolUpak);
    mmName = platform::make<QPlainTextEdit>(this, "mmName");
    mmName->setFixedHeight(70);
    fields->addRow(u"Наименование:"_s, mmName);
    root->addLayout(fields);
    // Hidden carrier of the card's id: send() reads it for the feed, and the user never edits it.
    edGoodId = edit(this, "edGoodId");
    edGoodId->hide();
    // Hidden one-time flag for edKolUpakChange: ticked, it lets the next change of the quantity
    // pass without touching the name.
    cbNoCange = check(this, "cbNoCange", QString());
    cbNoCange->hide();

    auto* buttons = new QHBoxLayout;
    sbSendModeration = button(this, "sbSendModeration", u"Отправить на модерацию"_s);
    sbSendDraft = button(this, "sbSendDraft", u"Сохранить черновик"_s);
    sbAddTab = button(this, "sbAddTab", u"Добавить в таблицу"_s);
    sbCloseForm = platform::make<QToolButton>(this, "sbCloseForm");
    sbCloseForm->setText(u"Закрыть"_s);
    sbCloseForm->setToolTip(u"Закрыть форму"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{sbSendModeration, sbSendDraft, sbAddTab, sbCloseForm})
        buttons->addWidget(w);
    root->addLayout(buttons);
    resize(560, 280);

    platform::filterTypedKeys(edKolUpak, platform::isDigitOrBackspace);
    // activated reports the user's choice and not a change made by code. Code that sets the level
    // itself has to call cbLevelSelect afterwards.
    connect(cbLevel, &QComboBox::activated, this, platform::guarded(this, &TUpakForm::cbLevelSelect));
    connect(cbPrefix, &QComboBox::activated, this, platform::guarded(this, &TUpakForm::cbPrefixSelect));
    // textChanged, unlike activated, also fires when code sets or clears the quantity.
    connect(edKolUpak, &QLineEdit::textChanged, this, platform::guarded(this, &TUpakForm::edKolUpakChange));
    connect(sbGenerate, &QPushButton::clicked, this, platform::guarded([this] { sbGenerateClick(); }));
    connect(sbSendModeration, &QPushButton::clicked, this,
            platform::guarded(this, &TUpakForm::sbSendModerationClick));
    connect(sbSendDraft, &QPushButton::clicked, this, platform::guarded(this, &TUpakForm::sbSendDraftClick));
    connect(sbAddTab, &QPushButton::clicked, this, platform::guarded(this, &TUpakForm::sbAddTabClick));
    connect(sbCloseForm, &QToolButton::clicked, this, platform::guarded(this, &TUpakForm::sbCloseFormClick));
    cbLevelSelect();
}

// Empties the package GTIN, because a number obtained for one level does not suit the other. For a
// group package the box is also locked, so its GTIN comes from sbGenerateClick and not from
// typing; the prefix matters to transport packages alone.
void TUpakForm::cbLevelSelect()
{
    edGtinUpak->clear();
    const bool transport = cbLevel->currentText() == u"Транспортная"_s;
    edGtinUpak->setEnabled(transport);
    lbPrefix->setVisible(transport);
    cbPrefix->setVisible(transport);
}

// The GTIN was computed with the former prefix, so it is dropped, and the lock set by
// sbGenerateClick is lifted.
void TUpakForm::cbPrefixSelect()
{
    edGtinUpak->setEnabled(true);
    edGtinUpak->clear();
}

void TUpakForm::edKolUpakChange()
{
    // The tick is used up by one change. Setting the quantity to the text it already has sends no
    // signal, so the tick would then stay for the next change.
    if (cbNoCange->isChecked()) {
        cbNoCange->setChecked(false);
        return;
    }
    // The new name is made from the current one, so the user's own edits to it are the starting
    // point each time the quantity changes.
    mmName->setPlainText(UpakUnit::NameWithQuantity(mmName->toPlainText(), edKolUpak->text()));
}

// Fills edGtinUpak and returns true when it holds a GTIN. A transport GTIN is computed here from
// the contents' GTIN and the prefix; a group GTIN has to be requested from the national catalogue.
// CheckUpak relies on the result to decide whether to go on.
bool TUpakForm::sbGenerateClick()
{
    if (cbLevel->currentText() != u"Групповая"_s) {
        const std::optional<QString> gtin =
            UpakUnit::TransportGtin(cbGtinUpak->currentText(), cbPrefix->currentText());
        if (!gtin) {
            // No 13-digit body can be made of it, so there is no check digit to compute.
            platform::prompt().showMessage(u"ГТИН вложений должен состоять из 13 или 14 цифр. "
                                           u"ГТИН транспортной упаковки не рассчитан"_s);
            return false;
        }
        edGtinUpak->setText(*gtin);
        // Locked so that the computed number, check digit included, is not altered by hand;
        // choosing another prefix unlocks it.
        edGtinUpak->setEnabled(false);
        return true;
    }
    const NK_ALL::Answer a = NK_ALL::GenerateGtinsNK(1, participantInn(), Shoes::TokenCRPT);
    if (a.code == 200) {
        const nlohmann::json root = platform::jsontext::parseOrDiscarded(a.text);
        const nlohmann::json& result = platform::jsontext::member(root, "result");
        const nlohmann::json& drafts = platform::jsontext::member(result, "drafts");
        // front() needs a filled array, so an absent or empty drafts list goes to the message with
        // the catalogue's own error text.
        if (drafts.is_array() && !drafts.empty()) {
            edGtinUpak->setText(platform::jsontext::text(drafts.front(), "gtin"));
            edGtinUpak->setEnabled(false);
            // A draft without a gtin text counts as a failure.
            return !edGtinUpak->text().isEmpty();
        }
        platform::prompt().showMessage(platform::jsontext::text(result, "error") +
                                       u"\r\nВы не можете создавать карточки упаковок"_s);
    } else {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(a.code) + u") при генерации GTIN "_s +
                                       NK_ALL::HttpResultText(a.code));
    }
    // Both failures of the catalogue request close the form. A transport GTIN that cannot be
    // computed leaves it open instead, as the user can choose other contents.
    close();
    return false;
}

// Tests that the GTIN and the quantity are filled in. A missing transport GTIN just brings a
// message, since it may also be typed; for a group package, generating one is offered at once.
bool TUpakForm::CheckUpak()
{
    if (edGtinUpak->text().trimmed().isEmpty()) {
        if (cbLevel->currentText() != u"Групповая"_s) {
            platform::prompt().showMessage(u"Вы не указали номер упаковки. Введите его или сгенерируйте"_s);
            return false;
        }
        if (SUZ_Unit::MessageDlgCenter(u"Вы не указали ГТИН упаковки. Сгенерировать новый ГТИН?"_s,
                                       platform::MsgType::Warning,
                                       platform::Button::OK | platform::Button::Cancel) != ModalResult::OK)
            return false;
        // A failed generation stops the action: a level without its GTIN is of no use.
        if (!sbGenerateClick())
            return false;
    }
    if (edKolUpak->text().trimmed().isEmpty()) {
        platform::prompt().showMessage(u"Вы не указали количество в упаковке"_s);
        return false;
    }
    return true;
}

void TUpakForm::sbSendModerationClick()
{
    send(true);
}

void TUpakForm::sbSendDraftClick()
{
    send(false);
}

// Posts the level and reports the outcome; the flag chooses between moderation and draft. Each
// failure returns before a feed id is stored, and the form stays open with its values for another
// try.
void TUpakForm::send(bool moderation)
{
    if (!CheckUpak())
        return;
    UpakUnit::Level level;
    level.goodId = edGoodId->text();
    level.contentsGtin = cbGtinUpak->currentText();
    level.packageGtin = edGtinUpak->text();
    level.quantity = edKolUpak->text();
    level.levelText = cbLevel->currentText();
    level.name = mmName->toPlainText();
    const std::optional<QString> feed = UpakUnit::FeedJson(level, moderation);
    if (!feed) {
        platform::prompt().showMessage(u"Карточка товара не найдена в национальном каталоге: "
                                       u"откройте упаковку из сохраненной карточки"_s);
        return;
    }
    platform::pumpEvents();
    const NK_ALL::Answer a = NK_ALL::PostFeed(*feed, Shoes::TokenCRPT);
    const QString code = QString::number(a.code);
    // Code 0 means the catalogue did not answer, so it is told apart from the HTTP errors handled
    // next.
    if (a.code == 0) {
        platform::prompt().showMessage(u"Не удалось добавить упаковку. Национальный каталог не доступен"_s);
        return;
    }
    if (a.code != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + code +
                                       (moderation ? u") при отправке упаковки на модерацию. "_s
                                                   : u") при добавлении упаковки в черновик. "_s) +
                                       NK_ALL::HttpResultText(a.code));
        return;
    }
    const nlohmann::json root = platform::jsontext::parseOrDiscarded(a.text);
    const QString feedId = platform::jsontext::text(platform::jsontext::member(root, "result"), "feed_id");
    // Code 200 alone is not enough: without a feed_id there is nothing to store or to ask the
    // status of.
    if (a.text.trimmed().isEmpty() || feedId.isEmpty()) {
        platform::prompt().showMessage(u"Пришел пустой ответ при добавлении упаковки. Попробуйте позже"_s);
        return;
    }
    // Stored before the messages and the pause, so the id is kept however long those take.
    NK_ALL::WriteFeedId(feedId);
    if (moderation) {
        AddFeedNK(feedId);
        platform::prompt().showMessage(
            u"Упаковка успешно создана и отправлена на модерацию. Присвоен feed_id "_s + feedId);
        // Five seconds pass between the post and the status request at the end; without the pause
        // the status would be asked for right after sending.
        platform::pumpWait(5000);
        platform::pumpEvents();
    } else {
        platform::prompt().showMessage(u"Упаковка добавлена в черновик карточки. Присвоен feed_id "_s +
                                       feedId);
        platform::pumpWait(5000);
        // In the draft branch the opener's field gets the id after the pause, in the moderation
        // branch before the message.
        AddFeedNK(feedId);
        platform::pumpEvents();
    }
    platform::prompt().showMessage(NK_ALL::FeedStatusText(feedId, Shoes::TokenCRPT));
}

// May return null when there is neither an opener nor a form for the group, so both callers test
// the result.
UpakUnit::PackagingTable* TUpakForm::target() const
{
    return opener ? opener : UpakUnit::packagingForm(Shoes::KodTG);
}

void TUpakForm::AddFeedNK(const QString& feedId)
{
    // With no target or no feed field the id is simply not displayed; send() has already stored it
    // through WriteFeedId.
    if (UpakUnit::PackagingTable* form = target())
        if (QLineEdit* feed = form->edFeed())
            feed->setText(feedId);
}

void TUpakForm::sbAddTabClick()
{
    if (!CheckUpak())
        return;
    if (UpakUnit::PackagingTable* form = target()) {
        if (platform::StringGrid* table = form->sgUpak())
            NK_ALL::AddUpakRow(*table, edGtinUpak->text().trimmed(), edKolUpak->text().trimmed(),
                               cbLevel->currentText().trimmed(), mmName->toPlainText().trimmed(),
                               cbGtinUpak->currentText().trimmed());
        // The table now has a level that can be sent, so its moderation button is made visible.
        if (QWidget* send = form->sbUpakModeration())
            send->show();
    }
    // Emptied for the next level, while the level type and the contents stay. Clearing a filled
    // quantity also runs edKolUpakChange, so the name is rewritten without it; the row above has
    // to be added before this.
    edGtinUpak->clear();
    edKolUpak->clear();
}

void TUpakForm::sbCloseFormClick()
{
    // Cleared before closing so that a later opening of the same form does not start with the old
    // quantity and GTIN.
    edKolUpak->clear();
    edGtinUpak->clear();
    close();
}
